#pragma once
#include "model/NoteData.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vt::roll
{
/** What a file dropped on the roll becomes, by its extension (any case). */
enum class DroppedFileKind { other, image, audio, notes };
DroppedFileKind droppedFileKind (const juce::String& path);

/** The first file of the list of this kind, or an empty string. */
juce::String firstDroppedFile (const juce::StringArray& files, DroppedFileKind);

/** Moves the notes in time so that the earliest starts at beat 0. */
void moveNotesToBeatZero (std::vector<NoteData>&);

/** The lowest pitch among the notes, 127 for none. */
int lowestNotePitch (const std::vector<NoteData>&);

/** Whole octaves that bring the octave of the lowest note to the octave under the pointer. */
int dropPitchShift (int pointerPitch, int lowestPitch) noexcept;

/** The notes as they land: each start moved by `beat`, each pitch shifted and kept in 0..127. */
std::vector<NoteData> placedDroppedNotes (const std::vector<NoteData>&, double beat, int pitchShift);
} // namespace vt::roll
