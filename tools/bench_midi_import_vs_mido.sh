#!/usr/bin/env bash
# Times the MIDI import on a 1 MB, 10,000-note type-1 file against python3-mido reading the
# same file, and prints both and the ratio (target: ours at least 5x faster).
# Usage: tools/bench_midi_import_vs_mido.sh [build dir]   (default build/dev)
set -euo pipefail
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo_root/build/dev}
bench=$build/bench/bench_files
[ -x "$bench" ] || { echo "build bench_files first: cmake --build $build --target bench_files" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
midi=$work/large.mid

# The file: a tempo track and four tracks of 2,500 notes with bends and controllers between them.
/usr/bin/python3 - "$midi" <<'PY'
import random, sys, mido
random.seed(7)
mid = mido.MidiFile(type=1, ticks_per_beat=480)
tempo = mido.MidiTrack()
for i in range(64):
    tempo.append(mido.MetaMessage("set_tempo", tempo=400000 + i * 1000, time=0 if i == 0 else 4 * 480))
mid.tracks.append(tempo)
for t in range(4):
    track = mido.MidiTrack()
    for n in range(2500):
        ch, key = n % 15 + 1, random.randint(36, 83)
        track.append(mido.Message("note_on", channel=ch, note=key, velocity=random.randint(1, 127), time=120))
        for s in range(16):
            track.append(mido.Message("pitchwheel", channel=ch, pitch=random.randint(-8192, 8191), time=10))
            track.append(mido.Message("control_change", channel=ch, control=74, value=random.randint(0, 127), time=0))
        track.append(mido.Message("note_off", channel=ch, note=key, velocity=64, time=20))
    mid.tracks.append(track)
mid.save(sys.argv[1])
PY

mido_ms=$(/usr/bin/python3 - "$midi" <<'PY'
import sys, time, mido
runs, best = 5, float("inf")
for _ in range(runs):
    t = time.perf_counter()
    mid = mido.MidiFile(sys.argv[1])
    notes = sum(1 for tr in mid.tracks for m in tr if m.type == "note_on" and m.velocity > 0)
    best = min(best, time.perf_counter() - t)
print("%.3f" % (best * 1000))
PY
)

ours_ms=$(VT_BENCH_MIDI_FILE=$midi "$bench" --benchmark_filter=BM_ImportMidiFile --benchmark_format=json 2>/dev/null |
    /usr/bin/python3 -c 'import json,sys; b=json.load(sys.stdin)["benchmarks"][0]; print("%.3f" % b["real_time"])')

size=$(stat -c %s "$midi")
echo "file: $size bytes, 10000 notes"
echo "ours:  $ours_ms ms"
echo "mido:  $mido_ms ms (best of 5)"
/usr/bin/python3 -c "print('ratio: %.1fx faster' % ($mido_ms / $ours_ms))"
