// Cost of the store edits that run once per mouse move (point drags) and of the
// heavier one-shot edits (chop bake, tuning a selection) on a sketch of
// realistic size.

#include "model/SketchStore.h"
#include "generators/ApplyTuning.h"
#include "generators/BuiltInTunings.h"

#include <benchmark/benchmark.h>

namespace
{
// Gives each note 33 pitch points at k / 32, both ends included, with values cycling through
// -0.75, -0.25, 0.25 and 0.75. Notes start half a beat apart but last a whole one, so neighbours
// overlap.
NoteData curvedNote (int i)
{
    NoteData n;
    n.nn = 48 + i % 24;
    n.start = i * 0.5;
    n.len = 1.0;
    for (int k = 0; k <= 32; ++k)
        n.PP.emplace_back (k / 32.0, 0.5 * ((k % 4) - 1.5));
    return n;
}

void fill (SketchStore& store, int count, std::vector<int>& ids)
{
    for (int i = 0; i < count; ++i)
        ids.push_back (store.insertNote (curvedNote (i)));
}

void BM_PitchPointDragStep (benchmark::State& state)
{
    SketchStore store;
    std::vector<int> ids;
    fill (store, static_cast<int> (state.range (0)), ids);
    const int id = ids[ids.size() / 2];
    double v = 0.0;
    for (auto _ : state)
    {
        // The value changes on every step, so no call repeats the last one. Point 16 already sits
        // at 16 / 32 = 0.5, so the drag alters its value and not its time.
        v = v > 2.0 ? 0.0 : v + 0.01;
        benchmark::DoNotOptimize (store.movePitchPoint (id, 16, 0.5, v));
    }
}
BENCHMARK (BM_PitchPointDragStep)->Arg (64)->Arg (512);

void BM_LaneDragStep (benchmark::State& state)
{
    SketchStore store;
    const int lane = store.addLane (11, {});
    store.editLane (lane, [] (CCLane& l) {
        for (int k = 0; k < 2048; ++k)
            l.CCP.emplace_back (k * 0.125, 0.5);
    });
    // With points 0.125 apart, these eight beats take in about 64 of the 2,048; the references are
    // looked up once and reused for every step.
    const auto refs = store.findLanePointsInRange (lane, 64.0, 72.0);
    double offset = 0.0;
    for (auto _ : state)
    {
        // Each step hands over the offset already applied as well as the new one, so offset has to
        // follow next: up by 0.0625 to 4.0625, then back to 0.
        const double next = offset > 4.0 ? 0.0 : offset + 0.0625;
        store.moveLanePointsWithNotes (lane, refs, offset, next);
        offset = next;
    }
}
BENCHMARK (BM_LaneDragStep);

void BM_ChopBake (benchmark::State& state)
{
    for (auto _ : state)
    {
        // Every iteration bakes a note newly put into an empty store, set up with the clock
        // stopped.
        state.PauseTiming();
        SketchStore store;
        auto n = curvedNote (0);
        n.len = 16.0;
        n.chopOn = true;
        for (int k = 0; k <= 256; ++k)
            n.Chop.CSlice.push_back (k / 256.0);
        const int id = store.insertNote (n);
        state.ResumeTiming();
        benchmark::DoNotOptimize (store.bakeChop (id));
    }
}
BENCHMARK (BM_ChopBake);

void BM_ApplyTuningSelection (benchmark::State& state)
{
    const auto tuning = getBuiltInTunings()[0];
    for (auto _ : state)
    {
        state.PauseTiming();
        SketchStore store;
        std::vector<int> ids;
        fill (store, 64, ids);
        const std::set<int> selection (ids.begin(), ids.end());
        state.ResumeTiming();
        applyTuning (store, selection, tuning, false, 0, 440.0);
    }
}
BENCHMARK (BM_ApplyTuningSelection)->Unit (benchmark::kMillisecond);
} // namespace
