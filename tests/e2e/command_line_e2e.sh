#!/usr/bin/env bash
# End-to-end run of the real program's command line and settings location, under a private Xvfb
# with openbox:
#  1. a table of command lines: what is printed, the exit code, and for the ones that start the
#     program, that it starts as usual: a window titled "Zendrov" on this display, its menu bar
#     not mirrored ("Datei" at the left end ends it through "Beenden" with exit code 0);
#  2. no Qt platform can be opened: one line on stderr, exit code 0, no abort;
#  3. the settings file: started by the desktop entry's command line it is written to and read
#     from $XDG_CONFIG_HOME/zendrov/, started from a terminal it is in the working directory.
# Exit code 77 when the X tools are missing.
#
#   tests/e2e/command_line_e2e.sh path/to/zendrov VERSION path/to/zendrov.desktop
set -euo pipefail

program=$(realpath "$1")
version=$2
desktop_entry=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"
x_session_require_tools Xvfb openbox xdotool xwininfo xprop

workdir=$(mktemp -d)
x_session_private_folders "$workdir"
trap 'x_session_stop; rm -rf "$workdir"' EXIT
readonly settings_file="Zendrov Settings.ini"

x_session_start_xvfb
x_session_start_window_manager

# Starts the program in folder $1 with the arguments after it; sets program_pid. Standard output
# and error go to $workdir/out.txt and $workdir/err.txt.
start_in() {
    local folder=$1
    shift
    mkdir -p "$folder"
    (cd "$folder" && exec env ALSOFT_DRIVERS=null timeout 120 "$@" \
        >"$workdir/out.txt" 2>"$workdir/err.txt") &
    program_pid=$!
    X_SESSION_PIDS+=("$program_pid")
}

# Waits for the main window and ends the program through "Datei" > "Beenden", which is found
# only when the menu bar is not mirrored.
expect_started_and_quit() {
    local main
    main=$(x_session_wait_for_window Zendrov 30) ||
        { cat "$workdir/err.txt" >&2; x_session_fail "no window titled Zendrov"; }
    sleep 0.5
    x_session_choose_menu_item "$main" 1
    x_session_wait_for_exit "$program_pid" 20
    [ "$X_SESSION_EXIT_CODE" -eq 0 ] || x_session_fail "exit code $X_SESSION_EXIT_CODE"
}

ignored_lines() { grep -c '^zendrov: unbekanntes Argument „.*“ wird ignoriert$' "$workdir/err.txt" || true; }

# --- 1. Command lines ------------------------------------------------------------------------
# name | arguments (one word each, separated by spaces) | what happens | ignored arguments named
cases=(
    "no argument||starts|"
    "help|--help|usage|"
    "version|--version|version|"
    "unknown option|--schnell|starts|--schnell"
    "Qt mirrors the layout|-reverse|starts|-reverse"
    "Qt sets the window title|-qwindowtitle Anders|starts|-qwindowtitle Anders"
    "Qt opens another display|-display :97|starts|-display :97"
    "bare word|Motor|starts|Motor"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name arguments outcome named <<<"$case"
    echo "command line: $name"
    read -r -a words <<<"$arguments"
    start_in "$workdir/cwd" "$program" "${words[@]}"
    case "$outcome" in
        usage | version)
            x_session_wait_for_exit "$program_pid" 20
            [ "$X_SESSION_EXIT_CODE" -eq 0 ] || x_session_fail "$name: exit code $X_SESSION_EXIT_CODE"
            [ ! -s "$workdir/err.txt" ] || x_session_fail "$name: printed on stderr"
            if [ "$outcome" = usage ]; then
                head -n 1 "$workdir/out.txt" | grep -q '^Aufruf: zendrov' ||
                    x_session_fail "$name: no usage text"
            else
                [ "$(cat "$workdir/out.txt")" = "Zendrov $version" ] ||
                    x_session_fail "$name: printed '$(cat "$workdir/out.txt")'"
            fi
            ;;
        starts)
            expect_started_and_quit
            if xdotool search --name '^Anders$' >/dev/null 2>&1; then
                x_session_fail "$name: a window took the title from the command line"
            fi
            ;;
    esac
    read -r -a expected <<<"$named"
    [ "$(ignored_lines)" -eq "${#expected[@]}" ] ||
        { cat "$workdir/err.txt" >&2; x_session_fail "$name: not one line per ignored argument"; }
    for word in "${expected[@]}"; do
        grep -qF "„${word}“" "$workdir/err.txt" || x_session_fail "$name: $word not named"
    done
done

# --- 2. No Qt platform -----------------------------------------------------------------------
for platform in "WAYLAND_DISPLAY=zendrov-no-such-socket" "QT_QPA_PLATFORM=no-such-plugin"; do
    echo "no platform: $platform"
    runtime=$(mktemp -d)
    status=0
    (cd "$workdir" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        XDG_RUNTIME_DIR="$runtime" "$platform" timeout 20 "$program" \
        2>"$workdir/err.txt") || status=$?
    rm -rf "$runtime"
    [ "$status" -eq 0 ] || x_session_fail "$platform: exit code $status"
    [ "$(wc -l <"$workdir/err.txt")" -eq 1 ] && grep -q 'kein Fenstersystem' "$workdir/err.txt" ||
        { cat "$workdir/err.txt" >&2; x_session_fail "$platform: not one clear line on stderr"; }
done

# --- 3. Settings location --------------------------------------------------------------------
home=$workdir/home
config=$workdir/config
export HOME=$home XDG_CONFIG_HOME=$config

# Opens "Einstellungen", clicks "Speichern" and ends the program.
save_settings_and_quit() {
    local main settings x y w h
    main=$(x_session_wait_for_window Zendrov 30) || x_session_fail "no window titled Zendrov"
    sleep 0.5
    x_session_choose_menu_item "$main" 0
    settings=$(x_session_wait_for_window Einstellungen 10) || x_session_fail "no settings window"
    sleep 0.5
    read -r x y w h < <(x_session_geometry "$settings")
    xdotool mousemove "$((x + 140))" "$((y + 287))" click 1  # "Speichern"
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^Einstellungen$' >/dev/null 2>&1 || break
        sleep 0.1
    done
    x_session_choose_menu_item "$main" 1
    x_session_wait_for_exit "$program_pid" 20
    [ "$X_SESSION_EXIT_CODE" -eq 0 ] || x_session_fail "exit code $X_SESSION_EXIT_CODE"
}

# The desktop entry's command with this build's program in place of the installed one.
read -r -a desktop_command <<<"$(sed -n 's/^Exec=//p' "$desktop_entry")"
[ "${desktop_command[0]}" = zendrov ] || x_session_fail "the desktop entry runs ${desktop_command[0]}"
desktop_command[0]=$program

echo "settings: started as the desktop entry says, the file is in the configuration folder"
start_in "$home" "${desktop_command[@]}"
save_settings_and_quit
[ -f "$config/zendrov/$settings_file" ] || x_session_fail "no settings file in $config/zendrov"
[ ! -e "$home/$settings_file" ] || x_session_fail "a settings file in the working directory"

# The dialog is filled from the file, so a second save writes back what was read.
printf 'G1 = 2.5\r\nLautstaerke = 30\r\n' >"$config/zendrov/$settings_file"
start_in "$home" "${desktop_command[@]}"
save_settings_and_quit
grep -q '^G1 = 2.500000' "$config/zendrov/$settings_file" &&
    grep -q '^Lautstaerke = 30' "$config/zendrov/$settings_file" ||
    x_session_fail "the configuration folder's settings were not read"
[ ! -e "$home/$settings_file" ] || x_session_fail "a settings file in the working directory"

echo "settings: started from a terminal, the file is in the working directory"
cp "$config/zendrov/$settings_file" "$workdir/before.ini"
start_in "$workdir/terminal" "$program"
save_settings_and_quit
[ -f "$workdir/terminal/$settings_file" ] || x_session_fail "no settings file in the working directory"
cmp -s "$workdir/before.ini" "$config/zendrov/$settings_file" ||
    x_session_fail "the terminal start changed the configuration folder's file"
grep -q '^G1 = 3.000000' "$workdir/terminal/$settings_file" ||
    x_session_fail "the terminal start read another settings file"

echo "PASS: command line and settings location end to end"
