#include "pianoroll/PianoRollEditor.h"

#include "core/model/SketchStore.h"
#include "generators/BuiltInTunings.h"
#include "generators/TuningFiles.h"

// Tuning Snap keeps edited notes on the selected tuning. The calls come from the edits
// themselves (a point added or dragged, a note placed or moved), after their undo step;
// the roll picks the retuned curves up at its next sync.

bool PianoRollEditor::loadSelectedTuning()
{
    auto list = getBuiltInTunings();
    // User tunings live in files: read them only when the index lies beyond the built-in list.
    if (tuningIndex >= static_cast<int> (list.size()))
    {
        auto custom = loadCustomTunings();
        list.insert (list.end(), std::make_move_iterator (custom.begin()), std::make_move_iterator (custom.end()));
    }
    if (tuningIndex < 0 || tuningIndex >= static_cast<int> (list.size()))
    {
        tuningLoaded = false;
        return false;
    }
    currentTuning = list[static_cast<size_t> (tuningIndex)];
    tuningLoaded = true;
    return true;
}

void PianoRollEditor::applyTuningSnapToNotes (const std::set<int>& noteIds)
{
    if (! tuningSnapOn || noteIds.empty())
        return;
    if (! tuningLoaded && ! loadSelectedTuning())
        return;
    const auto context = sketchStore->getNotes();
    for (const int id : noteIds)
        sketchStore->applyTuningToNote (id, currentTuning, context, tuningReferenceHz, scaleRoot);
}

void PianoRollEditor::applyTuningSnapToNote (int noteId)
{
    applyTuningSnapToNotes ({ noteId });
}
