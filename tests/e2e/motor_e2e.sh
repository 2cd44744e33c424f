#!/usr/bin/env bash
# Sound sets end to end, under a private Xvfb with openbox and a private $XDG_DATA_HOME: the
# built-in V12 written out by --motor-exportieren (which refuses to write over it a second time),
# given a name and badge of its own and copied under zendrov/motoren/, is chosen in the "Motor"
# menu and remembered in the preferences, never in the settings file; a set of its
# own with the badge "V8" (made by sox) puts "V8" on both dials when started with --motor; an
# unknown --motor NAME gives one German line on standard error and the remembered set. Exit code
# 77 when the X tools are missing.
#
#   tests/e2e/motor_e2e.sh path/to/zendrov     (E2E_SCREENSHOTS=dir keeps the screenshots)
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"
x_session_require_tools Xvfb openbox xdotool xwininfo xprop import convert compare sox

workdir=$(mktemp -d)
x_session_private_folders "$workdir"
shots=$workdir/shots
sets=$workdir/data/zendrov/motoren
mkdir -p "$shots" "$sets" "$workdir/config" "$workdir/run"
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    x_session_stop
    x_session_keep_screenshots "$shots"
    rm -rf "$workdir"
}
trap cleanup EXIT

# The template, written where the user would copy it from.
"$program" --motor-exportieren "$workdir/vorlage" >"$workdir/export.txt" ||
    x_session_fail "--motor-exportieren failed"
[ -s "$workdir/vorlage/Motor.ini" ] || x_session_fail "the template has no Motor.ini"
(($(find "$workdir/vorlage" -name '*.wav' | wc -l) == 15)) ||
    x_session_fail "the template does not hold the twelve loops and three effects"
# Run again over the template, as a user's set made from it would be: refused with one German
# line, and not one byte or time of a file changed.
(cd "$workdir/vorlage" && find . -type f -printf '%p %s %T@\n' | sort && cat ./*) >"$workdir/before.txt"
if "$program" --motor-exportieren "$workdir/vorlage" >"$workdir/again.txt" 2>"$workdir/again-errors.txt"; then
    x_session_fail "a second export into the same folder succeeded"
fi
(($(wc -l <"$workdir/again-errors.txt") == 1)) && grep -q '^zendrov: der Ordner .* ist nicht leer' "$workdir/again-errors.txt" ||
    x_session_fail "a second export: $(cat "$workdir/again-errors.txt")"
(cd "$workdir/vorlage" && find . -type f -printf '%p %s %T@\n' | sort && cat ./*) >"$workdir/after.txt"
cmp -s "$workdir/before.txt" "$workdir/after.txt" || x_session_fail "a second export changed the template"
# The template gets a name and badge of its own, so that what the menu and the dials show tells it
# from the built-in engine: "Auspuff T12" sorts first among the sets, "T12" is on both dials.
cp -r "$workdir/vorlage" "$sets/vorlage"
sed -i 's/^Name = .*/Name = Auspuff T12/; s/^Abzeichen = .*/Abzeichen = T12/' "$sets/vorlage/Motor.ini"

# A V8 of two loops made by sox (a 16-bit FLAC and a 24-bit WAV), and a set without any loop.
mkdir -p "$sets/v8" "$sets/kaputt"
sox -n -r 44100 -b 16 -c 1 "$sets/v8/leerlauf.flac" synth 0.3 square 60 vol 0.3
sox -n -r 48000 -b 24 -c 2 "$sets/v8/last.wav" synth 0.3 square 333.33 vol 0.3
printf 'Name = E2E V8\nAbzeichen = V8\nZylinder = 8\nTakte = 4\n%s\n%s\n' \
    'Schicht = leerlauf.flac, 900, Schub' 'Schicht = last.wav, 5000, Last' >"$sets/v8/Motor.ini"
printf 'Name = Kaputt\nZylinder = 8\nTakte = 4\n' >"$sets/kaputt/Motor.ini"

x_session_start_xvfb
x_session_start_window_manager

# Starts the program with the arguments given, its standard error in $workdir/stderr-$1.txt.
start_program() {
    local name=$1
    shift
    (cd "$workdir/run" && exec env ALSOFT_DRIVERS=null QT_QPA_PLATFORM=xcb \
        XDG_CONFIG_HOME="$workdir/config" XDG_DATA_HOME="$workdir/data" \
        "$program" "$@" 2>"$workdir/stderr-$name.txt") &
    program_pid=$!
    main=$(x_session_wait_for_window Zendrov 20) || x_session_fail "$name: no window titled Zendrov"
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
    sleep 1
}

quit_program() {
    local name=$1
    x_session_choose_menu_item "$main" 1
    x_session_wait_for_exit "$program_pid" 10
    program_pid=""
    [ "$X_SESSION_EXIT_CODE" -eq 0 ] || x_session_fail "$name: exit code $X_SESSION_EXIT_CODE"
}

# Both badges of the main window as one picture, $1.png.
badge_picture() {
    local x y w h outer_x outer_y left top
    read -r x y w h < <(x_session_geometry "$main")
    read -r outer_x outer_y _ _ < <(x_session_outer_geometry "$main")
    import -window "$main" "$shots/$1-window.png"
    left=$((x - outer_x))
    top=$((y - outer_y + h - 220))
    convert "$shots/$1-window.png" \( -clone 0 -crop "50x20+$((left + 90))+$((top + 65))" \) \
        \( -clone 0 -crop "50x20+$((left + 426))+$((top + 64))" \) -delete 0 +append +repage \
        "$shots/$1.png"
}

# The badges once the dials are drawn: on a busy machine (the sanitizer build beside other
# tests) the window can be mapped a good while before its first frame, so the picture is taken
# again until it shows more than one colour and two pictures half a second apart agree.
badges() {
    local tries colours
    badge_picture "$1"
    for ((tries = 0; tries < 20; tries++)); do
        sleep 0.5
        cp "$shots/$1.png" "$shots/$1-before.png"
        badge_picture "$1"
        colours=$(convert "$shots/$1.png" -format '%k' info:)
        if ((colours > 2)) && [ "$(differing_pixels "$1-before" "$1")" = 0 ]; then
            rm -f "$shots/$1-before.png"
            return 0
        fi
    done
    x_session_fail "$1: the dials did not settle within ten seconds"
}

differing_pixels() {
    compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1 || true
}

# 1. Choosing the template in the menu: "V12 (eingebaut)", then the sets by name ("Auspuff T12",
# "E2E V8" and the greyed "Kaputt"). One step down is the template only when the menu lists it
# by its own name: as "V12 (Vorlage)" it would come last, and the step would choose the V8.
start_program menu
badges builtin
x_session_open_datei_menu "$main" >/dev/null
xdotool key Right
sleep 0.5
import -window root "$shots/motor-menu.png"
xdotool key Down Return
sleep 1
grep -q '^ordner=vorlage$' "$workdir/config/zendrov/zendrov.conf" ||
    x_session_fail "choosing the template in the menu was not remembered: $(cat "$workdir/config/zendrov/zendrov.conf" 2>/dev/null)"
badges template
quit_program menu
changed=$(differing_pixels builtin template)
((changed > 100)) || x_session_fail "the template's badge T12 is not drawn (only $changed pixels differ from V12)"
! grep -q '^zendrov:' "$workdir/stderr-menu.txt" || x_session_fail "menu: $(cat "$workdir/stderr-menu.txt")"
[ ! -e "$workdir/run/Zendrov Settings.ini" ] || x_session_fail "the settings file was written"
echo "  the exported template is listed, chosen in the menu and remembered"

# 2. --motor with the V8: its badge on both dials, and the remembered choice stays the template.
start_program v8 --motor v8
badges v8
quit_program v8
! grep -q '^zendrov:' "$workdir/stderr-v8.txt" || x_session_fail "v8: $(cat "$workdir/stderr-v8.txt")"
changed=$(differing_pixels builtin v8)
((changed > 100)) || x_session_fail "the V8 badge is not drawn (only $changed pixels differ)"
grep -q '^ordner=vorlage$' "$workdir/config/zendrov/zendrov.conf" ||
    x_session_fail "--motor changed the remembered choice"
echo "  --motor v8 draws its badge ($changed pixels differ from V12)"

# 3. An unknown name: one German line, then the remembered template.
start_program unknown --motor gibt-es-nicht
badges unknown
quit_program unknown
grep '^zendrov:' "$workdir/stderr-unknown.txt" >"$workdir/lines-unknown.txt" || true
(($(wc -l <"$workdir/lines-unknown.txt") == 1)) &&
    grep -q 'gibt-es-nicht.*es gilt die gespeicherte Wahl' "$workdir/lines-unknown.txt" ||
    x_session_fail "unknown name: $(cat "$workdir/stderr-unknown.txt")"
# The remembered template draws its "T12" again, not the built-in "V12".
same=$(differing_pixels template unknown)
((same < 50)) || x_session_fail "an unknown name did not fall back to the template ($same pixels;" \
    "windows $(identify -format '%wx%h ' "$shots/template-window.png" "$shots/unknown-window.png"))"
echo "  --motor gibt-es-nicht: $(cat "$workdir/lines-unknown.txt")"
echo "PASS"
