// Cost of one 512-sample block (48 kHz, 120 bpm) of the MPE output engine,
// as a share of the block's 10.67 ms budget ("budget_pct").
//
// BM_MpeEngine_Sketch: the sketch grows with the note count at a constant
// density (4 curved notes per beat) while playback loops over 16 beats, so the
// notes per block stay the same: the cost should not grow with the sketch.
// BM_MpeEngine_DenseLoop: every note lies inside the 16-beat loop, so the
// notes per block grow with the count (channel stealing included).
// BM_MpeEngine_ListChangedEveryBlock: the cost of re-indexing a changed list
// on the rendering thread (a list that comes without a lookup, as trigger
// copies do). BM_MpeEngine_SnapshotChangedEveryBlock: the same change arriving
// as the store hands it over, with the lookup built off the rendering thread.
#include "playback/MpeOutputEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
constexpr int blockSamples = 512;
constexpr double sampleRate = 48000.0;
constexpr double bpm = 120.0;
constexpr double blockBeats = blockSamples / sampleRate * bpm / 60.0;
constexpr double budgetSeconds = blockSamples / sampleRate;
constexpr double loopBeats = 16.0;

std::vector<NoteData> curvedNotes (int count, double sketchBeats)
{
    std::vector<NoteData> notes;
    notes.reserve (static_cast<std::size_t> (count));
    for (int i = 0; i < count; ++i)
    {
        NoteData n;
        n.id = i + 1;
        n.nn = 36 + (i * 7) % 60;
        n.start = sketchBeats * i / count;
        n.len = 1.0 + (i % 4) * 0.25;
        n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.4, 1.5), PitchPoint (1.0, -2.0) };
        n.PP[1].hix = -0.1;
        n.PP[1].hox = 0.1;
        n.PP[1].hoy = 0.4;
        n.PressP = { PitchPoint (0.0, 0.3), PitchPoint (0.5, 1.0), PitchPoint (1.0, 0.2) };
        n.SlideP = { PitchPoint (0.0, 0.1), PitchPoint (1.0, 0.9) };
        n.PanP = { PitchPoint (0.0, 0.2), PitchPoint (1.0, 0.8) };
        n.prEd = n.slEd = n.paEd = true;
        notes.push_back (std::move (n));
    }
    return notes;
}

void run (benchmark::State& state, const std::vector<NoteData>& notes, bool changedEveryBlock = false,
          const vt::NoteLookup* lookup = nullptr)
{
    MpeOutputEngine engine;
    engine.prepare (notes.size());
    juce::MidiBuffer out;
    out.ensureSize (1 << 16);
    double position = 0.0;

    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        out.clear();
        if (changedEveryBlock)
            engine.notesChanged();
        engine.renderBlock (out, notes, position, position + blockBeats, blockSamples, true, lookup);
        benchmark::DoNotOptimize (out.getNumEvents());
        position += blockBeats;
        if (position >= loopBeats)
            position -= loopBeats; // the loop wrap resynchronises
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - began;
    if (state.iterations() > 0)
        state.counters["budget_pct"] = elapsed.count() / static_cast<double> (state.iterations()) / budgetSeconds * 100.0;
}

void BM_MpeEngine_Sketch (benchmark::State& state)
{
    const int count = static_cast<int> (state.range (0));
    run (state, curvedNotes (count, count / 4.0));
}

void BM_MpeEngine_DenseLoop (benchmark::State& state)
{
    run (state, curvedNotes (static_cast<int> (state.range (0)), loopBeats));
}
/** Worst case of editing: the note list changes before every block, so the
    key index and the start order are rebuilt each time (a shuffled list). */
void BM_MpeEngine_ListChangedEveryBlock (benchmark::State& state)
{
    auto notes = curvedNotes (static_cast<int> (state.range (0)), state.range (0) / 4.0);
    std::reverse (notes.begin(), notes.end());
    run (state, notes, true);
}

void BM_MpeEngine_SnapshotChangedEveryBlock (benchmark::State& state)
{
    auto notes = curvedNotes (static_cast<int> (state.range (0)), state.range (0) / 4.0);
    std::reverse (notes.begin(), notes.end());
    vt::NoteLookup lookup;
    lookup.reserve (notes.size());
    lookup.build (notes);
    run (state, notes, true, &lookup);
}
} // namespace

BENCHMARK (BM_MpeEngine_Sketch)->Arg (100)->Arg (1000)->Arg (10000);
BENCHMARK (BM_MpeEngine_DenseLoop)->Arg (100)->Arg (1000)->Arg (10000);
BENCHMARK (BM_MpeEngine_ListChangedEveryBlock)->Arg (1000)->Arg (10000);
BENCHMARK (BM_MpeEngine_SnapshotChangedEveryBlock)->Arg (1000)->Arg (10000);
