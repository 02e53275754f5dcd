#pragma once
#include <juce_core/juce_core.h>

#include <set>

class PianoRollEditor;

namespace vt::roll
{
/** Opens a transform or generator dialog by name: through the roll's launcher hook when one is
    set, else through the command table's row for that name (nothing when it has none yet). */
void launchTransform (PianoRollEditor&, const juce::String& name, int noteId, int first = -1, int last = -1);

/** Whether launchTransform with this name would open something now: menus grey out the
    items that would not. */
bool canLaunchTransform (const PianoRollEditor&, const juce::String& name);

/** Removes the notes in one store change (the audio side never plays half of it) and clears
    the selection. The caller pushes the undo step. */
void removeNotes (PianoRollEditor&, const std::set<int>& ids);

/** Pastes the clipboard at the play start as one undo step and selects what was pasted;
    an empty clipboard changes nothing. */
void pasteClipboard (PianoRollEditor&);
} // namespace vt::roll
