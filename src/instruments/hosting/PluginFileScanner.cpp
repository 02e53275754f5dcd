/*
 * Runs both ends of a plug-in scan that happens in a separate process. On the host side, a child
 * process is started, awaited and read, and its printed text is turned into descriptions or a
 * failure text. On the scanner side, the formats are asked about the file and the matching XML is
 * built. Both ends share one element name, and a process-wide counter records the scans.
 */
#include "instruments/hosting/PluginFileScanner.h"

#include "platform/SafeText.h"

#include <string>
#include <string_view>

namespace vt::hosting
{
namespace
{
// Goes up once per scanPluginFile call, before any check, so a call that finds no scanner counts
// too.
std::atomic<int> scanCount { 0 };
// Written by describePluginFile and searched for by readScanAnswer, so host and scanner must be
// built with the same value.
constexpr const char* resultTag = "VeltrancioScanResult";
} // namespace

juce::File getScannerExecutable()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("veltrancio-vst3-scan");
}

int scansStarted() noexcept
{
    return scanCount.load();
}

ScanOutcome scanPluginFile (const juce::File& scanner, const juce::String& pluginPath, int timeoutMs)
{
    ScanOutcome outcome;
    ++scanCount;
    if (! scanner.existsAsFile())
    {
        outcome.failure = "scanner not found: " + scanner.getFullPathName();
        return outcome;
    }
    juce::ChildProcess child;
    if (! child.start (juce::StringArray { scanner.getFullPathName(), pluginPath }, juce::ChildProcess::wantStdOut))
    {
        outcome.failure = "scanner did not start";
        return outcome;
    }
    // The answer is a few hundred bytes, far below what the pipe holds, so waiting for the
    // exit first cannot stall the scanner.
    if (! child.waitForProcessToFinish (timeoutMs))
    {
        // Destroying a ChildProcess does not end its process, so without this a hung scanner would
        // live on.
        child.kill();
        // Whole seconds: 30000 gives 30, 1500 gives 1.
        outcome.failure = "scanner gave no answer within " + juce::String (timeoutMs / 1000) + " s";
        return outcome;
    }
    // What a scanner that crashed or failed printed is not read at all.
    if (const auto exitCode = child.getExitCode(); exitCode != 0)
    {
        outcome.failure = "scanner failed (exit code " + juce::String (exitCode) + ")";
        return outcome;
    }
    juce::MemoryOutputStream output;
    char chunk[4096];
    // The size is tested before each read, so the buffer can pass the limit by at most one chunk
    // of 4096 bytes.
    while (output.getDataSize() <= maxScanAnswerBytes)
    {
        const int read = child.readProcessOutput (chunk, static_cast<int> (sizeof (chunk)));
        if (read <= 0)
            break;
        output.write (chunk, static_cast<size_t> (read));
    }
    return readScanAnswer (output.getData(), output.getDataSize());
}

ScanOutcome readScanAnswer (const void* data, std::size_t size)
{
    ScanOutcome outcome;
    // The plug-in's own code may print before the answer (or after it, on its way out).
    const std::string_view output (static_cast<const char*> (data), size);
    // The opening tag is left without its ">" so that an empty result, written as a self-closing
    // element, is found too.
    const std::string openTag = "<" + std::string (resultTag), closeTag = "</" + std::string (resultTag) + ">";
    const auto start = output.find (openTag);
    auto answer = start == std::string_view::npos ? std::string_view() : output.substr (start);
    // Searching only from the opening tag on ignores an earlier stray closing tag. A self-closing
    // answer has none, and the text then stays uncut.
    if (const auto end = answer.rfind (closeTag); end != std::string_view::npos)
        answer = answer.substr (0, end + closeTag.size());
    const auto xml = vt::safetext::parseXml (answer.data(), answer.size(), maxScanAnswerBytes);
    if (xml == nullptr || ! xml->hasTagName (resultTag))
    {
        outcome.failure = "scanner gave no readable answer";
        return outcome;
    }
    for (const auto* element : xml->getChildIterator())
    {
        auto description = std::make_unique<juce::PluginDescription>();
        // An element that does not load is skipped and its description freed; the others still
        // count.
        if (description->loadFromXml (*element))
            outcome.found.add (description.release());
    }
    if (outcome.found.isEmpty())
        outcome.failure = "no plug-in found";
    return outcome;
}

juce::String describePluginFile (juce::AudioPluginFormatManager& formats, const juce::String& pluginPath)
{
    juce::OwnedArray<juce::PluginDescription> found;
    for (auto* format : formats.getFormats())
    {
        try
        {
            format->findAllTypesForFile (found, pluginPath);
        }
        catch (...)
        {
        }
        // Descriptions added before a format threw are kept and end the search as well.
        if (! found.isEmpty())
            break;
    }
    // Second attempt, only when the first pass found nothing. The list is new for each format, so
    // the "already listed" check cannot skip the file.
    for (int i = 0; found.isEmpty() && i < formats.getNumFormats(); ++i)
    {
        try
        {
            juce::KnownPluginList list;
            list.scanAndAddFile (pluginPath, true, found, *formats.getFormat (i));
        }
        catch (...)
        {
        }
    }
    juce::XmlElement result (resultTag);
    for (auto* description : found)
        if (auto xml = description->createXml())
            result.addChildElement (xml.release());
    return result.toString();
}

juce::String noPluginsFoundMessage (const juce::String& path)
{
    // Built from its code point because a juce::String made from a plain char literal expects
    // ASCII.
    const juce::String bullet = juce::String::charToString ((juce::juce_wchar) 0x2022);
    return "No plugins found in the selected file.\n\nFile: " + path + "\n\nPossible causes:\n" + bullet
           + " The file may be corrupted or incomplete\n" + bullet
           + " It may be an AU/AAX plugin (Veltrancio supports VST3 on Windows)\n" + bullet
           + " Try re-downloading the plugin from the manufacturer\n\nIf the plugin works in your DAW, try:\n"
             "  Settings > Add scan path > browse to the folder containing the .vst3";
}
} // namespace vt::hosting
