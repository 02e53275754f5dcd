// The roll's editing keys on a large selection: Shift+Up (a step up) and Ctrl+B (duplicate)
// on 10,000 selected curved notes, each with its undo snapshot, the store edit and the
// roll's re-sync. Target: at most 30 ms per key.
#include "RollBenchFixture.h"
#include "pianoroll/PianoRollEditor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numNotes = 10000;

NoteData curvedNote (int i)
{
    NoteData n;
    n.nn = 50 + i % 20;
    n.start = i * 0.125;
    n.len = 0.5 + (i % 7) * 0.25;
    const double bend = (i % 5) - 2.0;
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.4, bend), PitchPoint (1.0, bend * 0.5) };
    n.PP[1].hox = 0.1;
    n.PP[1].hoy = 0.5;
    return n;
}

struct SelectedRoll : vt::bench::BenchRoll
{
    SelectedRoll()
    {
        std::vector<NoteData> notes;
        for (int i = 0; i < numNotes; ++i)
            notes.push_back (curvedNote (i));
        fill (notes);
        selectAll();
    }
};

void BM_ShiftUpOnTenThousandNotes (benchmark::State& state)
{
    SelectedRoll r;
    const juce::KeyPress up (juce::KeyPress::upKey, juce::ModifierKeys (juce::ModifierKeys::shiftModifier), 0);
    const juce::KeyPress down (juce::KeyPress::downKey, juce::ModifierKeys (juce::ModifierKeys::shiftModifier), 0);
    bool goingUp = true;
    for (auto _ : state)
    {
        // Up and down in turn, so the notes never reach the top and the step is never refused.
        r.roll.keyPressed (goingUp ? up : down);
        goingUp = ! goingUp;
    }
    state.counters["notes"] = static_cast<double> (r.store.getNumNotes());
}

void BM_DuplicateTenThousandNotes (benchmark::State& state)
{
    SelectedRoll r;
    const juce::KeyPress ctrlB ('B', juce::ModifierKeys (juce::ModifierKeys::ctrlModifier), 0);
    for (auto _ : state)
    {
        r.roll.keyPressed (ctrlB);
        state.PauseTiming();
        r.store.undo();
        r.roll.syncFromStore();
        r.selectAll();
        state.ResumeTiming();
    }
    state.counters["notes"] = static_cast<double> (r.store.getNumNotes());
}
} // namespace

BENCHMARK (BM_ShiftUpOnTenThousandNotes)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DuplicateTenThousandNotes)->Unit (benchmark::kMillisecond);
