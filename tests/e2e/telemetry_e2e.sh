#!/usr/bin/env bash
# End-to-end run of the telemetry under a private Xvfb (60 Hz) with openbox:
#  1. started with --outgauge to a receiver on 127.0.0.1 (tests/e2e/outgauge_receiver.py) and
#     revved to the limiter in neutral, then driven through all six gears with W, nitro, the Up
#     arrow and S, with "Extras" > "Fahrt
#     aufzeichnen..." recording part of the drive: one packet per step, at the steps' pace
#     (about 60 a second; scripts/measure-telemetry measures that on a quiet machine),
#     engine speed, speed, gear, nitro, throttle, brake, turbo and shift light as the program's
#     own step report has them, times 60 steps a second apart, and every recorded row as its
#     packet (tests/e2e/telemetry_compare.py); the address given on the command line is not
#     remembered;
#  2. a recording ended by SIGTERM holds every step up to the end, whole rows only;
#  3. --outgauge with a port out of range: one line on standard error, and no telemetry.
# Exit code 77 when the X tools or Python are missing.
#
#   tests/e2e/telemetry_e2e.sh path/to/zendrov [--rate-as-figure]
# With --rate-as-figure (a sanitized build, too slow for 60 steps a second) the packets a second
# are held to the steps a second only, not to about 60; every packet must still match its step.
set -euo pipefail

program=$(realpath "$1")
rate_check=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"
# shellcheck source=telemetry_session.sh
source "$here/telemetry_session.sh"
x_session_require_tools Xvfb openbox xdotool xwininfo python3

workdir=$(mktemp -d)
x_session_private_folders "$workdir"
cleanup() {
    x_session_stop
    rm -rf "$workdir"
}
trap cleanup EXIT
mkdir -p "$workdir/home"

# Starts the program with the arguments given; sets program_pid. Its preferences go to the
# working folder, never to the user's.
start_program() {
    (cd "$workdir" && exec env ALSOFT_DRIVERS=null ZENDROV_REPORT_STEPS=1 HOME="$workdir/home" \
        XDG_CONFIG_HOME="$workdir/home/.config" timeout 120 "$program" "$@" \
        2>"$workdir/stderr.txt") &
    program_pid=$!
    X_SESSION_PIDS+=("$program_pid")
}

expect_exit_code_zero() {
    x_session_wait_for_exit "$program_pid" "${1:-20}"
    [ "$X_SESSION_EXIT_CODE" -eq 0 ] || x_session_fail "exit code $X_SESSION_EXIT_CODE"
}

# Shifts up: the key is held for a few frames, since a press and release between two frames is
# never seen.
shift_up() {
    xdotool keydown Up
    sleep 0.1
    xdotool keyup Up
}

step_count() { grep -c 'zendrov: step at' "$workdir/stderr.txt" || true; }

x_session_start_xvfb
x_session_start_window_manager

# --- 1. Stream and recording through six gears -------------------------------------------------
echo "run 1: --outgauge to a receiver on 127.0.0.1, six gears, a recording of part of the drive"
telemetry_start_receiver "$workdir/port" "$workdir/packets.txt"
start_program --outgauge "127.0.0.1:$(cat "$workdir/port")"
main=$(x_session_wait_for_window Zendrov 20) || x_session_fail "no window titled Zendrov"
sleep 0.5
telemetry_start_recording "$main" "$workdir/fahrt.csv"
# Revved in neutral up to the limiter, for the shift light, then back down.
xdotool keydown w
sleep 2
xdotool keyup w
sleep 2.5
shift_up
xdotool keydown w
sleep 1
for _ in 2 3 4 5 6; do
    shift_up
    sleep 0.8
done
xdotool keydown space
sleep 0.5
xdotool keyup space
sleep 0.5
xdotool keyup w
xdotool keydown s
sleep 0.5
xdotool keyup s
x_session_choose_extras_item "$main" f
sleep 1.5
x_session_choose_menu_item "$main" 1
expect_exit_code_zero
kill "$receiver_pid"
wait "$receiver_pid" 2>/dev/null || true
# shellcheck disable=SC2086 # an empty option is no argument
python3 "$here/telemetry_compare.py" $rate_check "$workdir/stderr.txt" "$workdir/packets.txt" \
    "$workdir/fahrt.csv" || x_session_fail "the telemetry does not match the steps"
! grep -qi 'senden=true' "$workdir/home/.config/zendrov/zendrov.conf" 2>/dev/null ||
    x_session_fail "the address given on the command line was remembered"

# --- 2. A recording ended by SIGTERM -------------------------------------------------------------
echo "run 2: SIGTERM while recording"
rm -f "$workdir/home/.config/zendrov/zendrov.conf"
start_program
main=$(x_session_wait_for_window Zendrov 20) || x_session_fail "no window titled Zendrov"
telemetry_start_recording "$main" "$workdir/sigterm.csv"
xdotool keydown w
sleep 1.5
kill -TERM "$program_pid"
expect_exit_code_zero
xdotool keyup w
steps=$(step_count)
python3 - "$workdir/sigterm.csv" "$steps" <<'PY' || x_session_fail "the recording was not finished"
import csv, sys
with open(sys.argv[1], newline="") as f:
    text = f.read()
assert text.endswith("\r\n"), "the last row is not whole"
rows = list(csv.reader(text.splitlines()))[1:]
numbers = [int(r[1]) for r in rows]
assert numbers == list(range(numbers[0], numbers[0] + len(numbers))), "steps missing"
assert numbers[-1] == int(sys.argv[2]), f"last row step {numbers[-1]}, {sys.argv[2]} steps ran"
print(f"  {len(rows)} rows, the last one step {numbers[-1]} of {sys.argv[2]}")
PY
[ ! -e "$workdir/home/.config/zendrov/zendrov.conf" ] ||
    x_session_fail "preferences were written without any change"

# --- 3. A bad address ----------------------------------------------------------------------------
echo "run 3: --outgauge 127.0.0.1:70000"
start_program --outgauge 127.0.0.1:70000
main=$(x_session_wait_for_window Zendrov 20) || x_session_fail "no window titled Zendrov"
sleep 0.5
kill -TERM "$program_pid"
expect_exit_code_zero
others=$(grep '^zendrov:' "$workdir/stderr.txt" | grep -v 'zendrov: step at' || true)
echo "  stderr: $others"
[ "$(wc -l <<<"$others")" -eq 1 ] && grep -q 'ohne Telemetrie' <<<"$others" ||
    x_session_fail "not one line about the bad address"

echo "PASS: the telemetry end to end"
