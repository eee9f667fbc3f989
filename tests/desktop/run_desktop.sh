#!/usr/bin/env bash
# Runs the program on a virtual X display with a window manager, a D-Bus session and the accessibility
# bus, and a client script that drives it by keyboard and reads it as a screen reader does.
#   run_desktop.sh CLIENT.py PROGRAM_FOLDER
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for tool in Xvfb openbox dbus-run-session xdotool /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "missing: $tool"; exit 1; }
done
/usr/bin/python3 -c "import pyatspi" || { echo "missing: python3-pyatspi"; exit 1; }

work="$(mktemp -d)"
chmod 700 "$work"
client="$here/$1"
cp -r "$2" "$work/program"
mkdir -m 700 "$work/tmp" "$work/runtime"
export TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime"
unset QT_QPA_PLATFORM

# A display number no one else uses: the X server picks it and tells it on a pipe.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 10 display <&"$fd" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display"
# Whatever the session left running (a program started again at another text size, the accessibility
# bus) ends before its folder goes; the test's own result is the exit status, never the clean-up's.
cleanup() {
    pkill -f "$work/program/Oska07" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    for _ in 1 2 3 4 5; do rm -rf "$work" 2>/dev/null && break; sleep 0.5; done
    return 0
}
trap cleanup EXIT
openbox >"$work/openbox.log" 2>&1 &

dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    sleep 1
    export OSKA_PROGRAM="'"$work"'/program/Oska07"
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$OSKA_PROGRAM" >"'"$work"'/program.log" 2>&1 &
    program=$!
    status=0
    /usr/bin/python3 "'"$client"'" || status=$?
    kill $program 2>/dev/null || true
    [ $status -eq 0 ] || { echo "--- program output"; cat "'"$work"'/program.log"; }
    exit $status' 2> >(grep -v "Failed to set fd limit" >&2)
