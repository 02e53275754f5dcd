#!/usr/bin/env bash
# Builds the model tests with ThreadSanitizer in a build folder of their own and
# runs them: the store's lock-free hand-over to the audio thread (note
# snapshots, lane sampling, last-sent values) is exercised by a two-thread
# stress test that must come out without a single race report.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build="$repo_root/build/tsan-model"
flags="-fsanitize=thread -fno-omit-frame-pointer -g -O1"
cmake -S "$repo_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVT_BUILD_BENCH=OFF \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" --target test_model -j"$jobs" 2>&1 | { grep -vE '^\[[0-9]+/[0-9]+\] (Building|Linking)' || true; }

export TSAN_OPTIONS="halt_on_error=1 abort_on_error=0 exitcode=66 ${TSAN_OPTIONS:-}"
# ASLR with high entropy breaks TSan's shadow mapping on some kernels; run
# without it when setarch is available.
runner=()
if command -v setarch >/dev/null 2>&1 && setarch "$(uname -m)" -R true 2>/dev/null; then
    runner=(setarch "$(uname -m)" -R)
fi
"${runner[@]}" "$build/tests/test_model" --gtest_brief=1 "$@"
# Two instances linking and unlinking while both render on audio threads of their own.
cmake --build "$build" --target test_core -j"$jobs" 2>&1 | { grep -vE '^\[[0-9]+/[0-9]+\] (Building|Linking)' || true; }
"${runner[@]}" "$build/tests/test_core" --gtest_brief=1 --gtest_filter='LinkConcurrency.*:Link.*:LinkNotes.*:LinkSynth.*:InstanceRegistry.*'
