/*
 * Raises the roll's warning banners: each fixed message goes through showRollHint, which writes
 * the roll's hint fields and repaints it.
 */
#include "editor/EditorHints.h"

#include "pianoroll/PianoRollEditor.h"

namespace vt::editor
{
// A new hint replaces the one showing, and alpha returns to 1 so it starts fully opaque.
void showRollHint (PianoRollEditor& roll, const juce::String& title, const juce::String& subtitle)
{
    roll.hintTitle = title;
    roll.hintSubtitle = subtitle;
    roll.hintVisible = true;
    roll.hintAlpha = 1.0f;
    roll.repaint();
}

void showPolyphonyHint (PianoRollEditor& r)
{
    showRollHint (r, "Max polyphony reached (15 voices)", "Some notes may be cut off -- reduce overlapping notes at the playhead");
}
void showStuckNotesHint (PianoRollEditor& r) { showRollHint (r, "Stuck notes detected", "Press ESC to kill all notes"); }
void showSketchFullHint (PianoRollEditor& r)
{
    showRollHint (r, "The sketch is full", "That change was not kept -- remove notes, points or lanes to make room");
}
} // namespace vt::editor
