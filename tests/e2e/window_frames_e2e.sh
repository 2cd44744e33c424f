#!/usr/bin/env bash
# The frames of the main window and of "Einstellungen", end to end, each run under a display of its
# own:
#  1. X11 with openbox: openbox shows a minimise button on every normal window whatever its hints
#     say, so both windows ask it for no decorations and draw their own frame: the main window is
#     the dashboard's width plus a thin border. Both have a fixed size (minimum and maximum size
#     hints equal), so that openbox offers no maximise action for them; a double click on the main
#     window's title bar, which maximises elsewhere, leaves its size and place alone; the own close
#     buttons close "Einstellungen" and end the program.
#  2. weston's desktop shell (its X11 backend in a private Xvfb, so that there is a seat): weston
#     does not decorate, so the main window draws its own frame, the dashboard's width plus a thin
#     border; a double click on its title bar and a click where other frames have their maximise
#     button leave it as it is; "Einstellungen" opens from the menu in a frame of its own.
# Exit code 77 when the tools are missing.
#
#   tests/e2e/window_frames_e2e.sh path/to/zendrov     (E2E_SCREENSHOTS=dir keeps the screenshots)
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"
# shellcheck source=wayland_session.sh
source "$here/wayland_session.sh"

x_session_require_tools Xvfb openbox xdotool xprop xwininfo weston weston-screenshooter convert
wayland_session_require_qt_plugin

workdir=$(mktemp -d)
x_session_private_folders "$workdir"
shots=$workdir/shots
mkdir -p "$shots"
program_pid=""
cleanup() {
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    wayland_session_stop
    x_session_stop
    x_session_keep_screenshots "$shots"
    rm -rf "$workdir"
}
trap cleanup EXIT

readonly surface_width=566 frame_border=3 frame_title=30

start_program() {
    (cd "$workdir" && exec env XDG_CONFIG_HOME="$workdir" ALSOFT_DRIVERS=null timeout 120 \
        "$program" 2>>"$workdir/stderr.txt") &
    program_pid=$!
}

end_program() {
    kill -TERM "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
}

# Fails unless window $1 has equal minimum and maximum size hints and openbox allows it no maximise.
expect_fixed_size() {
    local hints actions
    hints=$(xprop -id "$1" WM_NORMAL_HINTS)
    [ "$(sed -n 's/.*minimum size: //p' <<<"$hints")" = \
        "$(sed -n 's/.*maximum size: //p' <<<"$hints")" ] ||
        x_session_fail "$2: minimum and maximum size differ: $hints"
    actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
    ! grep -q 'MAXIMIZE' <<<"$actions" || x_session_fail "$2 may be maximised: $actions"
}

# Fails unless window $1 asks openbox for no decorations, gets none, and is its contents plus
# its own frame; $2 names it.
expect_own_frame() {
    local x y w h outer
    x_session_draws_own_frame "$1" ||
        x_session_fail "$2 leaves its frame to openbox: $(xprop -id "$1" _MOTIF_WM_HINTS)"
    [ "$(xprop -id "$1" _NET_FRAME_EXTENTS | tr -d ',' | awk '{ print $3 + $4 + $5 + $6 }')" = 0 ] ||
        x_session_fail "openbox frames $2: $(xprop -id "$1" _NET_FRAME_EXTENTS)"
    read -r x y w h < <(x_session_geometry "$1")
    read -r _ _ outer _ < <(x_session_outer_geometry "$1")
    [ "$outer" -eq $((w + 2 * frame_border)) ] ||
        x_session_fail "$2 is $outer pixels wide, not its contents' $w and its own border"
}

# --- 1. X11 with openbox ------------------------------------------------------------------------
echo "run 1: X11 with openbox"
x_session_start_xvfb
x_session_start_window_manager
start_program
main=$(x_session_wait_for_window Zendrov) || x_session_fail "no Zendrov window"
sleep 1
expect_fixed_size "$main" "the main window"
expect_own_frame "$main" "the main window"
read -r _ _ w _ < <(x_session_geometry "$main")
[ "$w" -eq "$surface_width" ] || x_session_fail "the main window's contents are $w wide, not $surface_width"
before=$(x_session_outer_geometry "$main")
read -r x y w h <<<"$before"
xdotool mousemove $((x + w / 3)) $((y + frame_title / 2)) click --repeat 2 --delay 80 1
sleep 1
[ "$(x_session_outer_geometry "$main")" = "$before" ] ||
    x_session_fail "a double click on the title bar changed the window: $before to $(x_session_outer_geometry "$main")"
echo "  the main window draws its own frame; a double click on its title bar keeps its size"

x_session_choose_menu_item "$main" 0
settings=$(x_session_wait_for_window Einstellungen) || x_session_fail "no Einstellungen window"
sleep 1
expect_fixed_size "$settings" "Einstellungen"
expect_own_frame "$settings" "Einstellungen"
import -window root "$shots/openbox.png"
echo "  Einstellungen draws its own frame and has a fixed size"
# The own close buttons, at the title bars' right ends: the settings window's closes it, the main
# window's ends the program.
click_close_button() {
    local x y w h
    read -r x y w h < <(x_session_outer_geometry "$1")
    xdotool mousemove $((x + w - 8 - 9)) $((y + frame_title / 2)) click 1
}
click_close_button "$settings"
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Einstellungen$' >/dev/null 2>&1 || break
    sleep 0.1
done
! xdotool search --onlyvisible --name '^Einstellungen$' >/dev/null 2>&1 ||
    x_session_fail "the close button of Einstellungen did not close it"
click_close_button "$main"
x_session_wait_for_exit "$program_pid" 10
program_pid=""
[ "$X_SESSION_EXIT_CODE" -eq 0 ] || x_session_fail "exit code $X_SESSION_EXIT_CODE after the close button"
echo "  the close buttons close Einstellungen and end the program"
x_session_stop

# --- 2. weston's desktop shell --------------------------------------------------------------------
echo "run 2: weston's desktop shell"
x_session_start_xvfb
x_display=$DISPLAY
WAYLAND_SESSION_BACKEND=x11-backend.so wayland_session_start_weston --debug
weston_window=$(DISPLAY=$x_display xdotool search --class weston 2>/dev/null | head -n 1)
[ -n "$weston_window" ] || x_session_fail "weston's output window is not there"
start_program
# Out of the way, so that the pointer is not taken for part of a window.
DISPLAY=$x_display xdotool mousemove --window "$weston_window" 1020 760

shoot() { wayland_session_screenshot "$shots/$1.png" || x_session_fail "no screenshot $1"; }
# "width height x y" of what is not the desktop's plain background in screenshot $1.
window_box() {
    convert "$shots/$1.png" -crop 1000x740+0+0 +repage -fuzz 2% -transparent '#303030' \
        -format '%@\n' info: | tr 'x+' '  '
}
click_at() {  # x y [repeat]
    DISPLAY=$x_display xdotool mousemove --window "$weston_window" "$1" "$2" \
        click --repeat "${3:-1}" --delay 80 1
}

box=""
for i in $(seq 40); do
    sleep 0.5
    shoot first
    if [ "$(convert "$shots/first.png" -format %k info:)" -gt 100 ]; then
        sleep 1
        shoot first
        box=$(window_box first)
        break
    fi
done
[ -n "$box" ] || x_session_fail "the main window did not show on weston"
read -r w h x y <<<"$box"
echo "  main window: ${w}x${h} at ${x},${y}"
[ "$w" -eq $((surface_width + 2 * frame_border)) ] ||
    x_session_fail "the main window is $w pixels wide, not the dashboard and its own frame"

click_at $((x + w / 3)) $((y + frame_title / 2)) 2
# Where the close button's neighbours would be on other frames: the maximise and minimise buttons.
click_at $((x + w - 8 - 18 - 5 - 9)) $((y + frame_title / 2))
click_at $((x + w - 8 - 2 * 18 - 2 * 5 - 9)) $((y + frame_title / 2))
DISPLAY=$x_display xdotool mousemove --window "$weston_window" 1020 760
sleep 1
shoot after-clicks
[ "$(window_box after-clicks)" = "$box" ] ||
    x_session_fail "the title bar's clicks changed the window: $box to $(window_box after-clicks)"
echo "  a double click on the title bar and clicks beside the close button keep it as it is"

# "Datei", then its first item "Einstellungen".
click_at $((x + frame_border + 15)) $((y + frame_title + 10))
sleep 0.5
click_at $((x + frame_border + 30)) $((y + frame_title + 32))
sleep 1.5
shoot settings
read -r sw sh sx sy < <(window_box settings)
[ "$sw" -gt "$w" ] || [ "$sh" -gt "$h" ] || [ "$sx" -lt "$x" ] || [ "$sy" -lt "$y" ] ||
    x_session_fail "Einstellungen did not open beside the main window"
end_program

echo "PASS: the window frames on X11 and on Wayland"
