#!/usr/bin/env bash
# Fuzzes the state reader with libFuzzer (AddressSanitizer and UndefinedBehaviorSanitizer)
# for the given number of seconds (default 60), starting from the seed documents in
# tests/fuzz/corpus. Needs clang; without it the run is skipped.
#   tools/fuzz_state.sh           # one minute, as the test suite runs it
#   tools/fuzz_state.sh 3600      # a long run
set -euo pipefail
source "$(dirname "$0")/common.sh"

seconds=${1:-60}
# A fixed seed by default, so the suite's short run explores the same inputs on every machine;
# a long hunt passes its own: VT_FUZZ_SEED=0 picks one at random.
seed=${VT_FUZZ_SEED:-1}
source "$repo_root/tools/fuzz_build.sh" state_fuzz

# The fuzzer adds what it finds to its working corpus; the seeds in the repository stay as they are.
work="$build/fuzz-corpus"
mkdir -p "$work"
cp -n "$repo_root"/tests/fuzz/corpus/* "$work"/ 2>/dev/null || true
# Nothing the fuzzed readers write reaches the real home.
isolate_home "$build/home-state"
cd "$build"
"$build/tests/fuzz/state_fuzz" -seed="$seed" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
    -max_len=262144 -print_final_stats=1 "$work"
