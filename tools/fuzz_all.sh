#!/usr/bin/env bash
# Builds every fuzz target at once, then runs the state, media and reader fuzzing scripts side by
# side, each for its usual time, as the test suite does. Each run lasts a fixed time, so side by
# side they end together instead of one after another. Each script's output follows once all are
# done; the first failing script decides the exit status.
#   tools/fuzz_all.sh                  # build and fuzz
#   tools/fuzz_all.sh --build-only     # build every fuzz target and stop (the test command's head start)
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$repo_root/tools/fuzz_build.sh" vt_fuzzers
[ "${1:-}" != "--build-only" ] || exit 0

export VT_FUZZ_PREBUILT=1
scripts=(fuzz_state.sh fuzz_media.sh fuzz_readers.sh)
logs="$build/fuzz-logs"
mkdir -p "$logs"
pids=()
for script in "${scripts[@]}"; do
    "$repo_root/tools/$script" >"$logs/$script.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!scripts[@]}"; do
    script_status=0
    wait "${pids[$i]}" || script_status=$?
    echo "== ${scripts[$i]}"
    cat "$logs/${scripts[$i]}.log"
    if [ "$script_status" -ne 0 ] && [ "$status" -eq 0 ]; then
        echo "${scripts[$i]} failed (exit $script_status)"
        status=$script_status
    fi
done
exit "$status"
