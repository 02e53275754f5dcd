#!/usr/bin/env bash
# Memcheck over three load/unload rounds of the CLAP module in one process (and
# an unload without deinit, and three rounds that open and close the editor),
# through our own test host: any invalid access,
# use of uninitialised memory or leak fails the run.
#   tools/valgrind_clap_host.sh [build-dir | path/to/test_clap_host]   (default: build/test)
# The build must hold test_clap_host and the module (cmake --build <dir>
# --target test_clap_host). CTest runs it as the test clap_host_valgrind.
set -euo pipefail
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
arg=${1:-"$repo_root/build/test"}
if [ -f "$arg" ] && [ -x "$arg" ]; then
    host=$arg
else
    host="$arg/tests/clap/test_clap_host"
fi
[ -x "$host" ] || { echo "no test host at $host: build the test_clap_host target first"; exit 2; }
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 2; }

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# memcheck [extra options]: the rounds under memcheck, their output in $log.
memcheck() {
    valgrind --tool=memcheck --error-exitcode=3 "$@" --num-callers=40 \
        --leak-check=full --show-leak-kinds=definite,indirect,possible \
        --errors-for-leak-kinds=definite,indirect,possible \
        "$host" --gtest_filter='ClapLifecycle.ThreeLoadUnloadRoundsInOneProcess:ClapLifecycle.UnloadWithoutDeinitShutsDownAndReloadWorks:ClapGuiRounds.*' \
        >"$log" 2>&1
}
status=0
memcheck || status=$?
grep -E '^\[ *(OK|FAILED|PASSED) *\]|ERROR SUMMARY|definitely lost|indirectly lost|possibly lost' "$log" || true
if [ "$status" -ne 0 ]; then
    cat "$log"
    # Where each uninitialised value came from costs a fifth of the run's time: a clean run goes
    # without it, and a failed one runs again with it for the report.
    echo "valgrind: FAILED (exit $status); again, with the origins of uninitialised values:"
    memcheck --track-origins=yes || true
    cat "$log"
    echo "valgrind: FAILED (exit $status)"
    exit 1
fi
echo "valgrind: clean"
