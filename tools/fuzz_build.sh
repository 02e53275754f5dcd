# Sourced by the fuzzing scripts: one clang build with AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer's coverage, shared by every fuzzer so the framework is compiled once for all.
# Sets `build` and builds the fuzz targets given as arguments (nothing when VT_FUZZ_PREBUILT=1: the
# caller built them all); exits 0 without clang.
if [ -z "$clang_cxx" ] || [ -z "$clang_cc" ]; then
    echo "$(basename "$0"): clang is not installed; skipped"
    exit 0
fi

build="$repo_root/build/fuzz"
# Undefined-behaviour checks skip the framework's sources (see the list): fuzzing checks our code.
sanitize="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
sanitize="$sanitize -fsanitize-ignorelist=$repo_root/tests/fuzz/framework_ignorelist.txt"
# The framework's drawing, window, plug-in hosting and device modules, the larger part of it,
# compile without the sanitizers and the fuzzer's coverage, unoptimised (in a fifth of the time): the
# fuzzed readers parse little with them (a plug-in description, for one, reads its attributes
# through core's XML). The modules our readers parse with (core with its XML, JSON and streams,
# data structures, audio basics and the audio file formats) keep both, so the fuzzer is steered
# through their parsers too and a length our code gets wrong is caught where they use it.
plain_modules="juce_graphics;juce_gui_basics;juce_gui_extra;juce_audio_processors;juce_audio_devices"
plain_modules="$plain_modules;juce_audio_utils"
if [ "${VT_FUZZ_PREBUILT:-0}" != 1 ]; then
    cmake -S "$repo_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER="$clang_cc" -DCMAKE_CXX_COMPILER="$clang_cxx" \
        -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
        -DVT_FRAMEWORK_PLAIN_MODULES="$plain_modules" -DVT_FRAMEWORK_PLAIN_OPTIONS="-fno-sanitize=all -O0 -g0" \
        -DVT_BUILD_TESTS=ON -DVT_BUILD_BENCH=OFF -DVT_BUILD_FUZZERS=ON -DVT_LOG_ASSERTIONS=OFF >/dev/null
    cmake --build "$build" --target "$@" -j"$jobs" 2>&1 | show_build_progress "Building the fuzz targets"
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
