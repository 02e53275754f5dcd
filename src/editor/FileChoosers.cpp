#include "editor/FileChoosers.h"

namespace vt::editor
{
FileCommandUi::ChooserRequest chooserRequest (ChooserKind kind, const juce::File& start)
{
    const auto open = [&] (const char* title, const char* patterns) {
        return FileCommandUi::ChooserRequest { title, start, patterns, false, false };
    };
    const auto save = [&] (const char* title, const char* patterns) {
        return FileCommandUi::ChooserRequest { title, start, patterns, true, false };
    };
    switch (kind)
    {
        case ChooserKind::openSketch: return open ("Open Sketch", "*.vt");
        case ChooserKind::saveSketch: return { "Save Sketch", start, "*.vt", true, true };
        case ChooserKind::importMidi: return open ("Import MIDI / MPE File", "*.mid;*.midi;*.mpe");
        case ChooserKind::mergeMidi: return open ("Merge MIDI / MPE File", "*.mid;*.midi;*.mpe");
        case ChooserKind::exportMpe: return save ("Export MPE File", "*.mpe");
        case ChooserKind::exportMidi: return save ("Export MIDI File", "*.mid");
        case ChooserKind::exportMpeMidi: return save ("Export MPE MIDI File", "*.mid");
        case ChooserKind::saveAudio: return save ("Save Audio As", "*.wav");
        case ChooserKind::scanAudio: return open ("SCAN AUDIO (Spectrogram)", "*.wav;*.mp3;*.ogg;*.flac;*.aiff;*.aif");
        case ChooserKind::importImage: return open ("Import Image for Overlay", "*.png;*.jpg;*.jpeg;*.bmp;*.gif");
    }
    return open ("", "*");
}

int chooserFlags (const FileCommandUi::ChooserRequest& r)
{
    if (r.folders)
        return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    int flags = juce::FileBrowserComponent::canSelectFiles;
    flags |= r.save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode;
    if (r.save && r.warnAboutOverwriting)
        flags |= juce::FileBrowserComponent::warnAboutOverwriting;
    return flags;
}

juce::String normalisedPatterns (const juce::String& patterns)
{
    return patterns.trim().isEmpty() ? juce::String ("*") : patterns;
}
} // namespace vt::editor

std::unique_ptr<juce::FileChooser> makeFileChooser (const juce::String& title, const juce::File& start,
                                                    const juce::String& patterns)
{
    return std::make_unique<juce::FileChooser> (title, start, vt::editor::normalisedPatterns (patterns), true, false, nullptr);
}
