# Helpers for driving Zendrov under a private Xvfb: sourced by the end-to-end test and by
# scripts/measure-frame-rate. Every wait has a limit; every process started here is ended by
# x_session_stop, which the caller runs from an EXIT trap.

# shellcheck source=skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/skip.sh"

X_SESSION_PIDS=()

# Ends the calling test as skipped (a failure under CI, see skip.sh) when one of the named tools is
# missing.
x_session_require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
    done
}

# Points HOME, XDG_CONFIG_HOME and XDG_DATA_HOME at fresh folders inside $1, the run's own work
# folder, for everything started from here on: a run never reads or changes the developer's
# preferences, sound sets or recordings, and what it checks or measures does not depend on them.
# A run sets its folders before it starts a display server; x_session_start_xvfb and
# wayland_session_start_weston refuse to start without them.
x_session_private_folders() {
    mkdir -p "$1/own/home" "$1/own/config" "$1/own/data"
    export HOME="$1/own/home" XDG_CONFIG_HOME="$1/own/config" XDG_DATA_HOME="$1/own/data"
    X_SESSION_PRIVATE_FOLDERS=$1/own
}
x_session_require_private_folders() {
    [ -n "${X_SESSION_PRIVATE_FOLDERS:-}" ] ||
        x_session_fail "this run has no folders of its own (x_session_private_folders)"
}

# Copies the screenshots in folder $1 to $E2E_SCREENSHOTS, when that is set, for a person to see.
x_session_keep_screenshots() {
    if [ -n "${E2E_SCREENSHOTS:-}" ]; then
        mkdir -p "$E2E_SCREENSHOTS" && cp "$1"/*.png "$E2E_SCREENSHOTS"/ 2>/dev/null || true
    fi
}

x_session_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts Xvfb on a free display (it picks the number itself) and exports DISPLAY.
x_session_start_xvfb() {
    local fifo_dir number
    x_session_require_private_folders
    fifo_dir=$(mktemp -d)
    mkfifo "$fifo_dir/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
        3>"$fifo_dir/display" 2>/dev/null &
    X_SESSION_PIDS+=($!)
    if ! read -r -t 10 number <"$fifo_dir/display"; then
        rm -rf "$fifo_dir"
        x_session_fail "Xvfb did not start within 10 s"
    fi
    rm -rf "$fifo_dir"
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
}

# Gives the Xvfb screen a mode at $2 Hz with the helper program $1 (screen_refresh_rate, built with
# the tests), which holds the mode until x_session_stop ends it.
x_session_set_refresh_rate() {
    local tool=$1 hz=$2 fifo_dir rate=""
    fifo_dir=$(mktemp -d)
    mkfifo "$fifo_dir/rate"
    "$tool" "$hz" >"$fifo_dir/rate" &
    X_SESSION_PIDS+=($!)
    read -r -t 10 rate <"$fifo_dir/rate" || true
    rm -rf "$fifo_dir"
    [ -n "$rate" ] || x_session_fail "the screen did not take a $hz Hz mode"
}

# Starts a window manager, so that Alt+F4 sends WM_DELETE_WINDOW and windows get frames.
x_session_start_window_manager() {
    openbox --sm-disable >/dev/null 2>&1 &
    X_SESSION_PIDS+=($!)
    local i
    for i in $(seq 50); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            return 0
        fi
        sleep 0.1
    done
    x_session_fail "openbox did not come up within 5 s"
}

x_session_stop() {
    local i
    for ((i = ${#X_SESSION_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${X_SESSION_PIDS[i]}" 2>/dev/null || true
    done
    for ((i = ${#X_SESSION_PIDS[@]} - 1; i >= 0; i--)); do
        wait "${X_SESSION_PIDS[i]}" 2>/dev/null || true
    done
    X_SESSION_PIDS=()
}

# Prints the id of the visible window whose title is exactly $1, waiting up to $2 seconds.
x_session_wait_for_window() {
    local title=$1 seconds=${2:-15} id i
    for ((i = 0; i < seconds * 10; i++)); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Where the window manager would show minimise and maximise buttons although the program asks
# for a close button only (openbox does), the program's fixed-size windows are frameless and draw
# their own frame inside the window: a title bar above the contents and a thin border round them.
# The frame's widths, left top right bottom:
readonly X_SESSION_OWN_FRAME_MARGINS="3 30 3 3"

# Whether window $1 draws its own frame: it asks the window manager for no decorations at all.
x_session_draws_own_frame() {
    local flags decorations
    read -r flags decorations < <(xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null | tr -d ',' |
        awk '/ = / { print $3, $5 }')
    [ -n "$decorations" ] && (((flags & 0x2) && decorations == 0))
}

# Geometry of window $1 as "x y width height" in root coordinates, its own frame included.
x_session_outer_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# Geometry of window $1's contents (its menu bar and what lies below it) as "x y width height" in
# root coordinates: the client area, less the frame the window draws itself, if it draws one. A
# program scaled by QT_SCALE_FACTOR scales its frame too: set X_SESSION_DEVICE_RATIO to the factor.
x_session_geometry() {
    local x y w h left top right bottom scale=${X_SESSION_DEVICE_RATIO:-1}
    read -r x y w h < <(x_session_outer_geometry "$1")
    if x_session_draws_own_frame "$1"; then
        read -r left top right bottom <<<"$X_SESSION_OWN_FRAME_MARGINS"
        ((left *= scale, top *= scale, right *= scale, bottom *= scale))
        echo "$((x + left)) $((y + top)) $((w - left - right)) $((h - top - bottom))"
    else
        echo "$x $y $w $h"
    fi
}

# Geometry "x y width height" of the visible override-redirect window (a popup menu), if any.
x_session_popup_geometry() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ { print $1 }'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' &&
            xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            x_session_outer_geometry "$id"
            return 0
        fi
    done
    return 1
}

# Opens "Datei" on window $1 and prints the geometry of its popup, as x_session_popup_geometry.
x_session_open_datei_menu() {
    local x y w h i popup=""
    read -r x y w h < <(x_session_geometry "$1")
    # "Datei" is the first entry of the menu bar, at its left end.
    xdotool mousemove "$((x + 20))" "$((y + 8))" click 1
    for i in $(seq 50); do
        popup=$(x_session_popup_geometry) && break
        sleep 0.1
    done
    [ -n "$popup" ] || x_session_fail "the Datei menu did not open"
    echo "$popup"
}

# Opens "Datei" on window $1 and clicks its item $2 (0 "Einstellungen", 1 "Beenden").
x_session_choose_menu_item() {
    local window=$1 item=$2 x y w h popup
    popup=$(x_session_open_datei_menu "$window") || exit 1
    read -r x y w h <<<"$popup"
    # Two items of equal height: the first in the upper half, the second in the lower half.
    xdotool mousemove "$((x + w / 2))" "$((y + h * (1 + 2 * item) / 4))" click 1
}

# Opens "Extras" on window $1 (from "Datei", two menus to the right, past "Motor") and chooses
# the item whose underlined letter is $2 (g "Getriebediagramm", t "Telemetrie senden",
# f "Fahrt aufzeichnen...").
x_session_choose_extras_item() {
    local window=$1 letter=$2 i popup="" datei
    datei=$(x_session_open_datei_menu "$window") || exit 1
    xdotool key Right Right
    for i in $(seq 50); do
        popup=$(x_session_popup_geometry) && [ "$popup" != "$datei" ] && break
        popup=""
        sleep 0.1
    done
    [ -n "$popup" ] || x_session_fail "the Extras menu did not open"
    xdotool key "$letter"
}

# Waits up to $2 seconds for process $1 (a child of this shell) to end and sets
# X_SESSION_EXIT_CODE to its exit code; fails when it is still running then.
x_session_wait_for_exit() {
    local pid=$1 seconds=${2:-10} i
    for ((i = 0; i < seconds * 10; i++)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            X_SESSION_EXIT_CODE=0
            wait "$pid" || X_SESSION_EXIT_CODE=$?
            return 0
        fi
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    x_session_fail "process $pid did not end within $seconds s"
}
