#pragma once
#include "model/NoteData.h"
#include "files/MpeMidiExport.h"

#include <juce_core/juce_core.h>

#include <vector>

class VeltrancioAudioProcessor;

namespace vt::files
{
/** The bytes of the plain and the MPE export of a sketch's notes as stored (chopped notes
    are expanded here). */
juce::MemoryBlock plainMidiExportBytes (const std::vector<NoteData>& notes, int outputMode, int monoBendRange);
juce::MemoryBlock mpeMidiExportBytes (const std::vector<NoteData>& notes, int memberBendRange);
juce::MemoryBlock mpeMidiExportBytes (const std::vector<NoteData>& notes, const MpeExportOptions&);

/** Where the exports are written: "Veltrancio_export.mid" and "Veltrancio_mpe_export.mid" in
    the plug-in's temporary folder. */
juce::File plainMidiExportFile();
juce::File mpeMidiExportFile();
} // namespace vt::files

/** Writes the sketch as a plain MIDI file (in the processor's output mode and mono bend
    range) to the temporary export file and returns it. Returns an empty File when the sketch
    has no notes, and also when the file could not be written; `error` then says why. The
    file is replaced whole through a temporary sibling, so a failed write never leaves a
    stale or half-written export behind under the returned name. */
juce::File writeMidiExportFile (VeltrancioAudioProcessor&, juce::String* error = nullptr);

/** The same for the MPE export, with the processor's MPE bend range and every expression. */
juce::File writeMpeMidiExportFile (VeltrancioAudioProcessor&, juce::String* error = nullptr);
/** The MPE export with the bend range and the expressions the options choose. */
juce::File writeMpeMidiExportFile (VeltrancioAudioProcessor&, const vt::files::MpeExportOptions&,
                                   juce::String* error = nullptr);
