#!/usr/bin/env bash
# Fuzzes the GIF decoder and the sampler's file loading with libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer), each for the given number of seconds (default 60). Seeds are
# made here: small GIFs and WAV/AIFF/FLAC files written by sox when it is installed.
#   tools/fuzz_media.sh           # one minute each, as the test suite runs it
#   tools/fuzz_media.sh 3600      # a long run
set -euo pipefail
source "$(dirname "$0")/common.sh"

seconds=${1:-60}
# A fixed seed by default, so the suite's short run explores the same inputs on every machine;
# a long hunt passes its own: VT_FUZZ_SEED=0 picks one at random.
seed=${VT_FUZZ_SEED:-1}
source "$repo_root/tools/fuzz_build.sh" gif_fuzz sampler_load_fuzz

gif_corpus="$build/fuzz-corpus-gif"
audio_corpus="$build/fuzz-corpus-audio"
mkdir -p "$gif_corpus" "$audio_corpus"
if [ -x /usr/bin/convert ] && [ -z "$(ls -A "$gif_corpus")" ]; then
    /usr/bin/convert -size 8x6 xc:red -size 8x6 xc:blue -delay 5 -dispose Background -loop 0 "$gif_corpus/two.gif" || true
    /usr/bin/convert -size 12x7 gradient:red-green -interlace GIF "$gif_corpus/interlaced.gif" || true
fi
if command -v sox >/dev/null && [ -z "$(ls -A "$audio_corpus")" ]; then
    sox -n -r 8000 -c 1 -b 16 "$audio_corpus/mono.wav" synth 0.02 sine 440
    sox -n -r 11025 -c 2 -b 24 "$audio_corpus/stereo.aiff" synth 0.02 sine 300
    sox -n -r 8000 -c 1 "$audio_corpus/tone.flac" synth 0.02 sine 500
    sox -n -r 8000 -c 3 -b 8 "$audio_corpus/three.wav" synth 0.01 noise
    # A take cut short: its header still claims the whole tone.
    head -c 200 "$audio_corpus/mono.wav" >"$audio_corpus/cut-short.wav"
fi

isolate_home "$build/home-media"
cd "$build"
# The two targets fuzz side by side: each runs for its fixed time, so together they take one
# target's time instead of two. Each one's output follows in order once both are done.
pids=() names=()
for target in gif_fuzz:"$gif_corpus" sampler_load_fuzz:"$audio_corpus"; do
    name=${target%%:*}
    corpus=${target#*:}
    "$build/tests/fuzz/$name" -seed="$seed" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
        -max_len=65536 -print_final_stats=1 "$corpus" >"$build/fuzz-$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
done
status=0
for i in "${!pids[@]}"; do
    run_status=0
    wait "${pids[$i]}" || run_status=$?
    echo "== ${names[$i]}"
    tail -n 12 "$build/fuzz-${names[$i]}.log"
    if [ "$run_status" -ne 0 ]; then
        echo "${names[$i]} found a fault (exit $run_status); the input is in $build"
        [ "$status" -ne 0 ] || status=$run_status
    fi
done
exit "$status"
