#!/usr/bin/env bash
# End-to-end run of the real program on Qt's Wayland platform, each time under a weston of its own
# (private runtime directory and socket name, --debug so that weston-screenshooter may shoot):
#  1. headless weston (60 Hz): the dashboard is drawn, and the window keeps committing frames
#     although nothing on it changes (the headless backend has no seat, so no window there is ever
#     active and the keyboard step never runs); SIGTERM ends the program with exit code 0;
#  2. weston with a seat (its X11 backend in a private Xvfb), where the window is activated as on
#     a desktop: the engine-speed read-out changes between screenshots taken a second apart;
#     SIGTERM ends the program with exit code 0.
# No run may leave a settings file behind. Exit code 77 when the tools are missing.
#
#   tests/e2e/wayland_e2e.sh path/to/zendrov     (E2E_SCREENSHOTS=dir keeps the screenshots)
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"
# shellcheck source=wayland_session.sh
source "$here/wayland_session.sh"

x_session_require_tools weston weston-screenshooter Xvfb convert compare
wayland_session_require_qt_plugin

workdir=$(mktemp -d)
x_session_private_folders "$workdir"
shots=$workdir/shots
mkdir -p "$shots"
cleanup() {
    wayland_session_stop
    x_session_stop
    x_session_keep_screenshots "$shots"
    rm -rf "$workdir"
}
trap cleanup EXIT

readonly surface_width=566 surface_height=220
readonly settings_file="Zendrov Settings.ini"
# A sanitized program: Qt's Wayland plugin loads the graphics driver and unloads it at exit; only
# the full unwinder traces what the driver keeps back to it, so that it is left alone as the
# system library's own. A program built without sanitizers ignores this.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0

# Starts the program in the working directory; sets program_pid (the `timeout` wrapper) and
# program_child (the program itself, which the signal goes to).
start_program() {
    (cd "$workdir" && exec env "$@" timeout 120 "$program" 2>>"$workdir/stderr.txt") &
    program_pid=$!
    local i
    program_child=""
    for i in $(seq 50); do
        program_child=$(pgrep -P "$program_pid" | head -n 1) && [ -n "$program_child" ] && break
        sleep 0.1
    done
    [ -n "$program_child" ] || x_session_fail "the program did not start"
}

end_with_sigterm() {
    kill -TERM "$program_child"
    x_session_wait_for_exit "$program_pid" 10
    if [ "$X_SESSION_EXIT_CODE" -ne 0 ]; then
        tail -n 30 "$workdir/stderr.txt" >&2 || true
        x_session_fail "exit code $X_SESSION_EXIT_CODE after SIGTERM"
    fi
    [ ! -e "$workdir/$settings_file" ] || x_session_fail "a settings file was written"
}

shoot() { wayland_session_screenshot "$shots/$1.png" || x_session_fail "no screenshot $1"; }

# Waits up to 20 s for the desktop to show the dashboard: many colours where the plain
# background had one.
wait_for_dashboard() {
    local i
    for i in $(seq 40); do
        sleep 0.5
        shoot "$1"
        [ "$(convert "$shots/$1.png" -format %k info:)" -gt 100 ] && return 0
    done
    x_session_fail "the dashboard is not drawn"
}

# "width height x y" of the box around every pixel that differs between shots $1 and $2; the
# width is 0 when none does.
changed_box() {
    compare -metric AE -fuzz 2% "$shots/$1.png" "$shots/$2.png" -compose src \
        -highlight-color white -lowlight-color black "$shots/diff.png" 2>/dev/null || true
    convert "$shots/diff.png" -threshold 50% -format '%@\n' info: | tr 'x+' '  '
}

# Commits of the main window's surface in the protocol log so far.
surface_commits() {
    sed -n 's/^\[[^]]*\] *-> wl_surface@\([0-9]*\)\.commit().*/\1/p' "$workdir/stderr.txt" |
        sort | uniq -c | sort -rn | awk 'NR == 1 { print $1 } END { if (NR == 0) print 0 }'
}

# --- 1. Headless weston ------------------------------------------------------------------------
echo "run 1: headless weston, no seat"
wayland_session_start_weston --debug
start_program ALSOFT_DRIVERS=null WAYLAND_DEBUG=1
wait_for_dashboard headless
before=$(surface_commits)
sleep 1
after=$(surface_commits)
echo "  $((after - before)) commits in one second"
# One frame per refresh is 60; a loaded test machine may lose some, a frozen window loses all.
[ $((after - before)) -ge 20 ] || x_session_fail "the window stopped committing frames"
end_with_sigterm
wayland_session_stop
: >"$workdir/stderr.txt"

# --- 2. Weston with a seat -----------------------------------------------------------------------
echo "run 2: weston with a seat, the read-out follows the engine"
x_session_start_xvfb
WAYLAND_SESSION_BACKEND=x11-backend.so wayland_session_start_weston --debug
start_program ALSOFT_DRIVERS=null
wait_for_dashboard first
sleep 0.5
changed=0
# The idle speed moves every few frames but may rest on one value for a while, and a window that
# is only now being activated redraws its title bar too; so take a few pairs of screenshots a
# second apart, until one shows a change that lies within one drawing surface.
for pair in $(seq 10); do
    shoot "readout-$pair-a"
    sleep 1
    shoot "readout-$pair-b"
    read -r w h x y < <(changed_box "readout-$pair-a" "readout-$pair-b")
    echo "  pair $pair: ${w}x${h} pixels at ${x},${y} changed"
    if [ "${w:-0}" -gt 0 ] && [ "$w" -le "$surface_width" ] && [ "$h" -le "$surface_height" ]; then
        changed=1
        break
    fi
done
[ "$changed" -eq 1 ] || x_session_fail "the dashboard did not change within ten seconds"
end_with_sigterm

echo "PASS: the shell end to end on Wayland"
