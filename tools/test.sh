#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# unit and integration tests (CTest: GoogleTest binaries, our CLAP test host,
# the exported-symbol check and qtractor's plug-in scanner), the thread
# sanitizer run of the model tests and short fuzzing runs (side by side) of the state, media
# and file readers. The thread sanitizer and fuzz builds compile while CTest runs.
# The include check of the library layers runs first.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$repo_root/tools/install-deps.sh"
# What the checkout holds beyond its last commit before the run: the run must add or change nothing.
clone_before=$(clone_files_state)
# Every include must point down the library layers; this fails in seconds, before any build.
python3 "$repo_root/tools/check_layers.py"

build="$repo_root/build/test"
# The suite's build is optimised as a release is but carries no debug information: that is a
# third of every unit's compile time, and the suite reads no debugger's tables. clang compiles it
# when it is there (with the precompiled framework header; gcc otherwise). The fuzz targets are
# left to the sanitized fuzz build below.
compilers=()
if [ -n "$clang_cxx" ] && [ -n "$clang_cc" ]; then
    compilers=(-DCMAKE_C_COMPILER="$clang_cc" -DCMAKE_CXX_COMPILER="$clang_cxx")
fi
reset_cache_on_compiler_change "$build" "${clang_cxx:-c++}"
cmake -S "$repo_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compilers[@]}" -DVT_BUILD_FUZZERS=OFF \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" >/dev/null
# A line every tenth of the build says how far it is; warnings and errors stay, a failed build
# stops here, and a build with nothing to do says nothing.
cmake --build "$build" -j"$jobs" 2>&1 | show_build_progress "Building the test suite"

# The race-detector and fuzz builds compile while CTest runs, one after the other, at the lowest
# priority: they take only the cycles the tests leave idle (waiting on windows and the display, on
# real-time paced playback, on the child processes they start), so no test gets less time, and
# what is left when CTest ends compiles after it. Their output follows CTest's; a failed build
# fails the run there. They run in a process group of their own (job control on while they
# start), which ends with this script; not in a session of their own, where the scheduler would
# weigh them as much as CTest.
sanitizer_log="$build/sanitizer-builds.log"
set -m
nice -n 19 bash -c '"$1/tools/run_tsan_model.sh" --build-only && "$1/tools/fuzz_all.sh" --build-only' \
    _ "$repo_root" >"$sanitizer_log" 2>&1 &
sanitizer_builds=$!
set +m
trap 'kill -- -"$sanitizer_builds" 2>/dev/null || true' EXIT

# The suite runs in a home of its own inside the build folder, and must leave that home as empty
# as it found it: a test that reads or writes the user's real home fails the run here, instead of
# passing only on machines where an earlier run or the user made what it needs.
(
isolate_home "$build/home"
# One virtual display for the whole run: GUI tests then never start and stop X servers
# of their own that other test processes (which fall back to display :0) could reach.
# -noreset: by default the server resets whenever its last client leaves, and a test whose
# connection arrives during that reset dies of SIGPIPE.
run_x=()
if [ -z "${DISPLAY:-}" ]; then
    run_x=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset")
fi
"${run_x[@]}" ctest --test-dir "$build" -j"$jobs" --output-on-failure --timeout 600
leftovers=$(home_leftovers)
if [ -n "$leftovers" ]; then
    echo "The tests wrote into the home folder ($HOME), which must stay empty:"
    echo "$leftovers"
    exit 1
fi
)

echo "== race-detector and fuzz builds"
sanitizer_status=0
wait "$sanitizer_builds" || sanitizer_status=$?
trap - EXIT
cat "$sanitizer_log"
if [ "$sanitizer_status" -ne 0 ]; then
    echo "The race-detector or fuzz build failed (exit $sanitizer_status)"
    exit "$sanitizer_status"
fi
echo "== run_tsan_model.sh"
"$repo_root/tools/run_tsan_model.sh"
echo "== fuzz_all.sh"
"$repo_root/tools/fuzz_all.sh"

clone_after=$(clone_files_state)
if [ "$clone_before" != "$clone_after" ]; then
    echo "The test run changed files of the checkout (build folders aside), which it must leave as it found them:"
    diff <(echo "$clone_before") <(echo "$clone_after") | sed -n 's/^[<>] [^ ]* //p' | sort -u
    exit 1
fi
