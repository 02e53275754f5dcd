#pragma once

#include "model/NoteChop.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

/** One gate of a rhythm: start and end, in beats of the pattern or as
    fractions of a chop range. */
using RhythmGate = ChopGate;

/** A rhythm pattern: its length in beats and its gates in beats. */
struct ChopRhythm
{
    double lengthBeats = 4.0;
    std::vector<RhythmGate> gates;
};

struct NamedRhythm
{
    juce::String name;
    ChopRhythm rhythm;
};

namespace vt::chop
{
inline constexpr size_t maxGates = 4096;

/** The rhythm of a Standard MIDI File read from the stream (see rhythmFromMidiFile);
    nothing when the bytes are not a MIDI file or hold no complete note. */
std::optional<ChopRhythm> readRhythm (juce::InputStream&);

/** The built-in rhythms in list order, the embedded one last when it reads. */
std::vector<NamedRhythm> builtInRhythms();

/** The user's rhythms from the "*.mid"/"*.midi" files directly in the folder,
    sorted by path; files over 1 MB, unreadable or without a complete note are
    skipped. A missing folder gives none (and is not created). */
std::vector<NamedRhythm> loadUserRhythms (const juce::File& folder);
} // namespace vt::chop

/** "Rhythms" in "Veltrancio" of the user's application-data folder (not created). */
juce::File getRhythmsFolder();

/** The gates of every note of a Standard MIDI File, in beats (ticks divided by
    the ticks per quarter note, so tempo changes do not bend the pattern), sorted
    by start, at most vt::chop::maxGates; the length is the notes' end rounded up
    to whole 4-beat bars (4 when nothing ends after 0). A note-off ends the note open on its
    own track, channel and key; a note-on that follows another there without a note-off
    closes it. A time division of 0 ticks (per
    quarter note, or per SMPTE frame) gives no gates. */
ChopRhythm rhythmFromMidiFile (const juce::MidiFile&);
