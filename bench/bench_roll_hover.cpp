// The pointer moving over the piano roll: hit tests (points, edges, segments, notes) and the
// status text for every move, over 5,000 curved notes packed eight to a beat. Target: under
// 0.5 ms per move on one core.
#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int numNotes = 5000;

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

void hoverOverRoll (benchmark::State& state, float zoomX)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    SketchStore store;
    std::vector<NoteData> notes;
    for (int i = 0; i < numNotes; ++i)
        notes.push_back (curvedNote (i));
    store.replaceNotes (notes);
    PianoRollEditor roll (store);
    roll.stopTimer();
    roll.helpOverlayOpen = false;
    roll.setSize (1920, 1080);
    roll.syncFromStore();
    roll.timelineBeats = 640;
    roll.zoomX = zoomX;
    roll.scrollX = zoomX > 1.0f ? 300.0f : 0.0f;
    roll.scrollY = 60.0f;
    roll.activeNoteId = roll.notes[2500].id;

    float x = 60.0f, y = 150.0f;
    for (auto _ : state)
    {
        roll.onMove ({ { x, y }, {}, 1 });
        benchmark::DoNotOptimize (roll.hoverHintText.length());
        x += 37.0f;
        y += 11.0f;
        if (x > 1900.0f)
            x -= 1840.0f;
        if (y > 1000.0f)
            y -= 850.0f;
    }
}

void BM_RollHoverDefaultZoom (benchmark::State& state) { hoverOverRoll (state, 20.0f); }
void BM_RollHoverWholeSketchVisible (benchmark::State& state) { hoverOverRoll (state, 1.0f); }
} // namespace

BENCHMARK (BM_RollHoverDefaultZoom)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RollHoverWholeSketchVisible)->Unit (benchmark::kMicrosecond);
