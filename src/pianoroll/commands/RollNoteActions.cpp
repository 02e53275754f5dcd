/*
 * Thin entry points for roll commands, which pass the work on to the launcher hook or command
 * table, the note store and the paste command.
 */
#include "pianoroll/commands/RollNoteActions.h"

#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/commands/EditCommands.h"

#include <algorithm>

namespace vt::roll
{
void launchTransform (PianoRollEditor& roll, const juce::String& name, int noteId, int first, int last)
{
    if (roll.transformLauncher)
        roll.transformLauncher (name, noteId, first, last);
    else
        roll.commandTable.runLauncher (name, roll, { noteId, first, last });
}

bool canLaunchTransform (const PianoRollEditor& roll, const juce::String& name)
{
    // Same order as launchTransform: the hook wins, and without it a row must both exist and be
    // available.
    if (roll.transformLauncher)
        return true;
    const auto* row = roll.commandTable.findLauncher (name);
    return row != nullptr && roll.commandTable.isAvailable (row->id, roll);
}

void removeNotes (PianoRollEditor& roll, const std::set<int>& ids)
{
    std::vector<NoteData> none;
    // The ids go out and the empty list comes in, so this one call is a pure removal.
    roll.sketchStore->addNotes (ids, none);
    roll.selectedNoteIds.clear();
    roll.selectedPoints.clear();
    roll.activeNoteId = -1;
}

void pasteClipboard (PianoRollEditor& roll)
{
    pasteNotesAtMarker (roll);
}
} // namespace vt::roll
