#!/usr/bin/env bash
# The right trigger of a game pad as the throttle pedal, end to end: the real program under a
# private Xvfb with openbox, a virtual pad plugged in by a preloaded stand-in
# (virtual_pad_preload.cpp) whose trigger follows a file. From idle in neutral the trigger is held
# at 25, 50 and 75 % for 8 s each while the step report is read: the engine settles at speeds that
# rise strictly from one position to the next, lie between idle and the limiter band, and stay
# within 150 rpm over each position's last 2 s. Every OutGauge packet of the drive carries the
# throttle position its step used, within 0.01 (telemetry_compare.py).
# Then full travel from idle reaches the limiter's first cut within 3 % of the steps W held takes.
# Exit code 77 when the X tools are missing.
#
#   tests/e2e/pedal_e2e.sh path/to/zendrov path/to/libvirtual_pad_preload.so
set -euo pipefail

program=$(realpath "$1")
preload=$(realpath "$2")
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
trigger=$workdir/trigger
echo 0 >"$trigger"

# A program built with AddressSanitizer wants its runtime first among the libraries it loads, so
# the stand-in comes after it; only the program gets the stand-in, not the commands starting it.
sanitizer_runtime=$(ldd "$program" | awk '/libasan/ { print $3; exit }')
preload_list=${sanitizer_runtime:+$sanitizer_runtime:}$preload
start_program() {
    (cd "$workdir" && exec env ALSOFT_DRIVERS=null ZENDROV_REPORT_STEPS=1 \
        ZENDROV_TEST_PAD_TRIGGER_FILE="$trigger" timeout 120 \
        env LD_PRELOAD="$preload_list" "$program" "$@" 2>"$workdir/stderr.txt") &
    program_pid=$!
    X_SESSION_PIDS+=("$program_pid")
}
step_count() { grep -c 'zendrov: step at' "$workdir/stderr.txt" || true; }

x_session_start_xvfb
x_session_start_window_manager
telemetry_start_receiver "$workdir/port" "$workdir/packets.txt"
start_program --outgauge "127.0.0.1:$(cat "$workdir/port")"
main=$(x_session_wait_for_window Zendrov 20) || x_session_fail "no main window"
xdotool windowactivate --sync "$main"
sleep 2

# Each phase: the trigger's position, then the step count when it was set.
marks=()
for position in 0.25 0.50 0.75; do
    marks+=("$position:$(step_count)")
    echo "$position" >"$trigger"
    sleep 8
done
# Each mark is taken before its change, so that a phase never holds the next one's first steps.
marks+=("0.00:$(step_count)")
echo 0 >"$trigger"
# Back to idle, then full travel; then, back at idle, W held.
sleep 6
marks+=("1.00:$(step_count)")
echo 1 >"$trigger"
sleep 4
marks+=("0.00:$(step_count)")
echo 0 >"$trigger"
sleep 6
marks+=("W:$(step_count)")
xdotool keydown w
sleep 4
xdotool keyup w
marks+=("0.00:$(step_count)")
# Nitro and the brake, so that the packets' check sees both of them on and off too.
for key in space s; do
    xdotool keydown "$key"
    sleep 0.5
    xdotool keyup "$key"
done
sleep 0.5
kill "$program_pid" 2>/dev/null || true
x_session_wait_for_exit "$program_pid" 20 || true
kill "$receiver_pid"
wait "$receiver_pid" 2>/dev/null || true
# Only the packets against their steps: the pace is measured elsewhere.
python3 "$here/telemetry_compare.py" --rate-as-figure "$workdir/stderr.txt" \
    "$workdir/packets.txt" || x_session_fail "the packets do not carry the steps' positions"

python3 - "$workdir/stderr.txt" "${marks[@]}" <<'PY'
import re, sys
STEP = re.compile(r"zendrov: step at \d+ ns rpm (-?\d+) speed \S+ gear (\d+) nitro \d+ "
                  r"throttle ([01]) brake ([01]) pedals (\S+) (\S+)")
steps = []
with open(sys.argv[1], errors="replace") as f:
    for line in f:
        m = STEP.search(line)
        if m:
            steps.append((int(m[1]), float(m[5])))
marks = [(label, int(count)) for label, count in (a.split(":") for a in sys.argv[2:])]
def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)
def phase(i):
    start = marks[i][1]
    end = marks[i + 1][1] if i + 1 < len(marks) else len(steps)
    return steps[start:end]
settled = []
for i, position in enumerate([0.25, 0.50, 0.75]):
    held = phase(i)
    if len(held) < 6 * 60:
        fail(f"{position}: only {len(held)} steps")
    last = [rpm for rpm, _ in held[-120:]]
    # The report's position is the trigger's, through SDL's 0 to 32767, within 0.01.
    seen = {p for _, p in held[30:]}
    if any(abs(p - position) > 0.01 for p in seen):
        fail(f"{position}: the step saw positions {sorted(seen)}")
    spread = max(last) - min(last)
    mean = sum(last) / len(last)
    print(f"  trigger {position:.2f}: settled at {mean:.0f} rpm, {spread} rpm over the last 2 s")
    if spread > 150:
        fail(f"{position}: not steady ({spread} rpm over the last 2 s)")
    if not 1000 < mean < 7300:
        fail(f"{position}: {mean:.0f} rpm is not between idle and the limiter band")
    settled.append(mean)
if not settled[0] < settled[1] < settled[2]:
    fail(f"the settled speeds do not rise: {settled}")
def steps_to_first_cut(label):
    i = next(k for k, (l, _) in enumerate(marks) if l == label)
    held = phase(i)
    # Counted from the first step that saw the pedal fully pressed.
    first = next((k for k, (_, p) in enumerate(held) if p >= 1.0), len(held))
    rpms = [rpm for rpm, _ in held[first:]]
    for k in range(1, len(rpms)):
        if rpms[k] < rpms[k - 1] and rpms[k - 1] >= 7300:
            return k
    fail(f"{label}: never reached the limiter")
trigger_cut, key_cut = steps_to_first_cut("1.00"), steps_to_first_cut("W")
print(f"  first limiter cut after {trigger_cut} steps with the trigger, {key_cut} with W")
if abs(trigger_cut - key_cut) > 0.03 * key_cut:
    fail("full travel does not reach the limiter as soon as W")
print("  the trigger holds the engine where its position says")
PY
