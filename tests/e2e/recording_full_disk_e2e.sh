#!/usr/bin/env bash
# The drive recorder on a tiny full file system: a tmpfs of 8 KiB mounted for the test fills up
# within seconds; the "Fehler" box appears, every row in the file is whole and numbered without a
# gap from the first step recorded, and the program runs on at 60 steps a second. Needs the right
# to mount: root, or else a user namespace of its own, where the kernel allows one, in which the
# test runs again; exit code 77 (a failure under CI, see skip.sh) where neither is permitted or the
# X tools are missing.
# With --file-size-limit the program runs under a file size limit of 8 KiB (as ulimit -f sets it)
# with SIGXFSZ at its default action, and records into a plain folder: the same must hold, and
# nothing is mounted.
#
#   tests/e2e/recording_full_disk_e2e.sh path/to/zendrov [--file-size-limit]
#   (E2E_SCREENSHOTS=dir keeps the box's)
set -euo pipefail

program=$(realpath "$1")
size_limit=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"
# shellcheck source=telemetry_session.sh
source "$here/telemetry_session.sh"
x_session_require_tools Xvfb openbox xdotool xwininfo python3 mount umount prlimit

workdir=$(mktemp -d)
mkdir -p "$workdir/voll" "$workdir/home"
if [ "$size_limit" != --file-size-limit ] &&
    ! mount -t tmpfs -o size=8k tmpfs "$workdir/voll" 2>/dev/null; then
    rmdir "$workdir/voll" "$workdir/home" "$workdir"
    if [ -z "${ZENDROV_IN_OWN_NAMESPACE:-}" ] &&
        unshare --user --map-root-user --mount true 2>/dev/null; then
        exec env ZENDROV_IN_OWN_NAMESPACE=1 unshare --user --map-root-user --mount \
            bash "$0" "$@"
    fi
    e2e_skip "cannot mount a tmpfs here, not even in a user namespace of its own"
fi
cleanup() {
    x_session_stop
    x_session_keep_screenshots "$workdir"
    umount "$workdir/voll" 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT
x_session_private_folders "$workdir"

x_session_start_xvfb
x_session_start_window_manager

limit=()
if [ "$size_limit" = --file-size-limit ]; then
    # For the program alone; its standard error goes through a pipe, which no limit touches.
    limit=(prlimit --fsize=8192 --)
fi
(cd "$workdir" && exec env ALSOFT_DRIVERS=null ZENDROV_REPORT_STEPS=1 HOME="$workdir/home" \
    XDG_CONFIG_HOME="$workdir/home/.config" timeout 120 "${limit[@]}" "$program" \
    2> >(exec cat >"$workdir/stderr.txt")) &
program_pid=$!
X_SESSION_PIDS+=("$program_pid")
main=$(x_session_wait_for_window Zendrov 20) || x_session_fail "no window titled Zendrov"
sleep 0.5
telemetry_start_recording "$main" "$workdir/voll/fahrt.csv"
box=$(x_session_wait_for_window Fehler 30) || x_session_fail "no Fehler box on a full disk$(
    kill -0 "$program_pid" 2>/dev/null || echo "; the program has ended")"
sleep 0.3
if command -v import >/dev/null; then
    import -window root "$workdir/full-disk.png"
fi
echo "  Fehler box after $(wc -c <"$workdir/voll/fahrt.csv") bytes"

# The program runs on behind the box: steps a second over two seconds.
before=$(grep -c 'zendrov: step at' "$workdir/stderr.txt")
sleep 2
after=$(grep -c 'zendrov: step at' "$workdir/stderr.txt")
rate=$(((after - before) / 2))
echo "  $rate steps a second with the box open"
((rate >= 58 && rate <= 62)) || x_session_fail "$rate steps a second with the box open"
xdotool windowactivate --sync "$box" key Return
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || x_session_fail "the program ended"

python3 - "$workdir/voll/fahrt.csv" <<'PY' || x_session_fail "the rows up to the failure are not whole"
import csv, sys
with open(sys.argv[1], newline="") as f:
    text = f.read()
assert text.endswith("\r\n"), "the last row is not whole"
rows = list(csv.reader(text.splitlines()))
header, rows = rows[0], rows[1:]
assert len(header) == 10 and rows, "no header or no rows"
for row in rows:
    assert len(row) == 10, f"row {row}"
    float(row[0]), int(row[1]), int(row[2]), float(row[3])
numbers = [int(r[1]) for r in rows]
assert numbers == list(range(numbers[0], numbers[0] + len(numbers))), "a step is missing"
print(f"  {len(rows)} whole rows, steps {numbers[0]} to {numbers[-1]}")
PY

kill -TERM "$program_pid"
x_session_wait_for_exit "$program_pid" 20
[ "$X_SESSION_EXIT_CODE" -eq 0 ] || x_session_fail "exit code $X_SESSION_EXIT_CODE"
if [ -n "$size_limit" ]; then
    echo "PASS: the recorder under a file size limit"
else
    echo "PASS: the recorder on a full file system"
fi
