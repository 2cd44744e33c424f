#!/usr/bin/env bash
# The same drive on every screen: the real program under a private Xvfb with openbox, once on a
# 60 Hz screen and once on a 144 Hz one, each driven the same way: W held in neutral from idle
# until the limiter cuts, then first gear from standstill with W held past 50 km/h, then the
# nitro fired until its reserve is empty. The program reports every simulation step
# (ZENDROV_REPORT_STEPS); the times from the step that first saw W (or the nitro fire) to the
# limiter's first cut, to 50 km/h and to an empty reserve must agree within 3 % between the two
# screens, the simulation must run 60 steps a second on both, and the 144 Hz screen must be
# presented at least $3 frames a second (0 leaves that out, for a slow sanitized build).
#
#   tests/e2e/pace_e2e.sh path/to/zendrov path/to/screen_refresh_rate [least fps at 144 Hz]
set -euo pipefail
# The program's reports and awk's sums with a full stop, whatever the caller's locale.
export LC_ALL=C

program=$(realpath "$1")
refresh_tool=$(realpath "$2")
least_fps=${3:-140}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"
x_session_require_tools Xvfb openbox xdotool xwininfo xprop

workdir=$(mktemp -d)
x_session_private_folders "$workdir"
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    x_session_stop
    rm -rf "$workdir"
}
trap cleanup EXIT

readonly tolerance=0.03

hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

tap() {
    xdotool keydown "$1"
    sleep 0.15
    xdotool keyup "$1"
}

# Drives the program once on a screen of $1 Hz; its report goes to $workdir/$1.txt.
drive() {
    local hz=$1 report=$workdir/$1.txt main
    x_session_start_xvfb
    x_session_set_refresh_rate "$refresh_tool" "$hz"
    x_session_start_window_manager
    mkdir -p "$workdir/run-$hz"
    (cd "$workdir/run-$hz" && exec env ALSOFT_DRIVERS=null ZENDROV_REPORT_STEPS=1 \
        ZENDROV_REPORT_FRAME_RATE=1 QT_QPA_PLATFORM=xcb "$program" 2>"$report") &
    program_pid=$!
    main=$(x_session_wait_for_window Zendrov 20) || x_session_fail "no window titled Zendrov"
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
    sleep 1
    # Neutral, from idle to the limiter (about 1.2 s at 60 steps a second).
    hold w 2.5
    sleep 3
    # First gear from standstill past 50 km/h, then back to neutral.
    tap Up
    sleep 0.5
    hold w 7
    tap Down
    sleep 1
    # The whole nitro reserve (300 steps, 5 s at 60 steps a second).
    hold space 6.5
    sleep 0.5
    kill -TERM "$program_pid"
    x_session_wait_for_exit "$program_pid" 10
    program_pid=""
    [ "$X_SESSION_EXIT_CODE" -eq 0 ] || x_session_fail "$hz Hz: exit code $X_SESSION_EXIT_CODE"
    x_session_stop
}

# Prints "limiter fifty nitro" in seconds from the step report $1.
timings() {
    awk '
        $2 != "step" { next }
        { t = $4 / 1e9; rpm = $7; speed = $9; gear = $11; nitro = $13; w = $15 }
        # Neutral: from the first step with W held to the first step whose engine speed falls
        # while W is still held, the limiter cut.
        !a0 && gear == 0 && w { a0 = t }
        a0 && !a1 && w && rpm < lastRpm { a1 = t }
        # First gear: from the first step with W held to the first at 50 km/h or more.
        !b0 && gear == 1 && w { b0 = t }
        b0 && !b1 && gear == 1 && speed >= 50 { b1 = t }
        # Nitro: from the first step that used some to the first with the reserve empty.
        !c0 && nitro < lastNitro { c0 = t }
        c0 && !c1 && nitro == 0 { c1 = t }
        { lastRpm = rpm; lastNitro = nitro }
        END {
            if (!a1 || !b1 || !c1) { print "incomplete"; exit }
            printf "%.4f %.4f %.4f\n", a1 - a0, b1 - b0, c1 - c0
        }' "$1"
}

drive 60
drive 144

read -r limiter60 fifty60 nitro60 < <(timings "$workdir/60.txt")
read -r limiter144 fifty144 nitro144 < <(timings "$workdir/144.txt")
[ "$limiter60" != incomplete ] || x_session_fail "60 Hz: the drive did not reach every mark"
[ "$limiter144" != incomplete ] || x_session_fail "144 Hz: the drive did not reach every mark"

for hz in 60 144; do
    grep -E '^zendrov: .* (frames|simulation steps) in' "$workdir/$hz.txt" | sed "s/^/  $hz Hz: /"
done
echo "  to the limiter's cut: $limiter60 s at 60 Hz, $limiter144 s at 144 Hz"
echo "  to 50 km/h in first:  $fifty60 s at 60 Hz, $fifty144 s at 144 Hz"
echo "  nitro reserve lasts:  $nitro60 s at 60 Hz, $nitro144 s at 144 Hz"

within() {
    awk -v a="$1" -v b="$2" -v tol="$tolerance" 'BEGIN { exit !(b > 0 && (a / b - 1) ^ 2 <= tol ^ 2) }'
}
within "$limiter144" "$limiter60" || x_session_fail "the limiter comes after $limiter144 s at 144 Hz, $limiter60 s at 60 Hz"
within "$fifty144" "$fifty60" || x_session_fail "50 km/h comes after $fifty144 s at 144 Hz, $fifty60 s at 60 Hz"
within "$nitro144" "$nitro60" || x_session_fail "the nitro lasts $nitro144 s at 144 Hz, $nitro60 s at 60 Hz"

steps_per_second() {
    sed -n 's/^zendrov: .* simulation steps in .* s, \([0-9.]*\) per second$/\1/p' "$1"
}
frames_per_second() {
    sed -n 's/^zendrov: .* frames in .* s, \([0-9.]*\) per second$/\1/p' "$1"
}
for hz in 60 144; do
    within "$(steps_per_second "$workdir/$hz.txt")" 60 ||
        x_session_fail "$hz Hz: $(steps_per_second "$workdir/$hz.txt") simulation steps per second"
done
awk -v f="$(frames_per_second "$workdir/144.txt")" -v least="$least_fps" 'BEGIN { exit !(f >= least) }' ||
    x_session_fail "144 Hz: $(frames_per_second "$workdir/144.txt") frames per second, fewer than $least_fps"
echo "PASS"
