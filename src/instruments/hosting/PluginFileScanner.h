#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>

/** Finds the plug-ins in a file without running the file's code in this process: the small
    scanner executable beside the module does the scan and prints what it found as XML. A
    crash, no answer or an answer that is not a description list counts as nothing found. */
namespace vt::hosting
{
struct ScanOutcome
{
    juce::OwnedArray<juce::PluginDescription> found;
    juce::String failure; ///< why nothing was found, for the load log; empty on success
};

/** An answer lists a few plug-ins of a few hundred bytes each; more is not an answer. */
inline constexpr std::size_t maxScanAnswerBytes = 8 * 1024 * 1024;

/** "veltrancio-vst3-scan" beside the module (the plug-in, standalone or test executable). */
juce::File getScannerExecutable();

/** Any thread but the audio thread; blocks for up to timeoutMs. The scanner's output is read
    only when it exited with 0. */
ScanOutcome scanPluginFile (const juce::File& scanner, const juce::String& pluginPath, int timeoutMs = 30000);

/** The descriptions in what a successful scanner printed: the answer element, from its
    opening tag to its last closing tag (what the plug-in printed around it is ignored),
    through the XML guards of vt::safetext; a failure when there is none or it is refused. */
ScanOutcome readScanAnswer (const void* output, std::size_t size);

/** Scans started in this process (tests check that a cache hit starts none). */
int scansStarted() noexcept;

/** The scanner's side: describes every plug-in the formats find in the file, as the XML
    the host reads back. Exceptions of one format do not stop the others. */
juce::String describePluginFile (juce::AudioPluginFormatManager&, const juce::String& pluginPath);

/** The failure text shown to the user when a file holds no plug-in. */
juce::String noPluginsFoundMessage (const juce::String& pluginPath);
} // namespace vt::hosting
