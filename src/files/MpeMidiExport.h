#pragma once
#include "core/model/NoteData.h"
#include "files/MidiExportEvents.h"

#include <vector>

namespace vt::files
{
inline constexpr int mpeExportMemberChannels = 15; ///< channels 2..16

/** The MPE export of notes that are already chop-expanded: tempo and the zone configuration
    at tick 0 (master bend range 2, member bend range `memberBendRange`: below 1 it is 48,
    above 96 it is 96), then each note on a member channel taken round-robin, with its bend,
    CC74, pressure and CC10 before its note-on, its note-off with release velocity and a
    centred bend, and its curves every 0.025 beat where a value changed. When all fifteen
    channels are busy the oldest round-robin slot is taken: the note there ends at that tick
    and sends nothing more. Ghosted notes are left out. Returns the sorted events. */
std::vector<ExportEvent> buildMpeMidiEvents (const std::vector<NoteData>& expandedNotes, int memberBendRange);
} // namespace vt::files
