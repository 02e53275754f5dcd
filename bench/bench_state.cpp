// Save and load of a 10,000-note sketch with curves through the state document, and the
// document's size. Target: each under 50 ms.
#include "core/StateContainer.h"
#include "core/StateNotesXml.h"
#include "core/VeltrancioAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int numNotes = 10000;

NoteData curvedNote (int i)
{
    NoteData n;
    n.nn = 36 + i % 48;
    n.start = i * 0.25;
    n.len = 0.5 + (i % 7) * 0.125;
    n.vel = 60 + i % 60;
    const double bend = (i % 5) - 2.0;
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.35, bend), PitchPoint (0.7, bend * 0.5), PitchPoint (1.0, bend * 0.5) };
    // The handles are set after the list is assigned, since the assignment replaces the points
    // along with their handles.
    n.PP[1].hix = -0.1;
    n.PP[1].hox = 0.1;
    n.PP[1].hiy = 0.25;
    n.PP.back().org = true;
    n.PressP = { PitchPoint (0.0, 0.3), PitchPoint (0.2, 0.9), PitchPoint (1.0, 0.6) };
    n.SlideP = { PitchPoint (0.0, 0.5), PitchPoint (0.5, 0.8), PitchPoint (1.0, 0.4) };
    n.PanP = { PitchPoint (0.0, 0.5), PitchPoint (1.0, 0.5) };
    n.prEd = n.slEd = true;
    return n;
}

// The sketch shared by the save and load cases; building it stays outside their timed loops.
std::unique_ptr<VeltrancioAudioProcessor> makeSketch()
{
    auto p = std::make_unique<VeltrancioAudioProcessor>();
    std::vector<NoteData> notes;
    notes.reserve (numNotes);
    for (int i = 0; i < numNotes; ++i)
        notes.push_back (curvedNote (i));
    p->sketchStore.replaceNotes (notes);
    return p;
}

// The same block takes each save, and its size is read after the loop, so the counters describe
// the last document written.
void BM_SaveState (benchmark::State& state)
{
    auto p = makeSketch();
    juce::MemoryBlock block;
    for (auto _ : state)
    {
        p->getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
    state.counters["documentBytes"] = static_cast<double> (block.getSize());
    // The whole document is divided by the note count, so its fixed parts are spread over the
    // notes too: 4,000,000 bytes would show as 400.
    state.counters["bytesPerNote"] = static_cast<double> (block.getSize()) / numNotes;
}
BENCHMARK (BM_SaveState)->Unit (benchmark::kMillisecond);

// The document comes from one processor and is loaded into another. The first iteration fills an
// empty sketch, the later ones load over the notes already there.
void BM_LoadState (benchmark::State& state)
{
    auto source = makeSketch();
    juce::MemoryBlock block;
    source->getStateInformation (block);

    auto p = std::make_unique<VeltrancioAudioProcessor>();
    for (auto _ : state)
        p->setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    // A load that gave up early would look fast, so the count is checked. It also catches notes
    // added to the old ones instead of replacing them, but not lost curves.
    if (p->sketchStore.getNumNotes() != static_cast<size_t> (numNotes))
        state.SkipWithError ("the sketch did not load");
    state.counters["documentBytes"] = static_cast<double> (block.getSize());
}
BENCHMARK (BM_LoadState)->Unit (benchmark::kMillisecond);

// The phases of a load, to see where its time goes.
void BM_LoadPhaseParse (benchmark::State& state)
{
    auto source = makeSketch();
    juce::MemoryBlock block;
    source->getStateInformation (block);
    for (auto _ : state)
        benchmark::DoNotOptimize (vt::readStateContainer (block.getData(), static_cast<int> (block.getSize())));
}
BENCHMARK (BM_LoadPhaseParse)->Unit (benchmark::kMillisecond);

// Parses once outside the loop, then times only the step from the parsed tree to notes.
void BM_LoadPhaseReadNotes (benchmark::State& state)
{
    auto source = makeSketch();
    juce::MemoryBlock block;
    source->getStateInformation (block);
    const auto root = vt::readStateContainer (block.getData(), static_cast<int> (block.getSize()));
    // A bare pointer into the parsed document, so `root` has to stay alive for the whole loop.
    const auto* notes = root->getRoot().getChildByName ("Notes");
    for (auto _ : state)
        benchmark::DoNotOptimize (vt::state::readNotes (*notes));
}
BENCHMARK (BM_LoadPhaseReadNotes)->Unit (benchmark::kMillisecond);

// The last phase, the store taking a finished list, with no parsing involved.
void BM_LoadPhaseReplaceNotes (benchmark::State& state)
{
    auto p = makeSketch();
    // `auto` makes this a list of its own, apart from the store it is put back into, so each
    // iteration replaces 10,000 notes with the same 10,000.
    const auto notes = p->sketchStore.getNotes();
    for (auto _ : state)
        p->sketchStore.replaceNotes (notes);
}
BENCHMARK (BM_LoadPhaseReplaceNotes)->Unit (benchmark::kMillisecond);
} // namespace
