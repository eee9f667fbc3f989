#!/usr/bin/env bash
# The installed program's access to the databases, with a real set-group-id file and an ordinary user
# id that is not in the group (as root: the file must belong to root and the group; setpriv starts the
# probe as the student). A copy of the probe, set-group-id to a group of its own, opens a file of that
# group only while it holds the group; the student opens it neither directly nor through the probe
# otherwise; the environment that could make the process load the student's code is gone; Qt starts.
set -euo pipefail
probe="$1"
[ "$(id -u)" -eq 0 ] || { echo "needs root (set-group-id files)"; exit 77; }
command -v setpriv >/dev/null || { echo "needs setpriv"; exit 77; }
group=64917 student=64918
work="$(mktemp -d "$(dirname "$probe")/group-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
mkdir "$work/data"
echo datos >"$work/data/FBEMB.DLL"
chown -R root:$group "$work/data"
chmod 0770 "$work/data"
chmod 0660 "$work/data/FBEMB.DLL"
install -o root -g $group -m 2755 "$probe" "$work/probe"
install -o root -g root -m 0755 "$probe" "$work/plain"
as_student() {
    env -i PATH=/usr/bin:/bin HOME=/nonexistent LANG=C.UTF-8 DISPLAY=:0 QT_PLUGIN_PATH=/home/student/plugins \
        QT_QPA_PLATFORM_PLUGIN_PATH=/home/student/p FIREBIRD=/home/student/fb ISC_USER=SYSDBA QT_QPA_PLATFORM=offscreen \
        OSKA07_SCALE_FITTED=1 setpriv --reuid=$student --regid=$student --clear-groups "$@"
}
expect() { # OUTPUT LINE…
    local output="$1"
    shift
    for line in "$@"; do
        grep -qxF -- "$line" <<<"$output" || { echo "expected «$line» in:"; echo "$output"; exit 1; }
    done
}
if as_student cat "$work/data/FBEMB.DLL" >/dev/null 2>&1; then
    echo "the student reads the database directly"
    exit 1
fi
# The set-group-id probe: the group only while raised; nothing of the student's environment but the
# desktop's own variables.
out="$(as_student "$work/probe" "$work/data/FBEMB.DLL")"
expect "$out" privileged=1 effective-is-real=1 open-without=0 open-raised=1 open-after=0 \
    QT_PLUGIN_PATH="(none)" QT_QPA_PLATFORM_PLUGIN_PATH="(none)" FIREBIRD="(none)" ISC_USER="(none)" \
    DISPLAY=:0 HOME=/nonexistent LANG=C.UTF-8 OSKA07_SCALE_FITTED=1 qt=started
# The same program without the bit: no group to raise, the environment as it was.
out="$(as_student "$work/plain" "$work/data/FBEMB.DLL")"
expect "$out" privileged=0 open-without=0 open-raised=0 open-after=0 QT_PLUGIN_PATH=/home/student/plugins qt=started
# Without setting the group aside the process would run on with the database group, and Qt, which
# refuses set-user-id programs only, would not stop it.
out="$(as_student "$work/probe" "$work/data/FBEMB.DLL" --keep 2>&1 || true)"
expect "$out" effective-is-real=0 open-without=1 qt=started  # Qt 6.4 checks set-uid only
echo "database group: ok"
