// Transform previews on a 5,000-note curved sketch: one LFO preview step (generate the
// points, write the note's curve, re-sync the roll) and one arpeggio preview of 2,400 notes
// (generate, replace the previous preview in the store, re-sync). Targets: under 8 ms and
// under 16 ms.
#include "RollBenchFixture.h"
#include "pianoroll/PianoRollEditor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numNotes = 5000;

NoteData curvedNote (int i)
{
    NoteData n;
    n.nn = 40 + i % 40;
    n.start = 200.0 + i * 0.125;
    n.len = 0.5 + (i % 7) * 0.25;
    const double bend = (i % 5) - 2.0;
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.4, bend), PitchPoint (0.7, -bend), PitchPoint (1.0, bend * 0.5) };
    n.PP[1].hox = 0.1;
    n.PP[1].hoy = 0.5;
    return n;
}

struct CurvedSketch : vt::bench::BenchRoll
{
    CurvedSketch()
    {
        std::vector<NoteData> notes;
        for (int i = 0; i < numNotes; ++i)
            notes.push_back (curvedNote (i));
        fill (notes);
    }
};

void BM_LfoPreviewStepOnACurvedSketch (benchmark::State& state)
{
    CurvedSketch s;
    const int id = s.roll.notes[2500].id;
    s.roll.showPitchLfoDialog (id, 0, 3);
    auto& dialog = *s.roll.lfoDialog;
    dialog.cyclesSlider.setValue (8.0, juce::dontSendNotification);
    for (auto _ : state)
        dialog.generateAndPreview();
    dialog.onCancel();
}
BENCHMARK (BM_LfoPreviewStepOnACurvedSketch)->Unit (benchmark::kMillisecond);

void BM_ArpeggioPreviewOf2400Notes (benchmark::State& state)
{
    CurvedSketch s;
    // One note per 1/64 step: a chord 150 beats long gives 2,400 notes.
    for (const int pitch : { 60, 64, 67 })
        s.roll.selectedNoteIds.insert (s.store.addNote (pitch, 0.0, 150.0));
    s.roll.syncFromStore();
    s.roll.showArpDialog();
    auto& dialog = *s.roll.arpDialog;
    dialog.rateSlider.setValue (6, juce::dontSendNotification);
    dialog.updatePreview();
    if (s.roll.arpPreviewIds.size() != 2400)
        state.SkipWithError ("the arpeggio does not have 2,400 notes");
    for (auto _ : state)
        dialog.updatePreview();
    dialog.onCancel();
}
BENCHMARK (BM_ArpeggioPreviewOf2400Notes)->Unit (benchmark::kMillisecond);
} // namespace
