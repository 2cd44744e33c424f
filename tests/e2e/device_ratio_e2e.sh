#!/usr/bin/env bash
# End-to-end run of the real program on a screen that Qt scales by 2 (QT_SCALE_FACTOR=2) under a
# private Xvfb: the window doubles its size, and the dashboard on screen is drawn at the screen's
# resolution, also after frames that repainted only what changed. A frame drawn at 566 x 220 and
# blown up shows every pixel as a uniform 2 x 2 block; drawn at the screen's resolution, many of
# those blocks carry finer detail. Exit code 77 when the X tools are missing.
#
#   tests/e2e/device_ratio_e2e.sh path/to/zendrov
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"
x_session_require_tools Xvfb openbox xdotool xwininfo xprop import convert compare

workdir=$(mktemp -d)
x_session_private_folders "$workdir"
trap 'x_session_stop; rm -rf "$workdir"' EXIT

readonly ratio=2
X_SESSION_DEVICE_RATIO=$ratio
readonly surface_width=$((566 * ratio)) surface_height=$((220 * ratio))
# The tachometer's marks and numbers, above its read-out and left of its red zone.
readonly dial_crop="$((200 * ratio))x$((150 * ratio))+0+0"

x_session_start_xvfb
x_session_start_window_manager

(cd "$workdir" && exec env ALSOFT_DRIVERS=null QT_SCALE_FACTOR=$ratio timeout 120 "$program" \
    2>>"$workdir/stderr.txt") &
program_pid=$!
X_SESSION_PIDS+=("$program_pid")
main=$(x_session_wait_for_window Zendrov 20) || x_session_fail "no window titled Zendrov"
sleep 0.5

read -r x y w h < <(x_session_geometry "$main")
echo "client area ${w}x${h} at ${x},${y}"
[ "$w" -eq "$surface_width" ] || x_session_fail "client width $w, not $surface_width"

# Revving turns the needle and changes the read-out: frames that repaint only a part.
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
xdotool keydown w
sleep 1
xdotool keyup w
sleep 0.5

import -window root "$workdir/screen.png"
convert "$workdir/screen.png" \
    -crop "${surface_width}x${surface_height}+${x}+$((y + h - surface_height))" +repage \
    -crop "$dial_crop" +repage "$workdir/dial.png"
# The same crop with every 2 x 2 block made uniform: what a blown-up frame would show.
convert "$workdir/dial.png" -sample 50% -sample 200% "$workdir/blocks.png"
finer=$(compare -metric AE "$workdir/dial.png" "$workdir/blocks.png" null: 2>&1 || true)
echo "pixels finer than a logical pixel: $finer"
# The dial's smooth edges alone give thousands; a blown-up frame gives none.
((finer > 2000)) || x_session_fail "the dashboard is not drawn at the screen's resolution"

x_session_choose_menu_item "$main" 1
x_session_wait_for_exit "$program_pid" 10
[ "$X_SESSION_EXIT_CODE" -eq 0 ] || x_session_fail "exit code $X_SESSION_EXIT_CODE"
echo "PASS"
