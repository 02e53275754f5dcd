#!/usr/bin/env bash
# Builds the suites that hold concurrency tests with ThreadSanitizer in a build
# folder of their own and runs them: the store's lock-free hand-over to the audio
# thread (note snapshots, lane sampling, last-sent values), the processor's
# audio/message hand-overs (slot automation during instrument unloads, preview
# and recording rings, destruction during a block), the MPE engine's reset
# request and the synthesiser's settings read by its render. Every suite must
# come out without a single race report.
#   tools/run_tsan_model.sh                   # build and run (arguments after it go to every suite)
#   tools/run_tsan_model.sh --build-only      # build the suites and stop (the test command's head start)
set -euo pipefail
source "$(dirname "$0")/common.sh"
build_only=0
if [ "${1:-}" = "--build-only" ]; then
    build_only=1
    shift
fi

build="$repo_root/build/tsan-model"
flags="-fsanitize=thread -fno-omit-frame-pointer"
# Line tables only: reports keep their files and lines at a fraction of full debug information.
optimise="-O2 -g1 -DNDEBUG"
# The framework's drawing, window, file format, plug-in hosting and device modules compile without
# the detector, unoptimised and without line tables: they are the larger part of the framework, and
# the hand-overs the suites check are ours. The modules with the threads, locks, atomics and message loop
# that our code synchronises through (core, events, data structures, audio basics) keep the
# detector, so it sees every hand-over they make.
plain_modules="juce_graphics;juce_gui_basics;juce_gui_extra;juce_audio_formats;juce_audio_processors"
plain_modules="$plain_modules;juce_audio_devices;juce_audio_utils"
# clang with the precompiled framework header when it is there, gcc otherwise. clang++ links
# its runtime's own operator new, which the tests' counting operator new replaces: the programs
# link in the C driver's mode, which leaves that part of the runtime out.
compilers=()
link_flags="-fsanitize=thread"
if [ -n "$clang_cxx" ] && [ -n "$clang_cc" ]; then
    compilers=(-DCMAKE_C_COMPILER="$clang_cc" -DCMAKE_CXX_COMPILER="$clang_cxx")
    link_flags="--driver-mode=gcc -fsanitize=thread -lstdc++ -lm"
fi
reset_cache_on_compiler_change "$build" "${clang_cxx:-c++}"
cmake -S "$repo_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compilers[@]}" \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimise" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$optimise" \
      -DVT_BUILD_BENCH=OFF -DVT_BUILD_FUZZERS=OFF \
      -DVT_FRAMEWORK_PLAIN_MODULES="$plain_modules" -DVT_FRAMEWORK_PLAIN_OPTIONS="-fno-sanitize=all -O0 -g0" \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="$link_flags" >/dev/null
suites=(test_model test_core test_playback test_instruments)
cmake --build "$build" --target "${suites[@]}" -j"$jobs" 2>&1 | show_build_progress "Building the race-detector suites"
[ "$build_only" = 0 ] || exit 0

# tools/tsan.supp names the framework's own races the detector may report (see there).
export TSAN_OPTIONS="halt_on_error=1 abort_on_error=0 exitcode=66 suppressions=$repo_root/tools/tsan.supp ${TSAN_OPTIONS:-}"
isolate_home "$build/home"
# ASLR with high entropy breaks TSan's shadow mapping on some kernels; run
# without it when setarch is available.
runner=()
if command -v setarch >/dev/null 2>&1 && setarch "$(uname -m)" -R true 2>/dev/null; then
    runner=(setarch "$(uname -m)" -R)
fi
# Single-threaded tests of sheer size teach the race detector nothing and only take its time:
# documents of tens of megabytes, long random sketches through the output engine, every loop at
# every block size played block by block on the test's own thread, 180 random walks of edits,
# exchanges and undos between linked instances on one thread, and every saved setting changed in
# turn. The hand-overs they pass through are run from two threads by the suites' own concurrency
# tests (link, recording, trigger and allocation tests among them), which stay.
skip="StateDocumentBounds.*:MpeEngineProperty.*:LoopWrap.TheWrapFallsOnItsOwnSampleInsideTheBlock"
skip="$skip:LoopWrap.TheSynthPlaysNothingOfANoteOnTheLoopEnd"
skip="$skip:LinkedNotesSequence.NoOrderOfEditsExchangesAndUndosDoublesLosesOrBringsBackANote"
skip="$skip:SavedStateChanges.EverySettingTheDocumentKeepsMovesTheFingerprint"
# Each suite runs in as many shards as there are cores, the shards of every suite side by side,
# as many at once as there are cores: under the detector a test keeps about one core busy, and
# one suite after another would leave the others idle. Each shard's output follows in order.
logs="$build/shard-logs"
rm -rf "$logs"
mkdir -p "$logs"
shards=()
for suite in "${suites[@]}"; do
    for ((index = 0; index < jobs; ++index)); do
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
            wait -n || true
        done
        shard="$suite.$index"
        shards+=("$shard")
        (
            status=0
            GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$index \
                "${runner[@]}" "$build/tests/$suite" --gtest_brief=1 --gtest_filter="-$skip" "$@" >"$logs/$shard.log" 2>&1 || status=$?
            echo "$status" >"$logs/$shard.status"
        ) &
    done
done
wait
status=0
for shard in "${shards[@]}"; do
    echo "== $shard (shard ${shard##*.} of $jobs)"
    cat "$logs/$shard.log"
    shard_status=$(cat "$logs/$shard.status" 2>/dev/null || echo 1)
    if [ "$shard_status" -ne 0 ] && [ "$status" -eq 0 ]; then
        echo "${shard%.*} failed (exit $shard_status)"
        status=$shard_status
    fi
done
exit "$status"
