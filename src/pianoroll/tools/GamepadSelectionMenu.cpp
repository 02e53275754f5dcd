// The selection operations a game controller reaches: delete, box selection, the tool cycle
// and the popup menu of actions on the selected notes.
#include "services/ShortcutRegistry.h"
#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/tools/GamepadSelection.h"

// With nothing selected, this only drops the active note and the selected points and returns
// before the snapshot, so the undo history gains no step for an edit that changes nothing.
void PianoRollEditor::deleteSelectedNotes()
{
    if (selectedNoteIds.empty())
    {
        activeNoteId = -1;
        selectedPoints.clear();
        return;
    }
    // One undo step for any number of notes; each removal is one locked store edit.
    sketchStore->pushUndoSnapshot();
    for (const int id : selectedNoteIds)
        sketchStore->removeNote (id);
    // The set is cleared only now because the loop above was still walking it.
    selectedNoteIds.clear();
    activeNoteId = -1;
    syncFromStore();
}

void PianoRollEditor::boxSelectNotes()
{
    // The box replaces the previous selection instead of adding to it, so an empty box leaves
    // nothing selected and no active note.
    selectedNoteIds.clear();
    activeNoteId = -1;
    // The start corner's pitch may be fractional and is cut towards zero (60.7 gives row 60). The
    // corners can come in either order.
    const auto ids = vt::gamepad::notesInBox (notes, gamepadMarqueeBeat, gamepadCursor.snappedBeat,
                                              (int) std::trunc (gamepadMarqueePitch), gamepadCursor.pitchIndex);
    selectedNoteIds.insert (ids.begin(), ids.end());
    if (! ids.empty())
        activeNoteId = ids.front();
}

void PianoRollEditor::cycleTool (int delta)
{
    // The new tool is stored first, so the calls after it already see it.
    currentTool = vt::gamepad::cycleTool (currentTool, delta);
    finishPerformTakeOnToolChange();
    repaint();
}

void PianoRollEditor::showSelectionMenu()
{
    if (selectedNoteIds.empty())
        return;
    juce::PopupMenu menu;
    // The ids put in the menu here are the ones onSelectionMenuResult switches on, so both must
    // change together.
    for (const auto& item : vt::gamepad::selectionMenuItems ((int) selectedNoteIds.size()))
    {
        if (item.id == 0)
            menu.addSeparator();
        else
            menu.addItem (item.id, item.text);
    }
    const auto x = (float) (int) beatToX (gamepadCursor.snappedBeat);
    // Row 127 is at the top and scrollY counts rows: pitch 60 with scrollY 50 and 20-pixel rows
    // lies 17 rows, or 340 pixels, below gridTop.
    const auto y = (float) (int) ((float) gridTop + getRowHeight() * (127.0f - (float) gamepadCursor.pitchIndex - scrollY));
    // The answer may arrive after the editor is gone, so the callback holds a pointer that turns
    // null with it.
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    environment->showMenu (*this, menu, { x, y }, [safe] (int id) {
        if (safe != nullptr)
            safe->onSelectionMenuResult (id);
    });
}

void PianoRollEditor::onSelectionMenuResult (int id)
{
    switch (id)
    {
        case 1:
            deleteSelectedNotes();
            repaint();
            break;
        case 2:
            commandTable.run (vt::roll::CommandId::copy, *this);
            break;
        case 3:
            // The snapshot must precede the edit, or undo would return to the already ghosted
            // notes.
            sketchStore->pushUndoSnapshot();
            sketchStore->setGhosted (selectedNoteIds, true);
            syncFromStore();
            repaint();
            break;
        case 5:
            commandTable.run (vt::roll::CommandId::join, *this);
            break;
        case 4: commandTable.run (vt::roll::CommandId::simplifyNotes, *this); break;
        default: break;
    }
}
