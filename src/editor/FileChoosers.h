#pragma once
#include "files/FileCommandUi.h"
#include "platform/FileChooserWindow.h"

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
    with the overwrite warning 134; a request for bundles opens files and folders alike, 13. */
int chooserFlags (const FileCommandUi::ChooserRequest&);

/** A pattern string holding nothing but white space means every file. */
juce::String normalisedPatterns (const juce::String& patterns);

/** A request for bundles is shown in the framework's own chooser, which lets a folder be
    chosen: the system's choosers on Linux open a folder instead of choosing it. */
bool usesNativeChooser (const FileCommandUi::ChooserRequest&) noexcept;
} // namespace vt::editor

/** The chooser of a request (see vt::platform::FileChooserWindow): where the request names no
    folder it opens in the folder used last, else Documents, at the interface scale. */
std::unique_ptr<vt::platform::FileChooserWindow> makeFileChooser (const FileCommandUi::ChooserRequest&);
/** What the chooser of a request shows. */
vt::platform::ChooserSpec chooserSpec (const FileCommandUi::ChooserRequest&);
