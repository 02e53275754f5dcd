#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"

// The erase sweep: with the right button held over empty grid (or with the Stamp tool), every
// note the pointer crosses is deleted. The whole sweep is one undo step, however many notes it
// takes; a sweep that crosses nothing pushes none.

void PianoRollEditor::eraseNote (int noteId)
{
    if (! eraseMode || ! eraseUndoPushed)
        sketchStore->pushUndoSnapshot();
    if (eraseMode)
        eraseUndoPushed = true;
    sketchStore->removeNote (noteId);
    if (activeNoteId == noteId)
        activeNoteId = -1;
    selectedNoteIds.erase (noteId);
    std::erase_if (selectedPoints, [noteId] (const auto& p) { return p.first == noteId; });
    syncFromStore();
    repaint();
}

void PianoRollEditor::startEraseSweep (bool undoAlreadyPushed)
{
    eraseMode = true;
    eraseUndoPushed = undoAlreadyPushed;
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

void PianoRollEditor::eraseSweepTo (juce::Point<float> p)
{
    if (const int n = noteIdAt (p.x, p.y, true, false); n >= 0)
        eraseNote (n);
}

bool PianoRollEditor::endEraseSweep()
{
    if (! eraseMode)
        return false;
    eraseMode = false;
    eraseUndoPushed = false;
    setMouseCursor (getToolCursor());
    return true;
}
