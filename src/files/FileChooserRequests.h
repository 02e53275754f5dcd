/*
 * Builds the requests that the file commands pass to FileCommandUi::chooseFile(), fixing title,
 * file patterns and dialog kind, while the caller supplies only the starting place.
 */
#pragma once
#include "files/FileCommandUi.h"

/** The choosers of the MIDI, MPE and audio file commands, each starting in `start`. */
namespace vt::files
{
inline FileCommandUi::ChooserRequest makeImportMidiChooser (const juce::File& start)
{
    // Filled by position, so the order of ChooserRequest's fields matters: the two flags are save
    // and warnAboutOverwriting, and the omitted folders and bundles keep their default of false.
    return { "Import MIDI / MPE File", start, "*.mid;*.midi;*.mpe", false, false };
}

inline FileCommandUi::ChooserRequest makeMergeMidiChooser (const juce::File& start)
{
    return { "Merge MIDI / MPE File", start, "*.mid;*.midi;*.mpe", false, false };
}

inline FileCommandUi::ChooserRequest makeExportMpeChooser (const juce::File& start)
{
    return { "Export MPE File", start, "*.mpe", true, false };
}

inline FileCommandUi::ChooserRequest makeExportMidiChooser (const juce::File& start)
{
    return { "Export MIDI File", start, "*.mid", true, false };
}

inline FileCommandUi::ChooserRequest makeExportMpeMidiChooser (const juce::File& start)
{
    return { "Export MPE MIDI File", start, "*.mid", true, false };
}

inline FileCommandUi::ChooserRequest makeSaveAudioChooser (const juce::File& start)
{
    return { "Save Audio As", start, "*.wav", true, false };
}
} // namespace vt::files
