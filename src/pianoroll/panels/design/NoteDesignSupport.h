#pragma once
#include "pianoroll/panels/design/NoteDesignPanel.h"

#include <functional>

// Shared steps of the Note Design panel's files.
namespace vt::roll
{
/** The design note in the roll's copy, or null when it is gone. */
const NoteData* findDesignNote (const PianoRollEditor&);
/** Offers the design note and every selected note to fn in one store change, then syncs;
    returns the number changed. */
int editDesignNotes (PianoRollEditor&, const std::function<bool (NoteData&)>& fn);
/** The picker's hue, saturation and brightness from a colour. */
void pickerFrom (PianoRollEditor&, std::uint32_t argb);
/** Saves the working colours under the design entry's name ("Design N" when empty). */
void saveDesignFromEntry (PianoRollEditor&);
/** The line-width slider and gradient stop drags. */
void dragNoteDesignTabs (PianoRollEditor&, const NoteDesignLayout&, const PointerEvent&);
} // namespace vt::roll
