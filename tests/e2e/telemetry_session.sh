# Helpers for the telemetry's end-to-end tests, on top of x_session.sh: choosing the items of the
# "Extras" menu and starting a recording through the file dialog.

# Opens "Extras" on window $1 (from "Datei", one menu to the right) and chooses the item whose
# underlined letter is $2 (t "Telemetrie senden", f "Fahrt aufzeichnen...").
telemetry_choose_extras_item() {
    local window=$1 letter=$2 i popup="" datei
    datei=$(x_session_open_datei_menu "$window") || exit 1
    xdotool key Right
    for i in $(seq 50); do
        popup=$(x_session_popup_geometry) && [ "$popup" != "$datei" ] && break
        popup=""
        sleep 0.1
    done
    [ -n "$popup" ] || x_session_fail "the Extras menu did not open"
    xdotool key "$letter"
}

# Starts recording in window $1 into the new file $2 through "Fahrt aufzeichnen..." and its dialog.
telemetry_start_recording() {
    local window=$1 path=$2 dialog i
    [ ! -e "$path" ] || x_session_fail "$path is there before the recording"
    telemetry_choose_extras_item "$window" f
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
