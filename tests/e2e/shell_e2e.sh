#!/usr/bin/env bash
# End-to-end run of the real program under a private Xvfb (1024 x 768, 60 Hz) with openbox:
#  1. the main window: title, size, frame, centring; keys change what is shown (once the dashboard
#     draws anything); "Datei" > "Beenden" ends the program with exit code 0;
#  2. the settings window opens from the menu, centred by its frame, and its close request only
#     hides it; Alt+F4 on the main window (WM_DELETE_WINDOW) ends the program with exit code 0;
#     with a read-only settings file, "Speichern" brings up the "Fehler" box and the dialog stays;
#  3. without a usable sound backend the "Fehler" box is all that appears; OK ends with code 0;
#  4. without any display the program says so on stderr and ends with code 0.
# No run may leave a settings file behind. Exit code 77 when the X tools are missing.
#
#   tests/e2e/shell_e2e.sh path/to/zendrov     (E2E_SCREENSHOTS=dir keeps the screenshots)
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"
x_session_require_tools Xvfb openbox xdotool xwininfo xprop import convert compare

workdir=$(mktemp -d)
x_session_private_folders "$workdir"
shots=$workdir/shots
mkdir -p "$shots"
cleanup() {
    x_session_stop
    x_session_keep_screenshots "$shots"
    rm -rf "$workdir"
}
trap cleanup EXIT

readonly screen_width=1024 screen_height=768
readonly surface_width=566 surface_height=220
readonly settings_file="Zendrov Settings.ini"

# Starts the program in the working directory; sets program_pid.
start_program() {
    (cd "$workdir" && exec env "$@" timeout 120 "$program" 2>>"$workdir/stderr.txt") &
    program_pid=$!
    X_SESSION_PIDS+=("$program_pid")
}

expect_exit_code_zero() {
    x_session_wait_for_exit "$program_pid" "${1:-10}"
    if [ "$X_SESSION_EXIT_CODE" -ne 0 ]; then
        tail -n 30 "$workdir/stderr.txt" >&2 || true
        x_session_fail "exit code $X_SESSION_EXIT_CODE"
    fi
    [ ! -e "$workdir/$settings_file" ] || x_session_fail "a settings file was written"
}

shoot() { import -window root "$shots/$1.png"; }

# Crops the drawing surface of window $1 out of screenshot $2 into $3.
crop_surface() {
    local x y w h
    read -r x y w h < <(x_session_geometry "$1")
    convert "$shots/$2.png" -crop "${surface_width}x${surface_height}+${x}+$((y + h - surface_height))" \
        +repage "$shots/$3.png"
}

x_session_start_xvfb
x_session_start_window_manager

# --- 1. Main window, keys, "Beenden" ----------------------------------------------------------
echo "run 1: main window, keys, Datei > Beenden"
start_program ALSOFT_DRIVERS=null
main=$(x_session_wait_for_window Zendrov 20) || x_session_fail "no window titled Zendrov"
sleep 0.5

read -r x y w h < <(x_session_geometry "$main")
echo "  client area ${w}x${h} at ${x},${y}"
[ "$w" -eq "$surface_width" ] || x_session_fail "client width $w, not $surface_width"
menu_height=$((h - surface_height))
((menu_height >= 10 && menu_height <= 60)) ||
    x_session_fail "client height $h leaves $menu_height pixels for the menu bar"

read -r _ _ outer_w outer_h < <(x_session_outer_geometry "$main")
hints=$(xprop -id "$main" WM_NORMAL_HINTS)
grep -q "minimum size: $outer_w by $outer_h" <<<"$hints" &&
    grep -q "maximum size: $outer_w by $outer_h" <<<"$hints" ||
    x_session_fail "the window can be resized: $hints"
# openbox would show its minimise button whatever the window's hints say, so under openbox the
# window asks for no decorations and draws its own frame, with a close button only.
x_session_draws_own_frame "$main" ||
    x_session_fail "under openbox the window does not draw its own frame: $(xprop -id "$main" _MOTIF_WM_HINTS)"
actions=$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS)
grep -q _NET_WM_ACTION_CLOSE <<<"$actions" || x_session_fail "no close action: $actions"
if grep -qE 'MAXIMIZE|RESIZE' <<<"$actions"; then
    x_session_fail "the window manager lets the window be resized: $actions"
fi

# Fails unless window $1 stands with its outer frame (the window with the frame it draws itself,
# plus the frame extents the window manager reports) centred on the screen; $2 names it.
expect_frame_centred() {
    local x y w h left right top bottom outer_width outer_height expected_left expected_top
    read -r x y w h < <(x_session_outer_geometry "$1")
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | tr -d ',' |
        awk '{ print $3, $4, $5, $6 }')
    outer_width=$((w + left + right))
    outer_height=$((h + top + bottom))
    expected_left=$(((screen_width - outer_width) / 2))
    expected_top=$(((screen_height - outer_height) / 2))
    echo "  $2: frame ${outer_width}x${outer_height} at $((x - left)),$((y - top))"
    [ $((x - left)) -eq "$expected_left" ] && [ $((y - top)) -eq "$expected_top" ] ||
        x_session_fail "$2: frame at $((x - left)),$((y - top)), centred would be $expected_left,$expected_top"
}
expect_frame_centred "$main" "main window"

# Red needle pixels right of the tachometer's hub, where the needle points from about 6000 rpm on
# and never at idle (the read-out and the red zone lie outside this box).
needle_pixels_near_redline() {
    convert "$1" -crop 32x65+165+95 +repage -fx 'r > 0.5 && g < 0.35 && b < 0.35 ? 1 : 0' \
        -format '%[fx:round(mean * w * h)]' info:
}
shoot idle
crop_surface "$main" idle idle-surface
[ "$(convert "$shots/idle-surface.png" -format %k info:)" -gt 100 ] ||
    x_session_fail "the dashboard is not drawn"
idle_pixels=$(needle_pixels_near_redline "$shots/idle-surface.png")
[ "$idle_pixels" -eq 0 ] || x_session_fail "at idle the needle already points near the red line"
# About a second at 60 frames per second; a slow (sanitized) build takes longer, so keep looking
# for up to 15 s.
xdotool keydown w
throttle_pixels=0
for _ in $(seq 30); do
    sleep 0.5
    shoot throttle
    crop_surface "$main" throttle throttle-surface
    throttle_pixels=$(needle_pixels_near_redline "$shots/throttle-surface.png")
    [ "$throttle_pixels" -lt 8 ] || break
done
xdotool keyup w
[ "$throttle_pixels" -ge 8 ] ||
    x_session_fail "holding W in neutral did not bring the needle near the red line"

x_session_choose_menu_item "$main" 1
expect_exit_code_zero

# --- 2. Settings window, close requests ---------------------------------------------------------
echo "run 2: settings window closes by hiding, Alt+F4 ends the program"
start_program ALSOFT_DRIVERS=null
main=$(x_session_wait_for_window Zendrov 20) || x_session_fail "no window titled Zendrov"
sleep 0.5
x_session_choose_menu_item "$main" 0
settings=$(x_session_wait_for_window Einstellungen 10) || x_session_fail "no settings window"
sleep 0.5
shoot settings-open
expect_frame_centred "$settings" "settings window"
xdotool windowactivate --sync "$settings" key alt+F4
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Einstellungen$' >/dev/null 2>&1 || break
    sleep 0.1
done
if xdotool search --onlyvisible --name '^Einstellungen$' >/dev/null 2>&1; then
    x_session_fail "the settings window is still shown"
fi
kill -0 "$program_pid" 2>/dev/null || x_session_fail "closing the settings window ended the program"
shoot settings-closed
xdotool windowactivate --sync "$main" key alt+F4
expect_exit_code_zero

# --- 2b. A save that fails -----------------------------------------------------------------------
echo "run 2b: a read-only settings file: Speichern shows the Fehler box and keeps the dialog"
printf 'G1 = 2.5\r\n' >"$workdir/$settings_file"
chmod 0444 "$workdir/$settings_file"
start_program ALSOFT_DRIVERS=null
main=$(x_session_wait_for_window Zendrov 20) || x_session_fail "no window titled Zendrov"
sleep 0.5
x_session_choose_menu_item "$main" 0
settings=$(x_session_wait_for_window Einstellungen 10) || x_session_fail "no settings window"
sleep 0.5
read -r x y w h < <(x_session_geometry "$settings")
# "Speichern": 110 x 25 at (85, 275) of the client area.
xdotool mousemove "$((x + 140))" "$((y + 287))" click 1
box=$(x_session_wait_for_window Fehler 10) || x_session_fail "no Fehler box after a failed save"
sleep 0.3
shoot save-failed
xdotool windowactivate --sync "$box" key Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Fehler$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Einstellungen$' >/dev/null 2>&1 ||
    x_session_fail "the settings window closed after a failed save"
[ "$(cat "$workdir/$settings_file")" = "$(printf 'G1 = 2.5\r\n')" ] &&
    [ "$(stat -c %a "$workdir/$settings_file")" = 444 ] ||
    x_session_fail "the read-only settings file changed"
x_session_choose_menu_item "$main" 1
rm -f "$workdir/$settings_file"
expect_exit_code_zero

# --- 3. No sound -----------------------------------------------------------------------------
echo "run 3: no usable sound backend"
start_program ALSOFT_DRIVERS=nosuchbackend
box=$(x_session_wait_for_window Fehler 20) || x_session_fail "no window titled Fehler"
sleep 0.5
shoot no-sound
if xdotool search --onlyvisible --name '^Zendrov$' >/dev/null 2>&1; then
    x_session_fail "the main window opened before the failure box"
fi
xdotool windowactivate --sync "$box" key Return
expect_exit_code_zero

# --- 4. No display ---------------------------------------------------------------------------
echo "run 4: no display"
for display in "" ":64999"; do
    (cd "$workdir" && exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" \
        timeout 20 "$program" 2>"$workdir/no-display.txt") &
    program_pid=$!
    expect_exit_code_zero
    grep -q 'kein Bildschirm' "$workdir/no-display.txt" || x_session_fail "no line on stderr"
done

echo "PASS: the shell end to end"
