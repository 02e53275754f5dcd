#!/usr/bin/env bash
# Fuzzes the file and reply readers with libFuzzer (AddressSanitizer and UndefinedBehaviorSanitizer),
# each target for the given number of seconds (default 12), one after the other, starting from
# the small valid files in tests/fuzz/seeds/<target>. Needs clang; without it the run is skipped.
#   tools/fuzz_readers.sh                        # as the test suite runs it
#   VT_FUZZ_SEED=0 tools/fuzz_readers.sh 600     # a long hunt with a random seed
#   tools/fuzz_readers.sh 60 settings_fuzz       # some targets only
#   tools/fuzz_readers.sh --share 1 2            # every second target from the second on (two runs side by side)
set -euo pipefail
source "$(dirname "$0")/common.sh"

share_index=0 share_count=1
if [ "${1:-}" = "--share" ]; then
    share_index=$2 share_count=$3
    shift 3
fi
seconds=${1:-12}
shift || true
all_targets=(midi_import_fuzz chop_rhythm_fuzz mpe_json_fuzz scala_import_fuzz tuning_file_fuzz lfo_preset_fuzz
             settings_fuzz saved_theme_fuzz http_head_fuzz web_bodies_fuzz scan_cache_fuzz synth_info_fuzz
             pattern_file_fuzz custom_chords_fuzz plugin_xml_fuzz)
if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for i in "${!all_targets[@]}"; do
        [ $((i % share_count)) -ne "$share_index" ] || targets+=("${all_targets[$i]}")
    done
fi
# A fixed seed by default, so the suite's short run explores the same inputs on every machine;
# a long hunt passes its own: VT_FUZZ_SEED=0 picks one at random.
seed=${VT_FUZZ_SEED:-1}
source "$repo_root/tools/fuzz_build.sh" "${targets[@]}"

# Nothing the fuzzed readers write reaches the real home.
isolate_home "$build/home-readers"
cd "$build"
for name in "${targets[@]}"; do
    # The fuzzer adds what it finds to its working corpus; the seeds in the repository stay as they are.
    work="$build/fuzz-corpus-$name"
    mkdir -p "$work"
    cp -n "$repo_root/tests/fuzz/seeds/$name"/* "$work"/ 2>/dev/null || true
    echo "== $name"
    log="$build/fuzz-$name.log"
    status=0
    "$build/tests/fuzz/$name" -seed="$seed" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
        -max_len=65536 -print_final_stats=1 "$work" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        tail -n 80 "$log"
        echo "$name found a fault (exit $status); the input is in $build"
        exit "$status"
    fi
    grep -E '^#[0-9]+ +DONE' "$log" || true
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" || true
done
