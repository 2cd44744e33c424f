#!/usr/bin/env bash
# A test that cannot run for want of a tool ends as skipped (exit code 77) on a developer's machine
# and as failed under continuous integration, whatever helper finds the tool missing, so that a
# missing tool never turns a suite green there.
#
#   tests/e2e/skips_e2e.sh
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

[ "$failures" -eq 0 ] || exit 1
echo "PASS: a missing tool is a skip on a developer's machine and a failure under CI"
