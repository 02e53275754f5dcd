// Feeds arbitrary bytes to the XML guard and the two readers behind it: a hosted instrument's
// description cache entry and the plug-in scanner's answer. Nothing hangs, crashes or reads
// past its bytes; what the guard passes the framework's parser reads, and writes back as XML
// the guard passes again; every description read writes XML that reads back the same.
#include "fuzz/FuzzSupport.h"
#include "instruments/hosting/PluginDescriptionCache.h"
#include "instruments/hosting/PluginFileScanner.h"
#include "platform/SafeText.h"
#include "platform/SpecialFolders.h"

using namespace vt::fuzz;

namespace
{
void checkGuard (const std::uint8_t* data, std::size_t size)
{
    const auto xml = vt::safetext::parseXml (data, size, maxInputBytes);
    if (xml == nullptr)
        return;
    const auto again = xml->toString();
    require (vt::safetext::parseXml (again.toRawUTF8(), again.getNumBytesAsUTF8(), std::size_t (1) << 26) != nullptr,
             "XML the guard passed writes XML it passes again");
}

void requireRoundTrip (const juce::PluginDescription& d)
{
    const auto xml = d.createXml();
    juce::PluginDescription back;
    require (xml != nullptr && back.loadFromXml (*xml), "a description read writes XML that reads");
    require (back.isDuplicateOf (d) && back.name == d.name && back.fileOrIdentifier == d.fileOrIdentifier,
             "a description reads back the same");
}

/** A plug-in file of fixed size and time, so that entries written for it (the seeds) hold;
    its cache entries go to the scratch folder. */
const juce::String& pluginPath()
{
    static const vt::platform::ScopedFolderOverride folders (scratchFolder());
    static const juce::String path = []
    {
        const auto plugin = scratchFolder().getChildFile ("Fuzz.so");
        plugin.replaceWithText ("12345678");
        plugin.setLastModificationTime (juce::Time (1700000000000));
        return plugin.getFullPathName();
    }();
    return path;
}

void checkCacheEntry (const std::uint8_t* data, std::size_t size)
{
    const auto entry = vt::hosting::getCacheFileFor (pluginPath());
    entry.getParentDirectory().createDirectory();
    entry.replaceWithData (data, size);
    if (const auto description = vt::hosting::loadCachedDescription (pluginPath()))
        requireRoundTrip (*description);
}

void checkScanAnswer (const std::uint8_t* data, std::size_t size)
{
    const auto outcome = vt::hosting::readScanAnswer (data, size);
    require (outcome.found.isEmpty() != outcome.failure.isEmpty(), "an answer gives descriptions or says why not");
    for (const auto* d : outcome.found)
        requireRoundTrip (*d);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > maxInputBytes)
        return 0;
    checkGuard (data, size);
    checkCacheEntry (data, size);
    checkScanAnswer (data, size);
    return 0;
}
