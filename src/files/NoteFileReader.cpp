/*
 * Turns the bytes of a ".mpe" sketch or a MIDI file into notes. readNoteFile checks that the file
 * exists and its size before loading it, then chooses by extension: sketches go through
 * readMpeBytes to the JSON reader, everything else through smf::parse to notesFromMidi. There,
 * ticks become beats and note-ons wait in stacks until their note-offs arrive. Failures travel
 * back as the result's error text, which readNotesFromFile discards.
 */
#include "files/NoteFileReader.h"

#include "files/MpeJsonReader.h"
#include "platform/SafeText.h"

#include <array>
#include <cmath>

namespace vt::files
{
namespace
{
struct PendingNote
{
    double beat;
    int velocity;
};

/** Beats of a tick position. */
class TickToBeats
{
public:
    explicit TickToBeats (const smf::File& file)
    {
        if (file.timeDivision > 0)
        {
            // With 480 ticks per quarter note, tick 720 is beat 1.5.
            beatsPerTick = 1.0 / file.timeDivision;
            return;
        }
        // SMPTE: the high byte is minus the frame rate (29 means 29.97 drop-frame).
        const int framesPerSecond = -static_cast<std::int8_t> ((file.timeDivision >> 8) & 0xff);
        const double fps = framesPerSecond == 29 ? 29.97 : static_cast<double> (framesPerSecond);
        const double ticksPerSecond = fps * (file.timeDivision & 0xff);
        double bpm = 120.0;
        for (const auto& t : file.tempos)
            if (t.track == 0)
            {
                bpm = 60.0e6 / t.microsPerQuarter;
                break;
            }
        // At 25 frames of 40 ticks there are 1000 ticks a second; 120 BPM is 2 beats a second, so
        // one tick is 0.002 beat.
        beatsPerTick = ticksPerSecond > 0.0 ? bpm / 60.0 / ticksPerSecond : 0.0;
    }

    double operator() (std::int64_t tick) const noexcept { return static_cast<double> (tick) * beatsPerTick; }

private:
    double beatsPerTick = 0.0;
};
} // namespace

std::vector<NoteData> notesFromMidi (const smf::File& file)
{
    const TickToBeats toBeats (file);
    // One stack per channel and key, at channel × 128 + key. They are kept across tracks, so a
    // note-off can close a note-on from another track.
    std::array<std::vector<PendingNote>, 16 * 128> pending;
    std::vector<NoteData> notes;
    notes.reserve (file.notes.size() / 2);

    for (const auto& e : file.notes)
    {
        auto& stack = pending[static_cast<std::size_t> ((e.status & 0x0f) * 128 + e.key)];
        const double beat = toBeats (e.tick);
        // A note-on with velocity 0 counts as a note-off, so it falls through to the pairing
        // below.
        if ((e.status & 0xf0) == 0x90 && e.velocity > 0)
        {
            stack.push_back ({ beat, e.velocity });
            continue;
        }
        if (stack.empty())
            continue;
        const auto on = stack.back();
        stack.pop_back();
        if (notes.size() >= maxImportNotes)
            continue;
        NoteData note;
        note.nn = e.key;
        note.start = on.beat;
        note.len = beat - on.beat;
        // Also catches negative lengths: tracks follow one another, so a note-off of a later track
        // can lie before the note-on it closes.
        if (! (note.len >= 0.01))
            note.len = 0.25;
        note.vel = on.velocity;
        notes.push_back (std::move (note));
    }
    return notes;
}

NoteReadResult readMpeBytes (const void* data, std::size_t size)
{
    // Text editors may put a byte-order mark in front; the JSON parser would refuse it.
    const auto* text = static_cast<const char*> (data);
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        size -= 3;
    }
    // Bytes that are not UTF-8 would be read past their end once they were a string.
    const auto decoded = vt::safetext::utf8Text (text, size);
    if (! decoded)
    {
        NoteReadResult result;
        result.error = "not valid UTF-8 text";
        return result;
    }
    return readMpeJsonText (*decoded);
}

NoteReadResult readNoteFile (const juce::File& file)
{
    NoteReadResult result;
    if (! file.existsAsFile())
        return (result.error = "not a file", result);
    if (file.getSize() > maxImportFileBytes)
        return (result.error = "file too large", result);

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return (result.error = "cannot read the file", result);

    if (file.getFileExtension().equalsIgnoreCase (".mpe"))
        return readMpeBytes (bytes.getData(), bytes.getSize());

    // result.error is handed in for the parser's message; without a parsed file the notes stay
    // empty.
    const auto parsed = smf::parse (bytes.getData(), bytes.getSize(), result.error);
    if (parsed)
        result.notes = notesFromMidi (*parsed);
    return result;
}
} // namespace vt::files

std::vector<NoteData> readNotesFromFile (const juce::File& file)
{
    return vt::files::readNoteFile (file).notes;
}
