#!/usr/bin/env bash
# `./oska run` from source: it builds the program's own targets only and keeps the user's databases in
# $XDG_DATA_HOME/Oska07, so that deleting the build folder loses no student. The compiler and the
# display are stood in for (a cmake that lays down the program files already built, an xvfb-run that
# records the program's command line); the script, the tool and the databases are the real ones.
#   source_run.sh SOURCE BUILT_PROGRAM_FOLDER
set -euo pipefail
src="$1"
built="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/home" "$work/lock"
chmod 700 "$work/lock"
cat >"$work/bin/cmake" <<STUB
#!/usr/bin/env bash
if [ "\$1" = --build ]; then
    echo "\${*:2}" >>"$work/build-commands"
    mkdir -p "\$2/Oska07"
    cp -a "$built/Oska07" "$built/oskadb" "$built/engine" "\$2/Oska07/"
else
    while [ \$# -gt 0 ]; do [ "\$1" = -B ] && mkdir -p "\$2"; shift; done
fi
STUB
cat >"$work/bin/xvfb-run" <<STUB
#!/usr/bin/env bash
echo "\$*" >"$work/started"
STUB
chmod +x "$work/bin/cmake" "$work/bin/xvfb-run"
fail() { echo "source_run: $*" >&2; exit 1; }
data="$work/data/Oska07"
run() {
    env HOME="$work/home" XDG_DATA_HOME="$work/data" OSKA_BUILD_DIR="$work/build" PATH="$work/bin:$PATH" \
        DISPLAY= WAYLAND_DISPLAY= "$src/oska" run --headless >>"$work/output" 2>&1 || { cat "$work/output"; fail "./oska run failed"; }
}
# The engine of the built program, for a row written into the databases as the program would.
sql() {
    printf '%s\n' "$1" | FIREBIRD="$built/engine" FIREBIRD_LOCK="$work/lock" isql-fb -q -user SYSDBA "$data/FBEMB.DLL"
}

run
grep -qx -- "$work/build -j $(nproc) --target Oska07 oskadb OskaDLL" "$work/build-commands" \
    || fail "built more than the program: $(cat "$work/build-commands")"
for f in FBEMB.DLL SYSCA.DLL oska07.ini; do
    [ -f "$data/$f" ] || fail "no $f in $data"
    [ ! -e "$work/build/Oska07/$f" ] || fail "$f inside the build folder"
done
grep -q -- "$work/build/Oska07/Oska07 --data $data\$" "$work/started" || fail "started as: $(cat "$work/started")"

# A student of this user's, then the build folder deleted and the program run again.
command -v isql-fb >/dev/null || fail "isql-fb (firebird3.0-utils) is needed to write a student row"
written="$(sql "INSERT INTO ADM_USUARIOS (USUA_ID, USUA_LOGIN, USUA_NOMBRE) VALUES (900001, 'marca', 'ALUMNA DE PRUEBA'); COMMIT; SELECT 'alumnas=' || COUNT(*) FROM ADM_USUARIOS WHERE USUA_ID = 900001;" 2>&1)"
grep -q 'alumnas=1' <<<"$written" || fail "no student row written: $written"
settings="$(cat "$data/oska07.ini")"
rm -rf "$work/build"
rm -f "$work/started"
run
[ -f "$work/started" ] || fail "not started after the build folder was deleted"
[ "$(cat "$data/oska07.ini")" = "$settings" ] || fail "the settings were made anew"
count="$(sql "SELECT 'alumnas=' || COUNT(*) FROM ADM_USUARIOS WHERE USUA_ID = 900001;" 2>&1)"
grep -q 'alumnas=1' <<<"$count" || fail "the student is gone: $count"
echo "source run: ok"
