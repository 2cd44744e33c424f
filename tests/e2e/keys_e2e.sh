#!/usr/bin/env bash
# Held keys end to end: the real program under a private Xvfb with openbox, the X server's key
# auto-repeat on (its default) and both cores kept busy. Each latched key (Up, Down, E) is held for
# several seconds and must act exactly once, at its release; Up held while another program is
# active and released back in the main window shifts once too, at the release. The gear is read from the screen:
# the gear number's pixels compared with those of the gears reached by short taps. Where weston is
# installed, Up and Down are held once more with the program on Wayland, in a weston window on
# the same X server. Exit code 77 when the X tools are missing.
#
#   tests/e2e/keys_e2e.sh path/to/zendrov     (E2E_SCREENSHOTS=dir keeps the screenshots)
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"
x_session_require_tools Xvfb openbox xdotool xwininfo xmessage import convert compare

workdir=$(mktemp -d)
x_session_private_folders "$workdir"
shots=$workdir/shots
mkdir -p "$shots"
load_pids=()
runtime=""
stop_load() {
    local pid
    for pid in "${load_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    load_pids=()
}
cleanup() {
    stop_load
    x_session_stop
    x_session_keep_screenshots "$shots"
    rm -rf "$workdir" ${runtime:+"$runtime"}
}
trap cleanup EXIT

readonly surface_height=220 hold_seconds=3
# The gear number on the surface: below the caption "Gang:", above the gear-lever diagram.
readonly gear_area="101x49+236+21"

# Saves the gear number as it is on screen now to $shots/$1.png.
shoot_gear() {
    local x y w h
    read -r x y w h < <(x_session_geometry "$main")
    import -window root "$shots/screen.png"
    convert "$shots/screen.png" -crop "${w}x${surface_height}+${x}+$((y + h - surface_height))" \
        +repage -crop "$gear_area" +repage "$shots/$1.png"
}

differing_pixels() {
    compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1 || true
}

# Fails unless the gear number now looks exactly like the one saved as $1; $2 says what was done.
expect_gear() {
    local seen=$1-after-$2 i
    # Shot again for up to 2 s: a loaded machine may be a few frames behind.
    for i in $(seq 10); do
        sleep 0.2
        shoot_gear "$seen"
        [ "$(differing_pixels "$1" "$seen")" = 0 ] && return 0
    done
    x_session_fail "after $2 the gear number is not $1 ($(differing_pixels "$1" "$seen") pixels differ)"
}

tap() {
    xdotool keydown "$1"
    sleep 0.15
    xdotool keyup "$1"
}

hold() {
    xdotool keydown "$1"
    sleep "$hold_seconds"
    xdotool keyup "$1"
}

# Red needle pixels right of the tachometer's hub, where the needle points from about 6000 rpm on.
needle_near_redline() {
    local x y w h
    read -r x y w h < <(x_session_geometry "$main")
    import -window root "$shots/screen.png"
    convert "$shots/screen.png" -crop "32x65+$((x + 165))+$((y + h - surface_height + 95))" +repage \
        -fx 'r > 0.5 && g < 0.35 && b < 0.35 ? 1 : 0' -format '%[fx:round(mean * w * h)]' info:
}

x_session_start_xvfb
x_session_start_window_manager
command -v xset >/dev/null && xset r on

(cd "$workdir" && exec env ALSOFT_DRIVERS=null timeout 120 "$program" 2>>"$workdir/stderr.txt") &
program_pid=$!
X_SESSION_PIDS+=("$program_pid")
main=$(x_session_wait_for_window Zendrov 20) || x_session_fail "no window titled Zendrov"
xdotool windowactivate --sync "$main"
sleep 0.5

echo "references: the gear number in neutral and in first gear, reached by short taps"
shoot_gear neutral
tap Up
sleep 0.5
shoot_gear first
[ "$(differing_pixels neutral first)" != 0 ] || x_session_fail "a tap on Up changed nothing"
tap Down
expect_gear neutral "a tap on Down"

echo "both cores busy from here on"
for _ in 1 2; do
    (while :; do :; done) &
    load_pids+=($!)
done

echo "Up held for $hold_seconds s"
hold Up
expect_gear first "holding Up"
echo "Down held for $hold_seconds s"
hold Down
expect_gear neutral "holding Down"

echo "Up held while another program is active, released back in the main window"
xmessage -name zendrov-other -title "Anderes Programm" "anderes Programm" &
X_SESSION_PIDS+=($!)
other=$(x_session_wait_for_window "Anderes Programm" 10) || x_session_fail "no other window"
xdotool windowactivate --sync "$main"
sleep 0.3
xdotool keydown Up
sleep 1
xdotool windowactivate --sync "$other"
sleep 1
xdotool windowactivate --sync "$main"
sleep 1
shoot_gear back-while-held
[ "$(differing_pixels neutral back-while-held)" = 0 ] ||
    x_session_fail "Up shifted before its release, on coming back to the main window"
xdotool keyup Up
expect_gear first "holding Up across a change of window"
tap Down
expect_gear neutral "a tap on Down"

echo "E held for $hold_seconds s: the engine goes off once and stays off"
hold E
xdotool keydown w
sleep 1.5
pixels=$(needle_near_redline)
xdotool keyup w
[ "$pixels" -lt 8 ] || x_session_fail "after holding E the engine still revs"
tap e
xdotool keydown w
for _ in $(seq 30); do
    sleep 0.5
    pixels=$(needle_near_redline)
    [ "$pixels" -lt 8 ] || break
done
xdotool keyup w
[ "$pixels" -ge 8 ] || x_session_fail "a tap on E did not start the engine again"

x_session_choose_menu_item "$main" 1
x_session_wait_for_exit "$program_pid" 10
[ "$X_SESSION_EXIT_CODE" -eq 0 ] || x_session_fail "exit code $X_SESSION_EXIT_CODE"

# --- The same on Wayland: weston in a window of the same X server --------------------------------
if ! command -v weston >/dev/null; then
    echo "PASS: held keys act once (X11; weston is not installed, Wayland not checked)"
    exit 0
fi
# The load stops here: the X11 part above is the one under load, and the nested compositor would
# only make the Wayland part slow to take its focus.
stop_load
echo "Wayland: the program under weston, Up and Down held for $hold_seconds s"
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=zendrov-keys-$$
# No panel: its launcher would open a terminal where a stray click or key could land.
printf '[shell]\npanel-position=none\n' >"$runtime/weston.ini"
XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --socket="$socket" --width=800 \
    --height=500 --idle-time=0 --config="$runtime/weston.ini" >"$workdir/weston.log" 2>&1 &
X_SESSION_PIDS+=($!)
for _ in $(seq 50); do
    [ -S "$runtime/$socket" ] && break
    sleep 0.2
done
[ -S "$runtime/$socket" ] || x_session_fail "weston did not come up within 10 s"
(cd "$workdir" && exec env XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
    QT_QPA_PLATFORM=wayland ALSOFT_DRIVERS=null timeout 120 "$program" 2>>"$workdir/stderr.txt") &
program_pid=$!
X_SESSION_PIDS+=("$program_pid")

# weston places the window where it likes: the gear number is found by its colour, the caption
# "Gang:" and the number in pure blue, and read from that box (grown to hold any gear).
gear_box=""
for _ in $(seq 50); do
    sleep 0.2
    import -window root "$shots/screen.png"
    gear_box=$(convert "$shots/screen.png" -fuzz 10% -fill black +opaque '#0103EB' \
        -fill white -opaque '#0103EB' -format '%@' info: 2>/dev/null || true)
    if [[ "$gear_box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] &&
        ((BASH_REMATCH[1] > 10 && BASH_REMATCH[2] > 30)); then
        break
    fi
    gear_box=""
done
[ -n "$gear_box" ] || x_session_fail "no gear number on the Wayland screen"
read -r box_w box_h box_x box_y <<<"$(tr 'x+' '  ' <<<"$gear_box")"
wayland_gear_area="$((box_w + 40))x$((box_h + 4))+$((box_x - 20))+$((box_y - 2))"
shoot_gear() {
    import -window root "$shots/screen.png"
    convert "$shots/screen.png" -crop "$wayland_gear_area" +repage "$shots/$1.png"
}
xdotool mousemove "$((box_x + box_w / 2))" "$((box_y + box_h / 2))" click 1
sleep 1
shoot_gear wayland-neutral
tap Up
# Shot again for up to 3 s: weston in a window of its own may be a few frames behind.
for _ in $(seq 15); do
    sleep 0.2
    shoot_gear wayland-first
    [ "$(differing_pixels wayland-neutral wayland-first)" != 0 ] && break
done
[ "$(differing_pixels wayland-neutral wayland-first)" != 0 ] ||
    x_session_fail "Wayland: a tap on Up changed nothing"
tap Down
expect_gear wayland-neutral "a tap on Down (Wayland)"
hold Up
expect_gear wayland-first "holding Up (Wayland)"
hold Down
expect_gear wayland-neutral "holding Down (Wayland)"
kill "$program_pid" 2>/dev/null || true
echo "PASS: held keys act once, on X11 and on Wayland"
