// Two transforms on large inputs: one Simplify preview step over 20 selected notes with
// 400-point pitch curves (reduce each from its saved curve, write, re-sync), and joining
// 1,000 notes of 8 pitch points each into one (the undo snapshot, the store change and the
// re-sync included). Targets: under 8 ms and under 50 ms.
#include "RollBenchFixture.h"
#include "pianoroll/PianoRollEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using vt::bench::BenchRoll;

void BM_SimplifyPreviewTwentyNotesOf400Points (benchmark::State& state)
{
    BenchRoll r;
    std::vector<NoteData> notes;
    for (int k = 0; k < 20; ++k)
    {
        NoteData n;
        n.nn = 48 + k;
        n.start = k * 2.0;
        n.len = 4.0;
        for (int i = 0; i < 400; ++i)
        {
            const double t = i / 399.0;
            n.PP.emplace_back (t, 2.0 * std::sin (t * (7.0 + k)) + 0.3 * std::sin (t * 61.0));
        }
        notes.push_back (std::move (n));
    }
    r.fill (notes);
    r.selectAll();
    r.roll.showSimplifyNotesDialog();
    auto preview = r.roll.simplifyDialog->onPreview;
    int count = 10;
    for (auto _ : state)
    {
        preview (count);
        count = count == 10 ? 40 : 10; // a slider moving back and forth
    }
    state.counters["notes"] = 20;
}

void BM_JoinThousandNotesOfEightPoints (benchmark::State& state)
{
    BenchRoll r;
    std::vector<NoteData> notes;
    for (int k = 0; k < 1000; ++k)
    {
        NoteData n;
        n.nn = 48 + (k * 7) % 24;
        n.start = k * 0.5;
        n.len = 0.75;
        for (int i = 0; i < 8; ++i)
            n.PP.emplace_back (i / 7.0, 0.5 * std::sin (i + k));
        notes.push_back (std::move (n));
    }
    r.fill (notes);
    r.selectAll();
    for (auto _ : state)
    {
        r.roll.joinSelectedNotes();
        state.PauseTiming();
        r.fill (notes);
        r.selectAll();
        state.ResumeTiming();
    }
    state.counters["notes"] = 1000;
}
} // namespace

BENCHMARK (BM_SimplifyPreviewTwentyNotesOf400Points)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_JoinThousandNotesOfEightPoints)->Unit (benchmark::kMillisecond);
