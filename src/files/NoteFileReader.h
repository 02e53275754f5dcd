#pragma once
#include "files/NoteReadResult.h"
#include "files/SmfParser.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

namespace vt::files
{
/** The notes of a parsed MIDI file. A beat is one quarter note: ticks ÷ ticks per quarter,
    so tempo changes (in any track) never move a note off its beat; a file timed in SMPTE
    frames is converted through seconds at the first tempo of its first track (120 BPM
    without one). Note-ons and note-offs pair last-in first-out per (channel, key) across
    all tracks; a note keeps its note-on velocity; a length below 0.01 beat becomes 0.25;
    note-ons still open at the end are dropped. Notes come in the order of their note-offs,
    track by track. */
std::vector<NoteData> notesFromMidi (const smf::File&);

/** The notes of a ".mpe" file's bytes (a leading byte-order mark is skipped). Bytes that
    are not UTF-8 are refused, as is JSON nested too deeply; see readMpeJsonText. */
NoteReadResult readMpeBytes (const void* data, std::size_t size);

/** Reads a ".mpe" JSON sketch (extension compared ignoring case) or else a Standard MIDI
    File. Files above maxImportFileBytes and files that do not parse give an error. */
NoteReadResult readNoteFile (const juce::File&);
} // namespace vt::files

/** The notes of a ".mpe" or MIDI file; empty when it cannot be read. */
std::vector<NoteData> readNotesFromFile (const juce::File&);
