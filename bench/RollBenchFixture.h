#pragma once
// The roll the editing benchmarks measure: on its own store, the size of a full-HD window,
// its timer stopped and the help card closed, so that only the measured work runs.
#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"

#include <vector>

namespace vt::bench
{
struct BenchRoll
{
    BenchRoll()
    {
        roll.stopTimer();
        roll.helpOverlayOpen = false;
        roll.setSize (1920, 1080);
    }

    /** The notes into the store and the roll's copy of them. */
    void fill (const std::vector<NoteData>& notes)
    {
        store.replaceNotes (notes);
        roll.syncFromStore();
    }

    void selectAll()
    {
        roll.selectedNoteIds.clear();
        for (const auto& n : roll.notes)
            roll.selectedNoteIds.insert (n.id);
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    SketchStore store;
    PianoRollEditor roll { store };
};
} // namespace vt::bench
