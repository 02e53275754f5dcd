/*
 * Turns a sketch's notes into MIDI file bytes and puts those on disk, once as plain MIDI and once
 * as MPE. Both forms run through the same steps: chopped notes are expanded, a builder makes the
 * event list, and writeSingleTrackMidiFile encodes it. The global functions at the end take their
 * own copy of the processor's notes, stop early when there are none, and hand the bytes to
 * writeExport, which replaces the file in the temporary folder.
 */
#include "files/MidiExportFiles.h"

#include "core/VeltrancioAudioProcessor.h"
#include "model/ChopExpansion.h"
#include "files/MpeMidiExport.h"
#include "files/PlainMidiExport.h"
#include "files/SafeFileWrite.h"
#include "platform/SpecialFolders.h"

namespace vt::files
{
juce::MemoryBlock plainMidiExportBytes (const std::vector<NoteData>& notes, int outputMode, int monoBendRange)
{
    return writeSingleTrackMidiFile (buildPlainMidiEvents (expandChoppedNotes (notes), outputMode, monoBendRange));
}

juce::MemoryBlock mpeMidiExportBytes (const std::vector<NoteData>& notes, int memberBendRange)
{
    MpeExportOptions o;
    o.memberBendRange = memberBendRange;
    return mpeMidiExportBytes (notes, o);
}

juce::MemoryBlock mpeMidiExportBytes (const std::vector<NoteData>& notes, const MpeExportOptions& options)
{
    return writeSingleTrackMidiFile (buildMpeMidiEvents (expandChoppedNotes (notes), options));
}

juce::File plainMidiExportFile() { return vt::platform::tempFolder().getChildFile ("Veltrancio_export.mid"); }
juce::File mpeMidiExportFile() { return vt::platform::tempFolder().getChildFile ("Veltrancio_mpe_export.mid"); }

namespace
{
juce::File writeExport (const juce::File& target, const juce::MemoryBlock& bytes, juce::String* error)
{
    // The folder must exist before the file can be replaced; createDirectory also succeeds when it
    // is already there.
    if (! target.getParentDirectory().createDirectory() || ! replaceFileContents (target, bytes))
    {
        if (error != nullptr)
            *error = "Failed to write MIDI file:\n" + target.getFullPathName();
        return {};
    }
    if (error != nullptr)
        error->clear();
    return target;
}
} // namespace
} // namespace vt::files

juce::File writeMidiExportFile (VeltrancioAudioProcessor& processor, juce::String* error)
{
    const auto notes = processor.sketchStore.getNotes();
    // Cleared before the empty test, so an empty File with an empty message means a sketch without
    // notes, and one with a message means a failed write.
    if (error != nullptr)
        error->clear();
    if (notes.empty())
        return {};
    const auto bytes = vt::files::plainMidiExportBytes (notes, processor.midiOutputMode.load(),
                                                        processor.monoBendRange.load());
    return vt::files::writeExport (vt::files::plainMidiExportFile(), bytes, error);
}

juce::File writeMpeMidiExportFile (VeltrancioAudioProcessor& processor, juce::String* error)
{
    // Only the bend range is taken from the processor; the expression switches keep their
    // defaults, which are all on.
    vt::files::MpeExportOptions options;
    options.memberBendRange = processor.mpePitchBendRange.load();
    return writeMpeMidiExportFile (processor, options, error);
}

juce::File writeMpeMidiExportFile (VeltrancioAudioProcessor& processor, const vt::files::MpeExportOptions& options,
                                   juce::String* error)
{
    const auto notes = processor.sketchStore.getNotes();
    if (error != nullptr)
        error->clear();
    if (notes.empty())
        return {};
    const auto bytes = vt::files::mpeMidiExportBytes (notes, options);
    return vt::files::writeExport (vt::files::mpeMidiExportFile(), bytes, error);
}
