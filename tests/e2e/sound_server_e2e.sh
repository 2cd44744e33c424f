#!/usr/bin/env bash
# End-to-end run of the real program against a sound server that goes away: a private PulseAudio
# server (null sink, its own runtime folder) under a private Xvfb (60 Hz). The program plays into
# one stream; the server is killed, stays away for 2 s and is started again. Then:
#  - the program's stream is back on the new server within 3 s, and it is exactly one stream;
#  - it plays the engine loop at the idle engine's pitch (its rough frequency, measured on the
#    sink's monitor, matches the recording played at 1000 rpm x 6 Hz);
#  - the frame rate over the run, most of which is the outage, stayed at 60 +/- 1;
#  - standard error holds one line for the loss and one for the return, none of the library's;
#  - "Datei" > "Beenden" ends the program with exit code 0.
# Exit code 77 when the X or PulseAudio tools are missing.
#
#   tests/e2e/sound_server_e2e.sh path/to/zendrov
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
engine_loop_wav=$(realpath "$here/../../assets/sounds/engine_loop.wav")
for tool in Xvfb openbox xdotool xwininfo pulseaudio pactl parec sox; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# shellcheck source=x_session.sh
source "$here/x_session.sh"

workdir=$(mktemp -d)
pulse_dir=$(mktemp -d)
pulse_pid=""
stop_pulse() {
    if [ -n "$pulse_pid" ]; then
        kill -KILL "$pulse_pid" 2>/dev/null || true
        wait "$pulse_pid" 2>/dev/null || true
        pulse_pid=""
    fi
}
cleanup() {
    x_session_stop
    stop_pulse
    rm -rf "$workdir" "$pulse_dir"
}
trap cleanup EXIT

readonly outage_seconds=2 return_limit_seconds=3
readonly lost_line="zendrov: the sound output was lost; reopening it"
readonly back_line="zendrov: the sound output is back"

# Everything of the server (socket, runtime files, its home for the cookie) stays in pulse_dir.
export PULSE_SERVER="unix:$pulse_dir/native"
start_pulse() {
    env HOME="$pulse_dir" XDG_RUNTIME_DIR="$pulse_dir" PULSE_RUNTIME_PATH="$pulse_dir/runtime" \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
        -L "module-null-sink sink_name=zendrov_e2e" \
        -L "module-native-protocol-unix socket=$pulse_dir/native auth-anonymous=1" \
        >>"$pulse_dir/server.log" 2>&1 &
    pulse_pid=$!
}
wait_for_pulse() {
    local i
    for i in $(seq 100); do
        pactl info >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    x_session_fail "the PulseAudio server did not come up within 5 s"
}
stream_count() { pactl list short sink-inputs 2>/dev/null | wc -l; }
now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

# "RMS-amplitude rough-frequency" (sox) of one second from the sink's monitor; the rough frequency
# of the engine loop recording played at idle, 1000 rpm x 6 Hz against its 22050 samples per second.
monitor_level_and_frequency() {
    timeout 1.5 parec -d zendrov_e2e.monitor --format=s16le --rate=44100 --channels=1 --raw \
        >"$workdir/monitor.raw" || true
    sox -t raw -r 44100 -e signed -b 16 -c 1 "$workdir/monitor.raw" -n trim 0.25 1 stat 2>&1 |
        awk '/RMS +amplitude/ { rms = $NF } /Rough/ { f = $NF } END { print rms, f }'
}
idle_frequency=$(sox "$engine_loop_wav" -n speed "$(awk 'BEGIN { print 6000 / 22050 }')" \
    trim 0 1 stat 2>&1 | awk '/Rough/ { print $NF }')

# OpenAL Soft on the private server only, and never starting a server of its own.
printf '[pulse]\nspawn-server = false\n' >"$workdir/alsoft.conf"

x_session_start_xvfb
x_session_start_window_manager
start_pulse
wait_for_pulse

echo "run: the sound server goes away for ${outage_seconds} s and comes back"
(cd "$workdir" && exec env ALSOFT_DRIVERS=pulse ALSOFT_CONF="$workdir/alsoft.conf" \
    ZENDROV_REPORT_FRAME_RATE=1 timeout 60 "$program" 2>"$workdir/stderr.txt") &
program_pid=$!
X_SESSION_PIDS+=("$program_pid")
main=$(x_session_wait_for_window Zendrov 20) || x_session_fail "no window titled Zendrov"
for _ in $(seq 50); do
    [ "$(stream_count)" -ge 1 ] && break
    sleep 0.1
done
[ "$(stream_count)" -eq 1 ] || x_session_fail "$(stream_count) streams before the outage, not 1"

stop_pulse
sleep "$outage_seconds"
kill -0 "$program_pid" 2>/dev/null || x_session_fail "the program ended while the server was away"
start_pulse
server_started=$(now)
wait_for_pulse
echo "  new server answers after $(seconds_since "$server_started") s"
back_after=""
while awk -v t="$(seconds_since "$server_started")" -v limit="$return_limit_seconds" \
    'BEGIN { exit !(t <= limit) }'; do
    if [ "$(stream_count)" -ge 1 ]; then
        back_after=$(seconds_since "$server_started")
        break
    fi
    sleep 0.05
done
[ -n "$back_after" ] || x_session_fail "no stream within ${return_limit_seconds} s of the new server"
echo "  stream back ${back_after} s after the new server started"

read -r level frequency < <(monitor_level_and_frequency)
streams=$(stream_count)
echo "  streams: $streams; level $level RMS, rough frequency $frequency Hz (idle: $idle_frequency Hz)"
[ "$streams" -eq 1 ] || x_session_fail "$streams streams after the return, not 1"
awk -v l="$level" 'BEGIN { exit !(l > 0.005) }' || x_session_fail "the stream is silent"
# The idle engine runs at 970 to 1020 rpm; the start-up rate (3000 Hz) or the recording's own
# (22050 Hz) would be half or 3.7 times the idle pitch.
awk -v f="$frequency" -v idle="$idle_frequency" 'BEGIN { exit !(f >= 0.85 * idle && f <= 1.15 * idle) }' ||
    x_session_fail "the engine loop plays at $frequency Hz, not near the idle $idle_frequency Hz"

x_session_choose_menu_item "$main" 1
x_session_wait_for_exit "$program_pid" 10
if [ "$X_SESSION_EXIT_CODE" -ne 0 ]; then
    tail -n 30 "$workdir/stderr.txt" >&2 || true
    x_session_fail "exit code $X_SESSION_EXIT_CODE"
fi

report=$(grep '^zendrov: .* frames' "$workdir/stderr.txt") || x_session_fail "no frame report"
echo "  $report"
rate=$(sed -n 's/.*, \([0-9.]*\) per second$/\1/p' <<<"$report")
awk -v r="$rate" 'BEGIN { exit !(r >= 59 && r <= 61) }' ||
    x_session_fail "the frame rate was $rate per second, not 60 +/- 1"

[ "$(grep -cxF "$lost_line" "$workdir/stderr.txt")" -eq 1 ] &&
    [ "$(grep -cxF "$back_line" "$workdir/stderr.txt")" -eq 1 ] ||
    x_session_fail "not one line each for the loss and the return: $(cat "$workdir/stderr.txt")"
if grep -q '^AL lib' "$workdir/stderr.txt"; then
    x_session_fail "the sound library wrote its own log: $(grep '^AL lib' "$workdir/stderr.txt")"
fi

echo "PASS: the sound survives the sound server"
