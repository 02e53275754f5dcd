#include "pianoroll/PianoRollEditor.h"

void PianoRollEditor::showNoteContextMenu()
{
    // The note menu's items and actions are built by the menu commands; until they exist
    // a long press only marks the press as having opened the menu.
}
