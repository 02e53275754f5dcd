// Note model costs: curve evaluation, publishing the playback copy, the audio
// side's pick-up, lane sampling, and the undo snapshot of a large sketch.
#include "model/ChopExpansion.h"
#include "model/CurveEvaluation.h"
#include "model/SketchStore.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <array>
#include <chrono>

namespace
{
// Everything about a note follows from its index, so each run measures the same data. Starts are
// 0.25 beat apart while lengths run from 0.5 to 1.25, so neighbours overlap. Note 10, for example,
// gets pitch 58, start 2.5 and length 1.0, and is chopped.
NoteData richNote (int i)
{
    NoteData n;
    n.nn = 48 + i % 36;
    n.start = i * 0.25;
    n.len = 0.5 + (i % 4) * 0.25;
    for (int p = 0; p < 8; ++p)
    {
        // Dividing by 7 puts the eight points on the whole range, from exactly 0 to exactly 1; the
        // values cycle through -1, 0 and 1.
        PitchPoint pt (p / 7.0, (p % 3) - 1.0);
        if (p % 2 == 1)
        {
            pt.hix = -0.03;
            pt.hox = 0.03;
            pt.hoy = 0.5;
        }
        n.PP.push_back (pt);
    }
    n.ensureDefaultPressureCurve();
    n.ensureDefaultSlideCurve();
    n.ensureDefaultPanCurve();
    if (i % 10 == 0)
    {
        n.chopOn = true;
        n.Chop.CSlice = { 0.0, 0.25, 0.5, 0.75, 1.0 };
    }
    return n;
}

// The notes go in through a single replaceNotes call. richNote sets no id, yet callers address
// notes as 1 upward or as getNextId() - 1, so they depend on the store's numbering.
void fillStore (SketchStore& store, int count)
{
    std::vector<NoteData> notes;
    notes.reserve (static_cast<std::size_t> (count));
    for (int i = 0; i < count; ++i)
        notes.push_back (richNote (i));
    store.replaceNotes (notes);
}

void BM_PitchCurve (benchmark::State& state)
{
    const NoteData n = richNote (1);
    double t = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (n.pitchOffsetAtFraction (t));
        // The check comes before the step, so each sweep ends with one evaluation just past the
        // end: the 74th is at about 1.0001, and then t returns to 0.
        t = t > 1.0 ? 0.0 : t + 0.0137;
    }
}
BENCHMARK (BM_PitchCurve);

void BM_ExpressionCurve (benchmark::State& state)
{
    std::vector<PitchPoint> curve;
    for (int p = 0; p < 32; ++p)
        curve.emplace_back (p / 31.0, (p % 5) / 4.0);
    double t = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (evaluateExpressionCurve (curve, t));
        t = t > 1.0 ? 0.0 : t + 0.0137;
    }
}
BENCHMARK (BM_ExpressionCurve);

/** One note edit on a sketch of N notes: includes building and publishing the
    playback copy (copy + chop expansion) for the audio side. */
void BM_PublishEdit (benchmark::State& state)
{
    SketchStore store;
    fillStore (store, static_cast<int> (state.range (0)));
    // Edits the note with the highest id. The pitch cycles through 40 to 79, so two successive
    // moves never ask for the same place.
    const int id = store.getNextId() - 1;
    int pitch = 0;
    for (auto _ : state)
        store.moveNote (id, 40 + (pitch++ % 40), 1.0);
    state.counters["notes"] = static_cast<double> (state.range (0));
}
BENCHMARK (BM_PublishEdit)->Arg (1000)->Arg (10000)->Unit (benchmark::kMillisecond);

/** The audio side's pick-up of a freshly published snapshot: constant time,
    independent of the sketch's size (only the pick-up is timed). */
void BM_AudioPickUp (benchmark::State& state)
{
    SketchStore store;
    fillStore (store, static_cast<int> (state.range (0)));
    const PlaybackSnapshot* snap = nullptr;
    int pitch = 0;
    for (auto _ : state)
    {
        store.moveNote (1, 40 + (pitch++ % 40), 1.0);
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (store.takeAudioSnapshot (snap));
        const auto t1 = std::chrono::steady_clock::now();
        // The edit that publishes a new snapshot stays outside t0 to t1; UseManualTime makes the
        // library report only the time handed over here.
        state.SetIterationTime (std::chrono::duration<double> (t1 - t0).count());
    }
}
// The iteration count is fixed because the timed part is tiny: left to itself, the library would
// repeat until enough manual time had added up, paying for an untimed edit on each pass.
BENCHMARK (BM_AudioPickUp)->Arg (1000)->Arg (10000)->Iterations (300)->UseManualTime();

void BM_AudioPickUpUnchanged (benchmark::State& state)
{
    SketchStore store;
    fillStore (store, 1000);
    const PlaybackSnapshot* snap = nullptr;
    // Takes up the state left by fillStore, so that the loop measures only calls with no edit in
    // between.
    store.takeAudioSnapshot (snap);
    for (auto _ : state)
        benchmark::DoNotOptimize (store.takeAudioSnapshot (snap));
}
BENCHMARK (BM_AudioPickUpUnchanged);

void BM_SampleLanes (benchmark::State& state)
{
    SketchStore store;
    std::vector<CCLane> lanes (16);
    for (int i = 0; i < 16; ++i)
    {
        auto& lane = lanes[static_cast<std::size_t> (i)];
        lane.id = i + 1;
        for (int p = 0; p < 1000; ++p)
            lane.CCP.emplace_back (p * 0.25, (p % 9) / 8.0);
    }
    store.setLanes (lanes);
    std::array<LaneSample, SketchStore::maxLaneSamples> out {};
    double beat = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (store.sampleLanesAt (beat, out));
        // The points of a lane end at beat 249.75, so a sweep in steps of 0.37 also samples once
        // past the last point, at about 250.12, before it wraps.
        beat = beat > 250.0 ? 0.0 : beat + 0.37;
    }
}
BENCHMARK (BM_SampleLanes);

void BM_ExpandChoppedNotes (benchmark::State& state)
{
    std::vector<NoteData> notes;
    for (int i = 0; i < 1000; ++i)
        notes.push_back (richNote (i));
    // Kept outside the loop so that its storage can be reused from pass to pass. Of the 1,000
    // source notes, 100 are chopped.
    std::vector<NoteData> out;
    for (auto _ : state)
    {
        getNotesForPlayback (notes, out);
        benchmark::DoNotOptimize (out.data());
    }
}
BENCHMARK (BM_ExpandChoppedNotes)->Unit (benchmark::kMicrosecond);

/** One undo push of a 10,000-note sketch after a one-note edit; reports the
    memory of the history (unchanged notes are shared between steps). */
void BM_UndoPush (benchmark::State& state)
{
    SketchStore store;
    fillStore (store, 10000);
    store.pushUndoSnapshot(); // the first step holds the whole sketch
    const std::size_t first = store.getHistoryBytes();
    int pitch = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Walks through ids 1 to 100. On its return to a note 100 steps later the pitch differs
        // (note 1 gets 40, then 60), so every push follows a real change.
        store.moveNote (1 + pitch % 100, 40 + pitch % 40, 1.0);
        ++pitch;
        state.ResumeTiming();
        store.pushUndoSnapshot();
    }
    const double mb = 1024.0 * 1024.0;
    const auto depth = static_cast<double> (store.getUndoDepth());
    state.counters["MB_first_step"] = static_cast<double> (first) / mb;
    // Spreads the growth since the first step over the later steps: a depth of 151 divides by 150.
    // The max keeps the divisor at 1 or more when only one step is held.
    state.counters["KB_per_later_step"] = (static_cast<double> (store.getHistoryBytes() - first) / 1024.0) / std::max (1.0, depth - 1.0);
    state.counters["MB_history"] = static_cast<double> (store.getHistoryBytes()) / mb;
}
// A fixed count gives each run the same number of pushes, so the memory counters can be compared
// between runs.
BENCHMARK (BM_UndoPush)->Unit (benchmark::kMillisecond)->Iterations (150);
} // namespace
