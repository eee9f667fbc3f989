#!/usr/bin/env bash
# A student who is not in the databases' group uses the set-group-id program: registers, answers and
# grades an exam (the engine attaches, writes, loads OskaDLL, detaches and attaches again), and logs in
# again in a new process; the same student cannot read the files directly. The program is the
# lifecycle driver (the program with a scripted student), set-group-id like the installed one, on a
# folder whose databases and settings belong to root and that group, as the package leaves them.
#   installed_student.sh DRIVER OSKADB CONTENT
set -euo pipefail
driver="$1"
oskadb="$2"
content="$3"
[ "$(id -u)" -eq 0 ] || { echo "needs root (set-group-id files)"; exit 77; }
command -v setpriv >/dev/null || { echo "needs setpriv"; exit 77; }
group=64917 student=64918
work="$(mktemp -d "$(dirname "$driver")/student-test.XXXXXX")"
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
chmod 0755 "$work"
fail() { echo "installed_student: $*" >&2; exit 1; }

"$oskadb" build --content "$content" --out "$work/folder" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "no databases"; }
chown -R root:root "$work/folder"
chmod -R u=rwX,go=rX "$work/folder"
chgrp $group "$work/folder/FBEMB.DLL" "$work/folder/SYSCA.DLL" "$work/folder/oska07.ini"
chmod 0660 "$work/folder/FBEMB.DLL" "$work/folder/SYSCA.DLL"
chmod 0640 "$work/folder/oska07.ini"
install -o root -g $group -m 2755 "$driver" "$work/program"
mkdir -m 0700 "$work/runtime" "$work/home"
chown $student:$student "$work/runtime" "$work/home"

# (exec: in the background the process id is the program's own, for the kill.)
as_student() {
    exec env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/runtime" \
        LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen setpriv --reuid=$student --regid=$student --clear-groups "$@"
}
for f in FBEMB.DLL oska07.ini; do
    if (as_student cat "$work/folder/$f") >/dev/null 2>&1; then fail "the student reads $f directly"; fi
done

# Runs the program until a line matching $2 comes (60 s at most); prints the output.
session() {
    local pattern="$1"
    shift
    : >"$work/out"
    (as_student "$work/program" "$work/folder" "$@") >"$work/out" 2>&1 &
    pid=$!
    for _ in $(seq 600); do
        grep -q "$pattern" "$work/out" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    cat "$work/out"
}
out="$(session '^graded\|^notice' grade ANA1)"
grep -q '^menu [1-9]' <<<"$out" || fail "no menu after registering: $out"
grep -q '^graded [1-9]' <<<"$out" || fail "exam not graded: $out"
id="$(sed -n 's/^menu //p' <<<"$out" | head -1)"
out="$(session '^menu\|^registration' login ANA1)"
grep -qx "menu $id" <<<"$out" || fail "the student was not found again: $out"
echo "installed student: ok"
