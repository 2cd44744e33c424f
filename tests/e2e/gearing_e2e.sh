#!/usr/bin/env bash
# The "Getriebe" window end to end, under a private Xvfb with openbox, at device pixel ratios 1
# and 2 (QT_SCALE_FACTOR): "Extras" > "Getriebediagramm" opens it without taking the focus from
# the main window; clicked, it becomes the active window and W still revs the engine, as the
# program's step report shows; the chart is drawn at the screen's resolution; "Datei" >
# "Beenden" still ends the program with exit code 0. Exit code 77 when the X tools are missing.
#
#   tests/e2e/gearing_e2e.sh path/to/zendrov     (E2E_SCREENSHOTS=dir keeps the screenshots)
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
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    x_session_stop
    x_session_keep_screenshots "$shots"
    rm -rf "$workdir"
}
trap cleanup EXIT

# The highest engine speed in the step report $1 from line $2 on.
highest_rpm_since() {
    tail -n +"$2" "$1" | awk '$2 == "step" && $7 > best { best = $7 } END { print best + 0 }'
}

run_at_ratio() {
    local ratio=$1 report=$workdir/steps-$1.txt main gearing x y w h active lines
    local X_SESSION_DEVICE_RATIO=$ratio
    x_session_start_xvfb
    x_session_start_window_manager
    mkdir -p "$workdir/run-$ratio/config"
    (cd "$workdir/run-$ratio" && exec env ALSOFT_DRIVERS=null QT_QPA_PLATFORM=xcb \
        QT_SCALE_FACTOR="$ratio" XDG_CONFIG_HOME="$workdir/run-$ratio/config" \
        ZENDROV_REPORT_STEPS=1 "$program" 2>"$report") &
    program_pid=$!
    main=$(x_session_wait_for_window Zendrov 20) || x_session_fail "no window titled Zendrov"
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
    sleep 0.5

    x_session_choose_extras_item "$main" g
    gearing=$(x_session_wait_for_window Getriebe 10) || x_session_fail "no window titled Getriebe"
    sleep 0.5
    active=$(xdotool getactivewindow 2>/dev/null || true)
    [ "$active" = "$main" ] ||
        x_session_fail "ratio $ratio: opening Getriebe took the focus from the main window"

    # Clicked, the Getriebe window is active, and W still revs the engine.
    read -r x y w h < <(x_session_geometry "$gearing")
    xdotool mousemove "$((x + w / 2))" "$((y + h - 40 * ratio))" click 1
    sleep 0.5
    active=$(xdotool getactivewindow 2>/dev/null || true)
    [ "$active" = "$gearing" ] || x_session_fail "ratio $ratio: a click does not activate Getriebe"
    lines=$(wc -l <"$report")
    xdotool keydown w
    # Long enough for a slow (sanitized) build to reach the limiter too.
    sleep 3
    import -window root "$shots/getriebe-ratio-$ratio-screen.png"
    import -window "$gearing" "$shots/getriebe-ratio-$ratio.png"
    xdotool keyup w
    (($(highest_rpm_since "$report" "$lines") > 5000)) ||
        x_session_fail "ratio $ratio: W held in the Getriebe window did not rev the engine"

    if [ "$ratio" = 2 ]; then
        # The chart's lines and numbers drawn at the screen's resolution: many 2 x 2 blocks of the
        # window carry finer detail than one logical pixel.
        convert "$shots/getriebe-ratio-2.png" -crop "$((400 * ratio))x$((200 * ratio))+0+0" +repage \
            "$workdir/chart.png"
        convert "$workdir/chart.png" -sample 50% -sample 200% "$workdir/blocks.png"
        finer=$(compare -metric AE "$workdir/chart.png" "$workdir/blocks.png" null: 2>&1 || true)
        echo "  ratio 2: $finer pixels finer than a logical pixel"
        ((finer > 1000)) || x_session_fail "the chart is not drawn at the screen's resolution"
    fi

    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
    x_session_choose_menu_item "$main" 1
    x_session_wait_for_exit "$program_pid" 10
    program_pid=""
    [ "$X_SESSION_EXIT_CODE" -eq 0 ] || x_session_fail "ratio $ratio: exit code $X_SESSION_EXIT_CODE"
    [ -s "$workdir/run-$ratio/config/zendrov/zendrov.conf" ] ||
        x_session_fail "ratio $ratio: the window's place was not kept in the preferences"
    [ ! -e "$workdir/run-$ratio/Zendrov Settings.ini" ] ||
        x_session_fail "ratio $ratio: the settings file was written"
    x_session_stop
    echo "  ratio $ratio: opened without the focus, W acts in it, Beenden ends the program"
}

run_at_ratio 1
run_at_ratio 2
echo "PASS"
