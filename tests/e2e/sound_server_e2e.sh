#!/usr/bin/env bash
# End-to-end run of the real program against a sound server that goes away: a private PulseAudio
# server (null sink, its own runtime folder) under a private Xvfb (60 Hz). The program plays into
# one stream; the server is killed, stays away for 2 s and is started again, and the new server
# does not answer for its first 1.5 s (held with SIGSTOP), so an attempt to reach it waits. Then:
#  - the program's stream is back on the new server within 3 s of its start, exactly one stream;
#  - it plays the engine loop at the idle engine's pitch (its rough frequency, measured on the
#    sink's monitor, matches the idle loop, made at 1050 rpm, played as at 1000 rpm);
#  - the frames went on: against a run of the same length without an outage, the outage run
#    lost less than half a second's worth (a frame that waited for an attempt would lose a
#    second's), and it never ran faster than 61 frames a second;
#  - standard error holds one line for the loss and one for the return, none of the library's;
#  - "Datei" > "Beenden" ends both runs with exit code 0.
# Exit code 77 when the X or PulseAudio tools are missing.
#
#   tests/e2e/sound_server_e2e.sh path/to/zendrov
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
engine_loop_wav=$(realpath "$here/../../assets/sounds/engine_loop.wav")
# shellcheck source=x_session.sh
source "$here/x_session.sh"
x_session_require_tools Xvfb openbox xdotool xwininfo pulseaudio pactl parec sox

workdir=$(mktemp -d)
x_session_private_folders "$workdir"
pulse_dir=$(mktemp -d)
pulse_pid=""
recorder_pid=""
subscriber_pid=""
stop_pulse() {
    if [ -n "$pulse_pid" ]; then
        kill -KILL "$pulse_pid" 2>/dev/null || true
        wait "$pulse_pid" 2>/dev/null || true
        pulse_pid=""
        # Gone with it, as far as the next server's start is concerned.
        rm -f "$pulse_dir/native"
    fi
}
cleanup() {
    for pid in "$recorder_pid" "$subscriber_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    x_session_stop
    stop_pulse
    rm -rf "$workdir" "$pulse_dir"
}
trap cleanup EXIT

readonly outage_seconds=2 hold_seconds=1.5 return_limit_seconds=3
readonly lost_line="zendrov: die Tonausgabe ist weg; sie wird neu geöffnet"
readonly back_line="zendrov: die Tonausgabe ist wieder da"

# The test's own tools yield to the program, whose frames are being counted (those started in
# the background are niced directly, so that their process number is the tool's own).
quietly() { nice -n 10 "$@"; }

# Everything of the server (socket, runtime files, its home) and the clients' cookie stays in
# pulse_dir. It runs at normal priority, so that it does not take the program's processor time
# (as root it would make itself real-time).
export PULSE_SERVER="unix:$pulse_dir/native" PULSE_COOKIE="$pulse_dir/cookie"
start_pulse() {
    env HOME="$pulse_dir" XDG_RUNTIME_DIR="$pulse_dir" PULSE_RUNTIME_PATH="$pulse_dir/runtime" \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
        --high-priority=no --realtime=no \
        -L "module-null-sink sink_name=zendrov_e2e" \
        -L "module-native-protocol-unix socket=$pulse_dir/native auth-anonymous=1" \
        >>"$pulse_dir/server.log" 2>&1 &
    pulse_pid=$!
}
wait_for_pulse() {
    local i
    for i in $(seq 100); do
        quietly pactl info >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    x_session_fail "the PulseAudio server did not come up within 5 s"
}
stream_count() { quietly pactl list short sink-inputs 2>/dev/null | wc -l; }
microseconds() { echo "${EPOCHREALTIME/./}"; }
seconds_since() { awk -v us=$(($(microseconds) - $1)) 'BEGIN { printf "%.2f", us / 1e6 }'; }

# Waits, for at most $1 seconds after the time $2 (microseconds), until the server reports a new
# stream, reading its events (pactl subscribe) instead of asking it over and over, which would
# take processor time from the program while its frames are being counted.
wait_for_new_stream() {
    local limit_us=$(($2 + $1 * 1000000)) line left_us
    mkfifo "$workdir/events"
    nice -n 10 pactl subscribe >"$workdir/events" 2>/dev/null &
    subscriber_pid=$!
    exec 3<"$workdir/events"
    # A stream that came before the subscription took hold.
    if [ "$(stream_count)" -ge 1 ]; then
        return 0
    fi
    while left_us=$((limit_us - $(microseconds))) && ((left_us > 0)); do
        IFS= read -r -t "$(awk -v us="$left_us" 'BEGIN { printf "%.3f", us / 1e6 }')" line <&3 ||
            return 1
        [[ $line == *"'new' on sink-input"* ]] && return 0
    done
    return 1
}

# Records the sink's monitor from now on (until stop_recording). A new server's monitor gives
# nothing for its first second or two, so recording starts with the server, not with the stream.
start_recording() {
    nice -n 10 parec -d zendrov_e2e.monitor --format=s16le --rate=44100 --channels=1 --raw \
        --latency-msec=50 >"$workdir/monitor.raw" 2>/dev/null &
    recorder_pid=$!
}
recorded_bytes() { stat -c %s "$workdir/monitor.raw"; }
# Waits until the recording holds more than a second, for up to 6 s.
wait_for_a_second_of_sound() {
    local i
    for i in $(seq 60); do
        (($(recorded_bytes) >= 97020)) && return 0
        sleep 0.1
    done
}
# Stops the recording, interrupted so that parec writes out what it has.
stop_recording() {
    kill -INT "$recorder_pid" 2>/dev/null || true
    wait "$recorder_pid" 2>/dev/null || true
    recorder_pid=""
}
# "RMS-amplitude rough-frequency" (sox) of the recording's last second, or nothing when it is
# shorter.
analyse_recording() {
    local seconds
    seconds=$(awk -v bytes="$(recorded_bytes)" 'BEGIN { print bytes / 88200 }')
    awk -v s="$seconds" 'BEGIN { exit !(s >= 1) }' || return 0
    sox -t raw -r 44100 -e signed -b 16 -c 1 "$workdir/monitor.raw" -n \
        trim "$(awk -v s="$seconds" 'BEGIN { print s - 1 }')" 1 stat 2>&1 |
        awk '/RMS +amplitude/ { rms = $NF } /Rough/ { f = $NF } END { print rms, f }'
}
# The rough frequency of the engine loop, the engine idling as recorded at 1050 rpm, played as at
# 1000 rpm.
idle_frequency=$(sox "$engine_loop_wav" -n speed "$(awk 'BEGIN { print 1000 / 1050 }')" \
    trim 0 1 stat 2>&1 | awk '/Rough/ { print $NF }')

# OpenAL Soft on the private server only, and never starting a server of its own.
printf '[pulse]\nspawn-server = false\n' >"$workdir/alsoft.conf"

# Starts the program on the server; sets program_pid and main (its window) once its stream plays.
start_program() {
    (cd "$workdir" && exec env ALSOFT_DRIVERS=pulse ALSOFT_CONF="$workdir/alsoft.conf" \
        ZENDROV_REPORT_FRAME_RATE=1 timeout 60 "$program" 2>"$workdir/stderr.txt") &
    program_pid=$!
    X_SESSION_PIDS+=("$program_pid")
    main=$(x_session_wait_for_window Zendrov 20) || x_session_fail "no window titled Zendrov"
    for _ in $(seq 50); do
        [ "$(stream_count)" -ge 1 ] && break
        sleep 0.1
    done
    [ "$(stream_count)" -eq 1 ] || x_session_fail "$(stream_count) streams at the start, not 1"
}

# "Datei" > "Beenden", exit code 0; sets frame_rate and run_seconds from the program's report.
quit_program() {
    local report
    x_session_choose_menu_item "$main" 1
    x_session_wait_for_exit "$program_pid" 10
    if [ "$X_SESSION_EXIT_CODE" -ne 0 ]; then
        tail -n 30 "$workdir/stderr.txt" >&2 || true
        x_session_fail "exit code $X_SESSION_EXIT_CODE"
    fi
    report=$(grep '^zendrov: .* frames' "$workdir/stderr.txt") || x_session_fail "no frame report"
    echo "  $report"
    frame_rate=$(sed -n 's/.*, \([0-9.]*\) per second$/\1/p' <<<"$report")
    run_seconds=$(sed -n 's/.* frames in \([0-9.]*\) s,.*/\1/p' <<<"$report")
}

x_session_start_xvfb
x_session_start_window_manager
start_pulse
wait_for_pulse

# What this machine gives right now without an outage, for about as long as the outage run lasts.
echo "run 1: the server stays"
start_program
sleep 4.5
quit_program
steady_rate=$frame_rate

echo "run 2: the server goes away for ${outage_seconds} s and comes back"
start_program
stop_pulse
sleep "$outage_seconds"
kill -0 "$program_pid" 2>/dev/null || x_session_fail "the program ended while the server was away"
start_pulse
server_started=$(microseconds)
# The new server is slow to answer at first: it is held for a second as soon as it listens, so
# that an attempt to reach it waits that long. No frame may wait with it.
for _ in $(seq 500); do
    [ -S "$pulse_dir/native" ] && break
    sleep 0.01
done
kill -STOP "$pulse_pid"
sleep "$hold_seconds"
kill -CONT "$pulse_pid"
wait_for_pulse
echo "  new server answers after $(seconds_since "$server_started") s"
start_recording
wait_for_new_stream "$return_limit_seconds" "$server_started" ||
    x_session_fail "no stream within ${return_limit_seconds} s of the new server"
echo "  stream back $(seconds_since "$server_started") s after the new server started"
kill "$subscriber_pid" 2>/dev/null || true
wait_for_a_second_of_sound
stop_recording
streams=$(stream_count)
quit_program
outage_rate=$frame_rate
outage_run_seconds=$run_seconds

read -r level frequency < <(analyse_recording) || x_session_fail "the monitor gave less than 1 s"
echo "  streams: $streams; level $level RMS, rough frequency $frequency Hz (idle: $idle_frequency Hz)"
[ "$streams" -eq 1 ] || x_session_fail "$streams streams after the return, not 1"
awk -v l="$level" 'BEGIN { exit !(l > 0.005) }' || x_session_fail "the stream is silent"
# The idle engine runs at 970 to 1020 rpm; the start-up pitch (as at 500 rpm) would be half the
# idle pitch. The loop's own pitch lies within the margin: it was made near idle.
awk -v f="$frequency" -v idle="$idle_frequency" 'BEGIN { exit !(f >= 0.85 * idle && f <= 1.15 * idle) }' ||
    x_session_fail "the engine loop plays at $frequency Hz, not near the idle $idle_frequency Hz"

# A frame that waited for an attempt would have waited for the held server: a second, 60 frames.
# A busy machine costs a run a few frames on its own, so the outage run may lose up to half a
# second's worth more than the steady one, and never more than 61 frames a second.
lost=$(awk -v r="$outage_rate" -v steady="$steady_rate" -v s="$outage_run_seconds" \
    'BEGIN { printf "%.0f", (steady - r) * s }')
echo "  frames lost to the outage: $lost (against the steady run)"
awk -v r="$outage_rate" -v lost="$lost" 'BEGIN { exit !(lost < 30 && r <= 61) }' ||
    x_session_fail "$outage_rate frames per second with the outage, $steady_rate without"

[ "$(grep -cxF "$lost_line" "$workdir/stderr.txt")" -eq 1 ] &&
    [ "$(grep -cxF "$back_line" "$workdir/stderr.txt")" -eq 1 ] ||
    x_session_fail "not one line each for the loss and the return: $(cat "$workdir/stderr.txt")"
if grep -q '^AL lib' "$workdir/stderr.txt"; then
    x_session_fail "the sound library wrote its own log: $(grep '^AL lib' "$workdir/stderr.txt")"
fi

echo "PASS: the sound survives the sound server"
