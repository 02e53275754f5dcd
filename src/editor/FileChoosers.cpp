/*
 * Turns a purpose and a start folder into a chooser window in two steps. chooserRequest describes
 * the dialog as plain data, leaving the MIDI and save-audio kinds to vt::files. makeFileChooser
 * then builds the window from what chooserSpec derives from that request: flags, patterns and the
 * choice of native chooser. Nothing here keeps state between calls.
 */
#include "editor/FileChoosers.h"

#include "files/FileChooserRequests.h"

namespace vt::editor
{
FileCommandUi::ChooserRequest chooserRequest (ChooserKind kind, const juce::File& start)
{
    const auto open = [&] (const char* title, const char* patterns) {
        return FileCommandUi::ChooserRequest { title, start, patterns, false, false };
    };
    switch (kind)
    {
        case ChooserKind::openSketch: return open ("Open Sketch", "*.vt");
        case ChooserKind::saveSketch: return { "Save Sketch", start, "*.vt", true, true };
        case ChooserKind::importMidi: return vt::files::makeImportMidiChooser (start);
        case ChooserKind::mergeMidi: return vt::files::makeMergeMidiChooser (start);
        case ChooserKind::exportMpe: return vt::files::makeExportMpeChooser (start);
        case ChooserKind::exportMidi: return vt::files::makeExportMidiChooser (start);
        case ChooserKind::exportMpeMidi: return vt::files::makeExportMpeMidiChooser (start);
        case ChooserKind::saveAudio: return vt::files::makeSaveAudioChooser (start);
        case ChooserKind::scanAudio: return open ("SCAN AUDIO (Spectrogram)", "*.wav;*.mp3;*.ogg;*.flac;*.aiff;*.aif");
        case ChooserKind::importImage: return open ("Import Image for Overlay", "*.png;*.jpg;*.jpeg;*.bmp;*.gif");
    }
    // The switch has no default, so a compiler can warn of a kind left out; a value outside the
    // enum lands here and gets an untitled request for every file.
    return open ("", "*");
}

int chooserFlags (const FileCommandUi::ChooserRequest& r)
{
    // Folders win over bundles, and both open whatever save says: a folder request gives 1 + 8 =
    // 9.
    if (r.folders)
        return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    if (r.bundles)
        return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
               | juce::FileBrowserComponent::canSelectDirectories;
    int flags = juce::FileBrowserComponent::canSelectFiles;
    flags |= r.save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode;
    if (r.save && r.warnAboutOverwriting)
        flags |= juce::FileBrowserComponent::warnAboutOverwriting;
    return flags;
}

juce::String normalisedPatterns (const juce::String& patterns)
{
    // Only a blank string is replaced; other text goes back untrimmed, so a leading space before
    // *.vt stays.
    return patterns.trim().isEmpty() ? juce::String ("*") : patterns;
}

bool usesNativeChooser (const FileCommandUi::ChooserRequest& r) noexcept
{
    return ! r.bundles;
}
} // namespace vt::editor

vt::platform::ChooserSpec chooserSpec (const FileCommandUi::ChooserRequest& r)
{
    return { r.title, r.startFolder, vt::editor::normalisedPatterns (r.patterns), vt::editor::chooserFlags (r),
             vt::editor::usesNativeChooser (r) };
}

std::unique_ptr<vt::platform::FileChooserWindow> makeFileChooser (const FileCommandUi::ChooserRequest& r)
{
    return std::make_unique<vt::platform::FileChooserWindow> (chooserSpec (r));
}
