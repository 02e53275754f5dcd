// The status bar's chord and key text, rebuilt on every editor tick while playing: 10,000
// notes with 8-point pitch curves, the playhead in the middle. Target: at most 0.5 ms per call.
#include "pianoroll/panels/scales/ChordDetection.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
void chordAndKeyText (benchmark::State& state)
{
    std::vector<NoteData> notes;
    for (int i = 0; i < 10000; ++i)
    {
        NoteData n;
        n.nn = 36 + (i * 7) % 48;
        n.start = i * 0.25;
        n.len = 1.0 + (i % 5) * 0.5;
        for (int k = 0; k < 8; ++k)
            n.PP.emplace_back (k / 7.0, ((i + k) % 5) - 2.0);
        notes.push_back (n);
    }
    const double middle = 10000 * 0.25 / 2.0;
    for (auto _ : state)
        benchmark::DoNotOptimize (vt::roll::getChordAndKeyText (notes, middle));
}
BENCHMARK (chordAndKeyText)->Unit (benchmark::kMicrosecond);
} // namespace
