# Helpers for running Zendrov under a private headless weston, on top of x_session.sh: sourced by
# the end-to-end test and by the measuring scripts. The compositor gets a runtime directory and a
# socket name of its own, so that parallel runs never meet; wayland_session_stop, run from the caller's EXIT trap, ends it.

# shellcheck source=skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/skip.sh"

WAYLAND_SESSION_PID=""
WAYLAND_SESSION_RUNTIME_DIR=""

# Ends the calling test as skipped (a failure under CI, see skip.sh) when Qt's Wayland platform
# plugin is missing.
wayland_session_require_qt_plugin() {
    if ! find /usr/lib -path '*qt6/plugins/platforms/libqwayland*' 2>/dev/null | grep -q .; then
        e2e_skip "Qt's Wayland plugin is not installed"
    fi
}

# Starts weston (60 Hz, 1024 x 768, pixman rendering so that screenshots show what was drawn) with
# the headless backend, or the backend in WAYLAND_SESSION_BACKEND, and any further options given;
# exports what a Qt program needs to use it. The desktop has no panel and a plain background, so
# that the programs' windows are all that changes on it.
wayland_session_start_weston() {
    local socket i
    x_session_require_private_folders
    WAYLAND_SESSION_RUNTIME_DIR=$(mktemp -d)
    chmod 700 "$WAYLAND_SESSION_RUNTIME_DIR"
    socket="zendrov-wayland-$$-$RANDOM"
    printf '[shell]\npanel-position=none\nbackground-color=0xff303030\n' \
        >"$WAYLAND_SESSION_RUNTIME_DIR/weston.ini"
    XDG_RUNTIME_DIR=$WAYLAND_SESSION_RUNTIME_DIR weston \
        --backend="${WAYLAND_SESSION_BACKEND:-headless-backend.so}" --socket="$socket" \
        --idle-time=0 --config="$WAYLAND_SESSION_RUNTIME_DIR/weston.ini" --use-pixman \
        --width=1024 --height=768 "$@" >"$WAYLAND_SESSION_RUNTIME_DIR/weston.log" 2>&1 &
    WAYLAND_SESSION_PID=$!
    for i in $(seq 100); do
        if [ -S "$WAYLAND_SESSION_RUNTIME_DIR/$socket" ]; then
            export XDG_RUNTIME_DIR=$WAYLAND_SESSION_RUNTIME_DIR WAYLAND_DISPLAY=$socket
            export QT_QPA_PLATFORM=wayland
            unset DISPLAY
            # weston draws its desktop while it starts; a program started now meets a quiet one.
            sleep 0.5
            return 0
        fi
        kill -0 "$WAYLAND_SESSION_PID" 2>/dev/null || break
        sleep 0.1
    done
    cat "$WAYLAND_SESSION_RUNTIME_DIR/weston.log" >&2 || true
    echo "FAIL: weston did not start within 10 s" >&2
    exit 1
}

wayland_session_stop() {
    if [ -n "$WAYLAND_SESSION_PID" ]; then
        kill "$WAYLAND_SESSION_PID" 2>/dev/null || true
        wait "$WAYLAND_SESSION_PID" 2>/dev/null || true
        WAYLAND_SESSION_PID=""
    fi
    if [ -n "$WAYLAND_SESSION_RUNTIME_DIR" ]; then
        rm -rf "$WAYLAND_SESSION_RUNTIME_DIR"
        WAYLAND_SESSION_RUNTIME_DIR=""
    fi
}

# Takes a screenshot of the whole output into $1 (needs weston's --debug).
wayland_session_screenshot() {
    local dir shot
    dir=$(mktemp -d)
    (cd "$dir" && weston-screenshooter >/dev/null 2>&1) || true
    shot=$(find "$dir" -name '*.png' | head -n 1)
    if [ -z "$shot" ]; then
        rm -rf "$dir"
        return 1
    fi
    mv "$shot" "$1"
    rm -rf "$dir"
}
