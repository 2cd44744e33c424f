# How an end-to-end test says it cannot run here: sourced by x_session.sh and wayland_session.sh.
# On a developer's machine a missing tool or right skips the test (exit code 77, which CTest shows
# as skipped); under a continuous-integration run (CI set, and not "false" or "0") the same is a
# failure, since the install step must bring everything and a skip there would turn a suite green
# that never ran.

# Whether this is a continuous-integration run.
e2e_under_ci() {
    case "${CI:-}" in
    "" | false | 0) return 1 ;;
    *) return 0 ;;
    esac
}

# Ends the calling test: skipped with reason $*, or failed under continuous integration.
e2e_skip() {
    if e2e_under_ci; then
        echo "FAIL: $* (a skip is a failure when CI=$CI)" >&2
        exit 1
    fi
    echo "SKIP: $*"
    exit 77
}
