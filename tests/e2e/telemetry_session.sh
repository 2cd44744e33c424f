# Helpers for the telemetry's end-to-end tests, on top of x_session.sh: starting a recording
# through the file dialog.

# Starts recording in window $1 into the new file $2 through "Fahrt aufzeichnen..." and its dialog.
telemetry_start_recording() {
    local window=$1 path=$2 dialog i
    [ ! -e "$path" ] || x_session_fail "$path is there before the recording"
    x_session_choose_extras_item "$window" f
    dialog=$(x_session_wait_for_window "Fahrt aufzeichnen" 10) || x_session_fail "no file dialog"
    sleep 0.3
    xdotool windowactivate --sync "$dialog" key ctrl+a type --delay 5 "$path"
    xdotool key Return
    for i in $(seq 50); do
        [ -e "$path" ] && break
        sleep 0.1
    done
    [ -e "$path" ] || x_session_fail "the recording $path was not started"
    xdotool windowactivate --sync "$window"
}

# Starts outgauge_receiver.py writing the packets it gets to $2, once it has written the port it
# listens on to $1; sets receiver_pid.
telemetry_start_receiver() {
    python3 "$here/outgauge_receiver.py" "$1" "$2" &
    receiver_pid=$!
    X_SESSION_PIDS+=("$receiver_pid")
    for _ in $(seq 50); do
        [ -s "$1" ] && break
        sleep 0.1
    done
    [ -s "$1" ] || x_session_fail "the receiver did not start"
}
