#!/usr/bin/env bash
# Runs a command on a desktop of its own: a virtual X display, a window manager on it, and private
# TMPDIR and XDG_RUNTIME_DIR folders (mode 0700; the engine's lock folder and the single-instance socket
# live there), so that several runs, and other users of the machine, never meet. Windows, focus,
# stacking and closes are tested here through the window system, the way a student's desktop delivers
# them; the display, the window manager and the folders go when the command ends.
#
#   desktop-session.sh [--wm openbox|xfwm4|none] [--dbus] [--size WxH] [--] COMMAND [ARG…]
#
#   --wm      the window manager (default openbox; none: a bare X server)
#   --dbus    the command runs in a D-Bus session of its own (for what reads the accessibility bus)
#   --size    the screen (default 1280x1024)
#
# The display is one Xvfb finds free, or the first free one of OSKA_DISPLAYS ("122-129"). The command
# sees DISPLAY, QT_QPA_PLATFORM=xcb, OSKA_WINDOW_MANAGER (the --wm given) and its exit code is this
# script's; 77 when the desktop could not be set up.
set -uo pipefail

wm=openbox dbus="" size=1280x1024
# Openbox with its shipped key bindings (Alt+Tab, Alt+F4), not a user's own.
[ -f /etc/xdg/openbox/rc.xml ] && : "${OSKA_OPENBOX_RC:=/etc/xdg/openbox/rc.xml}"
while [ $# -gt 0 ]; do
    case "$1" in
    --wm) wm="$2"; shift 2 ;;
    --dbus) dbus=1; shift ;;
    --size) size="$2"; shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "desktop-session.sh: no command" >&2; exit 2; }

fail() { echo "desktop-session.sh: $*" >&2; exit 77; }
command -v Xvfb >/dev/null || fail "Xvfb is not installed"
command -v xprop >/dev/null || fail "xprop is not installed"
[ "$wm" = none ] || command -v "$wm" >/dev/null || fail "$wm is not installed"

work="$(mktemp -d "${TMPDIR:-/tmp}/oska-desktop.XXXXXX")" || fail "no temporary folder"
mkdir -p "$work/tmp" "$work/runtime" && chmod 700 "$work" "$work/tmp" "$work/runtime"
xvfb="" wmpid=""
cleanup() {
    [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null && wait "$wmpid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# The X server: the display number is Xvfb's choice, or the first free one of the range.
start_server() { # DISPLAY-ARGUMENTS…
    Xvfb "$@" -screen 0 "${size}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb=$!
}
display=""
if [ -n "${OSKA_DISPLAYS:-}" ]; then
    first="${OSKA_DISPLAYS%-*}" last="${OSKA_DISPLAYS#*-}"
    for ((n = first; n <= last; n++)); do
        [ -e "/tmp/.X$n-lock" ] && continue
        start_server ":$n"
        for _ in $(seq 50); do
            [ -S "/tmp/.X11-unix/X$n" ] && break
            kill -0 "$xvfb" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$xvfb" 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
        wait "$xvfb" 2>/dev/null; xvfb=""
    done
else
    exec 3>"$work/display"
    start_server -displayfd 3
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$work/display" ] && display=":$(head -n1 "$work/display")"
fi
[ -n "$display" ] || fail "no X display could be started: $(tail -n3 "$work/xvfb.log" 2>/dev/null)"
export DISPLAY="$display"
for _ in $(seq 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done

# The window manager, up once it names itself on the root window.
case "$wm" in
none) ;;
openbox) openbox ${OSKA_OPENBOX_RC:+--config-file "$OSKA_OPENBOX_RC"} >"$work/wm.log" 2>&1 & wmpid=$! ;;
xfwm4) xfwm4 --compositor=off --sm-client-disable >"$work/wm.log" 2>&1 & wmpid=$! ;;
*) $wm >"$work/wm.log" 2>&1 & wmpid=$! ;;
esac
if [ -n "$wmpid" ]; then
    up=""
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && { up=1; break; }
        kill -0 "$wmpid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$up" ] || fail "$wm did not start: $(tail -n3 "$work/wm.log" 2>/dev/null)"
fi

export TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb OSKA_WINDOW_MANAGER="$wm"
unset WAYLAND_DISPLAY
if [ -n "$dbus" ]; then
    command -v dbus-run-session >/dev/null || fail "dbus-run-session is not installed"
    dbus-run-session -- "$@" &
else
    "$@" &
fi
child=$!
trap 'kill "$child" 2>/dev/null; exit 143' TERM INT
wait "$child"
