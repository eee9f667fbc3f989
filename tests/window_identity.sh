#!/usr/bin/env bash
# What the desktop shows for the program's windows, read from the window system (Xvfb with openbox,
# the program on its real X11 platform): every window is the program's own by name, class and icon,
# so the taskbar, the window switcher and the menu entry (StartupWMClass=Oska07) put them together.
# Cases: the login, the registration reached from it through the keyboard, and a notice box (a start
# without settings).
#   window_identity.sh PROGRAM OSKADB CONTENT
set -euo pipefail
program="$1"
oskadb="$2"
content="$3"
for tool in Xvfb openbox xprop xdotool; do
    command -v "$tool" >/dev/null || { echo "window_identity: $tool is needed"; exit 1; }
done
work="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
export TMPDIR="$work" XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" XDG_DATA_HOME="$work/home/data"
mkdir -m 700 "$XDG_RUNTIME_DIR" && mkdir -p "$HOME"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# A display of this test's own.
for n in $(seq "${OSKA_TEST_DISPLAY:-1250}" 1299); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
    if kill -0 "${pids[-1]}" 2>/dev/null; then export DISPLAY=":$n"; break; fi
done
[ -n "${DISPLAY:-}" ] || { echo "window_identity: no free display"; exit 1; }
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
fail() { echo "window_identity: $*" >&2; exit 1; }

"$oskadb" build --content "$content" --out "$work/data" --settings "$work/data" >"$work/build.log" 2>&1 \
    || { cat "$work/build.log"; fail "databases not built"; }
mkdir -p "$work/empty"

# The newest mapped window of process $1 whose name is shown, within 15 s.
window_of() {
    local pid="$1" known="${2:-}" w
    for _ in $(seq 150); do
        w="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vxF -e "${known:-none}" | tail -1 || true)"
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}

# Name, class and icon of window $1, as the window manager reads them.
check_window() {
    local w="$1" case="$2" props icon
    props="$(xprop -id "$w" WM_CLASS _NET_WM_NAME)"
    grep -q '^WM_CLASS(STRING) = "[^"]*", "Oska07"$' <<<"$props" || fail "$case: class: $props"
    # "Oska07", or "Oska07 — <screen>" with the name once (Qt adds a display name to every title that
    # does not end with it).
    grep -Eq '^_NET_WM_NAME\(UTF8_STRING\) = "Oska07( — [^—"]+)?"$' <<<"$props" || fail "$case: name: $props"
    # The icon: several sizes of the logo, one of them at least 48 pixels wide, with opaque pixels of
    # the logo's maroon (red well above green and blue).
    icon="$(xprop -id "$w" -notype 32c _NET_WM_ICON | sed 's/^_NET_WM_ICON = //')"
    tr ', ' '\n\n' <<<"$icon" | grep . | awk -v name="$case" '
        left == 0 && want == 0 { w = $1 + 0; want = 1; next }
        want == 1 { left = w * $1; want = 0; sizes = sizes " " w; if (w > widest) widest = w; next }
        {
            p = $1 + 0; a = int(p / 16777216) % 256; r = int(p / 65536) % 256
            g = int(p / 256) % 256; b = p % 256
            if (a == 255 && r > 100 && r > 2 * g && r > 2 * b) maroon++
            left--
        }
        END {
            n = split(sizes, all, " ")
            print name " icon sizes:" sizes ", maroon pixels " maroon + 0
            exit !(n >= 2 && widest >= 48 && maroon > 0)
        }' || fail "$case: icon"
}

# The login, then the registration its key leads to.
"$program" --data "$work/data" >"$work/program.log" 2>&1 &
pids+=($!)
login="$(window_of "${pids[-1]}")" || { cat "$work/program.log"; fail "no login window"; }
check_window "$login" login
xdotool windowactivate --sync "$login" >/dev/null 2>&1 || true
xdotool type --delay 30 ANA1
xdotool key Return
registration="$(window_of "${pids[-1]}" "$login")" || fail "no registration window"
check_window "$registration" registration
kill "${pids[-1]}"

# A start without settings: the notice box that says so.
"$program" --data "$work/empty" >"$work/program.log" 2>&1 &
pids+=($!)
notice="$(window_of "${pids[-1]}")" || { cat "$work/program.log"; fail "no notice window"; }
check_window "$notice" notice
kill "${pids[-1]}"
echo "window identity: ok"
