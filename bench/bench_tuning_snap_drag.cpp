// A note-drag step with Tuning Snap on: 20 selected notes of a 5,000-note sketch moved one
// row up or down, each step retuning them to 31-EDO. Target: at most 1 ms per step. The
// same step with Tuning Snap off is measured beside it, to show what the retuning adds.
#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numNotes = 5000;
constexpr int numDragged = 20;

void dragStep (benchmark::State& state, bool snapOn)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    SketchStore store;
    std::vector<NoteData> notes;
    for (int i = 0; i < numNotes; ++i)
    {
        NoteData n;
        n.nn = 48 + (i * 7) % 24;
        n.start = i * 0.25;
        n.len = 0.25;
        n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.5, 0.4), PitchPoint (1.0, -0.2) };
        notes.push_back (n);
    }
    store.replaceNotes (notes);
    PianoRollEditor roll (store);
    roll.stopTimer();
    roll.helpOverlayOpen = false;
    roll.setSize (1920, 1080);
    roll.syncFromStore();
    roll.zoomX = 8.0f;
    roll.scrollX = 0.0f;
    roll.scrollY = 127.0f - 74.0f; // pitch 74 on the top row: the dragged notes (48..71) in view
    roll.currentTool = RollTool::pencil;
    roll.rebuildTuningList();
    for (size_t i = 0; i < roll.tuningList.size(); ++i)
        if (roll.tuningList[i].name == "31-EDO")
            roll.tuningIndex = static_cast<int> (i);
    roll.tuningSnapOn = snapOn;
    roll.loadSelectedTuning();

    roll.selectedNoteIds.clear();
    for (int i = 0; i < numDragged; ++i)
        roll.selectedNoteIds.insert (roll.notes[static_cast<size_t> (i)].id);
    const auto& first = roll.notes.front();
    const float x = roll.beatToX (first.start + first.len * 0.5);
    const float y = roll.pitchToY (first.nn) + roll.getRowHeight() * 0.5f;
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    roll.onPress ({ { x, y }, left, 1 });
    if (! roll.isMovingNote)
        state.SkipWithError ("the press did not start a note move");

    bool up = true;
    for (auto _ : state)
    {
        roll.onDrag ({ { x, up ? y - roll.getRowHeight() : y }, left, 1 });
        up = ! up;
        benchmark::DoNotOptimize (store.getChangeCounter());
    }
    roll.onRelease ({ { x, y }, left, 1 });
}

void BM_TuningSnapNoteDragStep (benchmark::State& state) { dragStep (state, true); }
void BM_NoteDragStepWithoutTuningSnap (benchmark::State& state) { dragStep (state, false); }
} // namespace

BENCHMARK (BM_TuningSnapNoteDragStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_NoteDragStepWithoutTuningSnap)->Unit (benchmark::kMicrosecond);
