#pragma once
#include "model/NoteData.h"
#include "files/MidiExportEvents.h"

#include <vector>

namespace vt::files
{
inline constexpr int mpeExportMemberChannels = 15; ///< channels 2..16

/** What an MPE export writes besides the notes and their pitch bends. */
struct MpeExportOptions
{
    int memberBendRange = 48;    ///< semitones of a full member-channel bend, 1..96
    bool includePressure = true; ///< channel pressure
    bool includeSlide = true;    ///< CC74
    bool includePan = true;      ///< CC10
};

/** The MPE export of notes that are already chop-expanded: tempo and the zone configuration
    at tick 0 (master bend range 2, member bend range `memberBendRange`: below 1 it is 48,
    above 96 it is 96), then each note on a member channel taken round-robin, with its bend,
    CC74, pressure and CC10 before its note-on, its note-off with release velocity and a
    centred bend, and its curves every 0.025 beat where a value changed. When all fifteen
    channels are busy the oldest round-robin slot is taken: the note there ends at that tick
    and sends nothing more. Ghosted notes are left out. Returns the sorted events. */
std::vector<ExportEvent> buildMpeMidiEvents (const std::vector<NoteData>& expandedNotes, int memberBendRange);
/** The same with the options' bend range; pressure, CC74 and CC10 are written only when
    their switch is on. */
std::vector<ExportEvent> buildMpeMidiEvents (const std::vector<NoteData>& expandedNotes, const MpeExportOptions&);
} // namespace vt::files
