#pragma once
#include "files/FileCommandUi.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The editor's file choosers: one request per purpose (title, patterns, mode) and the
    framework chooser built from a request. */
namespace vt::editor
{
enum class ChooserKind
{
    openSketch,
    saveSketch,
    importMidi,
    mergeMidi,
    exportMpe,
    exportMidi,
    exportMpeMidi,
    saveAudio,
    scanAudio,
    importImage
};

/** The request of a kind, starting in `start` (an empty File: no starting location). */
FileCommandUi::ChooserRequest chooserRequest (ChooserKind, const juce::File& start);

/** The `juce::FileBrowserComponent` flags a request is launched with: open 5, save 6, save
    with the overwrite warning 134. */
int chooserFlags (const FileCommandUi::ChooserRequest&);

/** A pattern string holding nothing but white space means every file. */
juce::String normalisedPatterns (const juce::String& patterns);
} // namespace vt::editor

/** A native chooser with the title, starting location and patterns (blank: "*"). */
std::unique_ptr<juce::FileChooser> makeFileChooser (const juce::String& title, const juce::File& start,
                                                    const juce::String& patterns);
