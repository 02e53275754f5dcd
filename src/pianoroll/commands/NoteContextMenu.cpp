#include "pianoroll/PianoRollEditor.h"

void PianoRollEditor::showNoteContextMenu()
{
    // The note menu's items and actions are built by the menu commands; until they exist
    // a long press only marks the press as having opened the menu.
}

// Hooks the right button calls (tools/RightPress.cpp); the menus' items and actions arrive
// with the note menus. Each is asked for at most once per gesture.
void PianoRollEditor::showMultiNoteMenu (int) {}
void PianoRollEditor::showGhostNoteMenu (int) {}
void PianoRollEditor::showPitchPointMenu (int, int, float, float) {}
