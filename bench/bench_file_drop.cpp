// A note file dragged onto the piano roll and dropped: the drag enter reads the file and
// places its ghost, the drop inserts the notes in one store call and one undo step.
//
// Targets: drag enter and drop of a 1 MB, 10,000-note type-1 MIDI file under 30 ms each.
#include "LargeMidiFile.h"
#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"

#include <benchmark/benchmark.h>

namespace
{
juce::File largeMidiFile()
{
    static const juce::TemporaryFile temp (".mid");
    if (! temp.getFile().existsAsFile())
    {
        const auto bytes = vt::bench::makeLargeMidiFile();
        temp.getFile().replaceWithData (bytes.getData(), bytes.getSize());
    }
    return temp.getFile();
}

struct DropRoll
{
    DropRoll()
    {
        roll.stopTimer();
        roll.helpOverlayOpen = false;
        roll.setSize (1920, 1080);
    }
    SketchStore store;
    PianoRollEditor roll { store };
};

void BM_FileDragEnter (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    DropRoll r;
    const juce::StringArray files { largeMidiFile().getFullPathName() };
    for (auto _ : state)
    {
        r.roll.fileDragEnter (files, 600, 400);
        benchmark::DoNotOptimize (r.roll.fileDragNotes.size());
    }
    state.counters["notes"] = static_cast<double> (r.roll.fileDragNotes.size());
    state.counters["fileBytes"] = static_cast<double> (largeMidiFile().getSize());
    r.roll.fileDragExit (files);
}

void BM_FileDrop (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    DropRoll r;
    const juce::StringArray files { largeMidiFile().getFullPathName() };
    for (auto _ : state)
    {
        state.PauseTiming();
        r.store.clearNotes();
        r.roll.syncFromStore();
        r.roll.fileDragEnter (files, 600, 400);
        state.ResumeTiming();
        r.roll.filesDropped (files, 600, 400);
    }
    state.counters["notes"] = static_cast<double> (r.store.getNumNotes());
}
} // namespace

BENCHMARK (BM_FileDragEnter)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FileDrop)->Unit (benchmark::kMillisecond);
