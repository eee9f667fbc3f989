#!/bin/sh
# Runs a test program on a virtual X display with a window manager, as a student's desktop has it:
# Xvfb on the first free display from OSKA_FIRST_DISPLAY (1300 unless set), openbox on it, the
# program on Qt's X11 platform. Both are stopped when the program ends; its exit code is kept.
set -u
first=${OSKA_FIRST_DISPLAY:-1300}
xvfb="" wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT INT TERM
for n in $(seq "$first" $((first + 99))); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$xvfb" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
        display=":$n"
        break
    fi
    xvfb=""
done
[ -n "${display:-}" ] || { echo "no free X display from :$first" >&2; exit 1; }
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
# The window manager is up once it owns the screen's manager selection.
for _ in $(seq 50); do
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
DISPLAY=$display QT_QPA_PLATFORM=xcb "$@"
