// Feeds arbitrary bytes to the MIDI file parser and the note import built on it. Whatever
// parses gives notes within the import's limits: keys 0..127, velocities 1..127, finite
// starts and lengths of at least 0.01 beat, no more than the note cap, and the parser's
// track count within the header's.
#include "fuzz/FuzzSupport.h"
#include "files/NoteFileReader.h"

using namespace vt::fuzz;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > maxInputBytes)
        return 0;
    juce::String error;
    const auto parsed = vt::smf::parse (data, size, error);
    if (! parsed)
    {
        require (error.isNotEmpty(), "a refused file says why");
        return 0;
    }
    require (parsed->timeDivision != 0, "a time division of 0 is refused");
    require (parsed->numTracks >= 0 && parsed->numTracks <= 0xffff, "track count fits the header");
    for (const auto& e : parsed->notes)
    {
        require ((e.status & 0xe0) == 0x80, "only note-ons and note-offs are kept");
        require (e.key < 128 && e.velocity < 128, "data bytes are 7-bit");
        require (e.tick >= 0, "ticks never go back before the start");
    }
    const auto notes = vt::files::notesFromMidi (*parsed);
    require (notes.size() <= vt::files::maxImportNotes, "the note cap holds");
    require (notes.size() <= parsed->notes.size() / 2, "every note takes a note-on and a note-off");
    for (const auto& n : notes)
    {
        require (n.nn >= 0 && n.nn <= 127, "key in range");
        require (n.vel >= 1 && n.vel <= 127, "velocity in range");
        require (isFinite (n.start) && n.start >= 0.0, "start finite and not negative");
        require (isFinite (n.len) && n.len >= 0.01, "length finite and at least 0.01 beat");
    }
    return 0;
}
