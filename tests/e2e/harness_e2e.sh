#!/usr/bin/env bash
# What every end-to-end run relies on from x_session.sh:
#  1. a test that cannot run for want of a tool ends as skipped (exit code 77) on a developer's
#     machine and as failed under continuous integration, so that a missing tool never turns a
#     suite green there;
#  2. a run keeps its preferences and data in folders of its own, inside its work folder, and no
#     display server starts for a run that has not set them up.
#
#   tests/e2e/harness_e2e.sh
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
failures=0

# Runs x_session_require_tools with a tool no system has, in a shell whose CI is $1 ("-" for
# unset), and checks its exit code against $2.
check() {
    local ci=$1 expected=$2 status=0 ci_setting=(-u CI)
    [ "$ci" = - ] || ci_setting=(CI="$ci")
    env "${ci_setting[@]}" bash -c \
        'source "$1/x_session.sh"; x_session_require_tools zendrov-no-such-tool' \
        check "$here" >/dev/null 2>&1 || status=$?
    if [ "$status" -eq "$expected" ]; then
        echo "  CI=$ci: exit code $status"
    else
        echo "FAIL: CI=$ci: exit code $status, expected $expected" >&2
        failures=$((failures + 1))
    fi
}

check - 77
check false 77
check 0 77
check true 1
check 1 1

# 2. Folders of its own: HOME and the XDG folders inside the work folder, and none of them the
# developer's.
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
folders=$(env HOME=/home/developer XDG_CONFIG_HOME=/home/developer/.config \
    XDG_DATA_HOME=/home/developer/.local/share bash -c \
    'source "$1/x_session.sh"; x_session_private_folders "$2"
     echo "$HOME $XDG_CONFIG_HOME $XDG_DATA_HOME"' check "$here" "$workdir")
for folder in $folders; do
    if [[ "$folder" != "$workdir"/* ]] || [ ! -d "$folder" ]; then
        echo "FAIL: $folder is not a folder of the run's own" >&2
        failures=$((failures + 1))
    fi
done
echo "  folders of its own: $folders"
# A display server for a run without them is refused.
status=0
bash -c 'source "$1/x_session.sh"; x_session_start_xvfb; x_session_stop' check "$here" \
    >/dev/null 2>&1 || status=$?
if [ "$status" -ne 1 ]; then
    echo "FAIL: Xvfb started for a run without folders of its own (exit code $status)" >&2
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS: skips on a developer's machine, failures under CI; every run in folders of its own"
