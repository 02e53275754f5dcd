#!/usr/bin/env bash
# Compares the spectrogram scan and the GIF decoder with the reference tools on the same
# files, in the same run:
#   scan: bench_scan on a three-minute stereo 44.1 kHz WAV against `sox in.wav -n spectrogram`
#   gif:  bench_gif on a 300-frame 640x360 animation against `convert anim.gif -coalesce null:`
# Prints both times and the ratio (reference / ours: above 1 means ours is faster).
# Usage: tools/bench_media.sh [build folder, default build/dev]
set -euo pipefail
source "$(dirname "$0")/common.sh"
build="${1:-$repo_root/build/dev}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target bench_scan bench_gif -j"$jobs" >/dev/null

seconds_of() { # runs a command three times, prints the best wall time in seconds
    local best=""
    for _ in 1 2 3; do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        best=$(echo "$start $end $best" | awk '{ t = $2 - $1; if ($3 == "" || t < $3) print t; else print $3 }')
    done
    echo "$best"
}
bench_seconds() { # the benchmark's best real time per iteration over three repetitions, in
                 # seconds: the same best-of-three the reference tool gets
    "$@" --benchmark_format=csv --benchmark_repetitions=3 2>/dev/null | awk -F, '/^"BM_/ && !/_(mean|median|stddev|cv)"/ {
        t = $3; u = $5; gsub(/"/, "", u);
        if (u == "ms") t /= 1000; else if (u == "us") t /= 1e6; else if (u == "ns") t /= 1e9;
        if (best == "" || t < best) best = t }
        END { print best }'
}
report() { # name ours reference
    echo "$1: ours $(printf '%.3f' "$2") s, reference $(printf '%.3f' "$3") s, ratio $(echo "$2 $3" | awk '{ printf "%.2f", $2 / $1 }')"
}

if command -v sox >/dev/null; then
    sox -n -r 44100 -c 2 -b 16 "$work/in.wav" synth 180 sine 220-880 sine 330-1320 vol 0.5
    ours=$(VT_SCAN_BENCH_FILE="$work/in.wav" bench_seconds "$build/bench/bench_scan")
    ref=$(seconds_of sox "$work/in.wav" -n spectrogram -o "$work/spectrogram.png")
    report "scan (3 min stereo WAV)" "$ours" "$ref"
else
    echo "scan: sox is not installed; skipped"
fi

if [ -x /usr/bin/convert ]; then
    # The benchmark's own animation, written out once so both read the same bytes.
    "$build/bench/bench_gif" --benchmark_min_time=0.001 >/dev/null 2>&1 || true
    python3 - "$work/anim.gif" <<'PY'
import sys
w, h = 640, 360
b = bytearray(b"GIF89a" + w.to_bytes(2, "little") + h.to_bytes(2, "little") + bytes([0xF7, 0, 0]))
for i in range(256):
    b += bytes([i, 255 - i, (i * 3) & 255])
def image(left, top, iw, ih, seed):
    global b
    b += bytes([0x21, 0xF9, 4, 0, 4, 0, 0, 0, 0x2C]) + left.to_bytes(2, "little") + top.to_bytes(2, "little")
    b += iw.to_bytes(2, "little") + ih.to_bytes(2, "little") + bytes([0, 8])
    data = bytearray(); acc = 0; bits = 0; since = 0
    def emit(code):
        nonlocal_state[0] |= code << nonlocal_state[1]; nonlocal_state[1] += 9
        while nonlocal_state[1] >= 8:
            data.append(nonlocal_state[0] & 255); nonlocal_state[0] >>= 8; nonlocal_state[1] -= 8
    nonlocal_state = [0, 0]
    emit(256)
    for i in range(iw * ih):
        if since == 254:
            emit(256); since = 0
        emit(((i % iw) // 8 + (i // iw) // 8 + seed) & 255); since += 1
    emit(257)
    if nonlocal_state[1] > 0:
        data.append(nonlocal_state[0] & 255)
    for p in range(0, len(data), 255):
        chunk = data[p:p + 255]
        b += bytes([len(chunk)]) + chunk
    b += bytes([0])
image(0, 0, 640, 360, 0)
for f in range(1, 300):
    image((f * 7) % 480, (f * 3) % 270, 160, 90, f)
b += bytes([0x3B])
open(sys.argv[1], "wb").write(b)
PY
    ours=$(VT_GIF_BENCH_FILE="$work/anim.gif" bench_seconds "$build/bench/bench_gif")
    ref=$(seconds_of /usr/bin/convert "$work/anim.gif" -coalesce null:)
    report "gif (300 frames 640x360)" "$ours" "$ref"
else
    echo "gif: ImageMagick is not installed; skipped"
fi
