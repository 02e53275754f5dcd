#!/usr/bin/env bash
# Fuzzes the state reader with libFuzzer (AddressSanitizer and UndefinedBehaviorSanitizer)
# for the given number of seconds (default 60), starting from the seed documents in
# tests/fuzz/corpus. Needs clang; without it the run is skipped.
#   tools/fuzz_state.sh           # one minute, as the test suite runs it
#   tools/fuzz_state.sh 3600      # a long run
set -euo pipefail
source "$(dirname "$0")/common.sh"

seconds=${1:-60}
cxx=$(command -v clang++ || command -v clang++-14 || true)
cc=$(command -v clang || command -v clang-14 || true)
if [ -z "$cxx" ] || [ -z "$cc" ]; then
    echo "fuzz_state: clang is not installed; skipped"
    exit 0
fi

build="$repo_root/build-fuzz"
sanitize="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$repo_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
    -DVT_BUILD_TESTS=ON -DVT_BUILD_BENCH=OFF -DVT_LOG_ASSERTIONS=OFF >/dev/null
cmake --build "$build" --target state_fuzz -j"$jobs" 2>&1 | { grep -vE '^\[[0-9]+/[0-9]+\] (Building|Linking)' || true; }

# The fuzzer adds what it finds to its working corpus; the seeds in the repository stay as they are.
work="$build/fuzz-corpus"
mkdir -p "$work"
cp -n "$repo_root"/tests/fuzz/corpus/* "$work"/ 2>/dev/null || true
export VELTRANCIO_APPDATA_DIR="$build/home/appdata"
export VELTRANCIO_DESKTOP_DIR="$build/home/desktop"
export VELTRANCIO_TEMP_DIR="$build/home/temp"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
cd "$build"
"$build/tests/fuzz/state_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
    -max_len=262144 -print_final_stats=1 "$work"
