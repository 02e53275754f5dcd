// The Select tool's drag steps over a 5,000-note sketch of curved notes: one rubber-band
// drag event (the band re-selects from scratch over every note), and one group-move event
// of 1,000 selected notes, with Tuning Snap (31-EDO) on and off. Target: under 4 ms per
// drag event each.
#include "model/SketchStore.h"
#include "generators/BuiltInTunings.h"
#include "pianoroll/PianoRollEditor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numNotes = 5000;
constexpr int numMoved = 1000;

const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

// A roll and its store, set up so that both gestures land on known notes. The roll refers to the
// store, so the store is declared before it and outlives it; the JUCE initialiser comes first and
// goes last.
struct CurvedSketch
{
    CurvedSketch()
    {
        std::vector<NoteData> notes;
        for (int i = 0; i < numNotes; ++i)
        {
            NoteData n;
            // 7 and 24 share no factor, so the notes visit all 24 rows from 48 to 71 before
            // repeating. The half-beat length at quarter-beat spacing makes neighbours overlap in
            // time.
            n.nn = 48 + (i * 7) % 24;
            n.start = i * 0.25;
            n.len = 0.5;
            n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.3, 0.6), PitchPoint (0.7, -0.4), PitchPoint (1.0, 0.2) };
            notes.push_back (n);
        }
        store.replaceNotes (notes);
        roll.stopTimer();
        roll.helpOverlayOpen = false;
        roll.setSize (1920, 1080);
        // The roll was constructed while the store was still empty, so it has to take over the
        // notes before anything reads them from it.
        roll.syncFromStore();
        // 32 beats from beat 110 and the rows 45..80 on screen.
        roll.zoomX = static_cast<float> (roll.timelineBeats) / 32.0f;
        roll.scrollX = 110.0f;
        roll.zoomY = 128.0f / 36.0f;
        // 47 rows down from 127 puts row 80 at the top, and 36 visible rows end at 45.
        roll.scrollY = 47.0f;
        roll.selectTool (RollTool::select);
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    SketchStore store;
    PianoRollEditor roll { store };
};

void BM_RubberBandDragStep (benchmark::State& state)
{
    CurvedSketch s;
    auto& roll = s.roll;
    // Row 78 lies above the highest note, 71, even with its 0.6 bend, so the press lands on empty
    // space and starts a band instead of grabbing a note.
    const float x0 = roll.beatToX (110.1), y0 = roll.pitchToY (78);
    roll.onPress ({ { x0, y0 }, left, 1 });
    if (! roll.marqueeActive)
        state.SkipWithError ("the press did not start a rubber band");
    // The drag goes to beat 126 and 130 in turn, so the band changes on each event and takes in
    // about 64 or 80 notes, at four note starts per beat.
    const float x1 = roll.beatToX (126.0), x2 = roll.beatToX (130.0), y1 = roll.pitchToY (50);
    bool wide = true;
    for (auto _ : state)
    {
        roll.onDrag ({ { wide ? x1 : x2, y1 }, left, 1 });
        wide = ! wide;
        benchmark::DoNotOptimize (roll.selectedNoteIds.size());
    }
    if (roll.selectedNoteIds.empty())
        state.SkipWithError ("the band selected nothing");
    roll.onRelease ({ { x1, y1 }, left, 1 });
}

// Both cases load the 31-EDO tuning and differ only in the snap flag, so the gap between their
// times is the cost of snapping.
void groupMoveStep (benchmark::State& state, bool tuningSnap)
{
    CurvedSketch s;
    auto& roll = s.roll;
    const auto tunings = getBuiltInTunings();
    for (size_t i = 0; i < tunings.size(); ++i)
        if (tunings[i].name == "31-EDO")
            roll.tuningIndex = static_cast<int> (i);
    roll.tuningSnapOn = tuningSnap;
    roll.loadSelectedTuning();
    // Notes from beat 100 on are selected; the press takes the one at beat 120.
    roll.selectedNoteIds.clear();
    // Note 400 starts at beat 400 * 0.25 = 100 and the last one, 1399, at 349.75, so most of the
    // moved notes are off screen.
    for (int i = 400; i < 400 + numMoved; ++i)
        roll.selectedNoteIds.insert (roll.notes[static_cast<size_t> (i)].id);
    // Note 480 starts at beat 120 on row 48. A tenth of its length in, at beat 120.05, the only
    // other note sounding is 479, on row 65, so the press cannot take the wrong one. The reference
    // is not read again once the press is made.
    const auto& pressed = roll.notes[480];
    const float x = roll.beatToX (pressed.start + pressed.len * 0.1);
    const float y = roll.pitchToY (pressed.nn) + roll.getRowHeight() * 0.5f;
    roll.onPress ({ { x, y }, left, 1 });
    if (! roll.groupMoveActive)
        state.SkipWithError ("the press did not start a group move");
    bool up = true;
    for (auto _ : state)
    {
        // One row up, then back to the press point: each event moves the group, yet the notes
        // never drift towards the edge of the pitch range.
        roll.onDrag ({ { x, up ? y - roll.getRowHeight() : y }, left, 1 });
        up = ! up;
        benchmark::DoNotOptimize (s.store.getChangeCounter());
    }
    roll.onRelease ({ { x, y }, left, 1 });
}

void BM_GroupMoveStepTuningSnapOn (benchmark::State& state) { groupMoveStep (state, true); }
void BM_GroupMoveStepTuningSnapOff (benchmark::State& state) { groupMoveStep (state, false); }
} // namespace

BENCHMARK (BM_RubberBandDragStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_GroupMoveStepTuningSnapOn)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_GroupMoveStepTuningSnapOff)->Unit (benchmark::kMicrosecond);
