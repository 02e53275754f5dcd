#include "pianoroll/commands/RollNoteActions.h"

#include "core/model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"

#include <algorithm>

namespace vt::roll
{
void launchTransform (PianoRollEditor& roll, const juce::String& name, int noteId, int first, int last)
{
    if (roll.transformLauncher)
        roll.transformLauncher (name, noteId, first, last);
}

void removeNotes (PianoRollEditor& roll, const std::set<int>& ids)
{
    std::vector<NoteData> none;
    roll.sketchStore->addNotes (ids, none);
    roll.selectedNoteIds.clear();
    roll.selectedPoints.clear();
    roll.activeNoteId = -1;
}

void pasteClipboard (PianoRollEditor& roll)
{
    if (roll.noteClipboard.empty())
        return;
    roll.sketchStore->pushUndoSnapshot();
    std::vector<NoteData> pasted = roll.noteClipboard;
    for (auto& n : pasted)
        n.start = std::max (0.0, n.start + roll.playStartBeat);
    roll.selectedNoteIds = roll.sketchStore->addNotes ({}, pasted);
    roll.applyTuningSnapToNotes ({ roll.selectedNoteIds.begin(), roll.selectedNoteIds.end() });
    roll.selectedPoints.clear();
    roll.activeNoteId = pasted.empty() ? -1 : pasted.front().id;
}
} // namespace vt::roll
