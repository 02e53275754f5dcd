#!/usr/bin/env bash
# Builds every fuzz target at once, then runs the state, media and reader fuzzing scripts side by
# side, each target for its usual time, as the test suite does. Each run lasts a fixed time, so side
# by side they end together instead of one after another; the readers' targets, the longest list,
# are shared between two runs, so no core idles while one run goes on alone. Each run's output
# follows once all are done; the first failing run decides the exit status.
#   tools/fuzz_all.sh                  # build and fuzz
#   tools/fuzz_all.sh --build-only     # build every fuzz target and stop (the test command's head start)
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$repo_root/tools/fuzz_build.sh" vt_fuzzers
[ "${1:-}" != "--build-only" ] || exit 0

export VT_FUZZ_PREBUILT=1
runs=("fuzz_state.sh" "fuzz_media.sh" "fuzz_readers.sh --share 0 2" "fuzz_readers.sh --share 1 2")
logs="$build/fuzz-logs"
mkdir -p "$logs"
pids=()
for i in "${!runs[@]}"; do
    read -r -a run <<<"${runs[$i]}"
    "$repo_root/tools/${run[0]}" "${run[@]:1}" >"$logs/run-$i.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!runs[@]}"; do
    run_status=0
    wait "${pids[$i]}" || run_status=$?
    echo "== ${runs[$i]}"
    cat "$logs/run-$i.log"
    if [ "$run_status" -ne 0 ] && [ "$status" -eq 0 ]; then
        echo "${runs[$i]} failed (exit $run_status)"
        status=$run_status
    fi
done
exit "$status"
