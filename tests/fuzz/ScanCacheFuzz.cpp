// Feeds arbitrary bytes to the synth database as its scan cache file. Every entry read has a
// tier of 0..3, an absolute path and a format of 0 or 1, and the list written back from what
// was read reads back the same.
#include "fuzz/FuzzSupport.h"
#include "instruments/hosting/SynthCacheFiles.h"
#include "instruments/hosting/SynthDatabase.h"

using namespace vt::fuzz;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > maxInputBytes)
        return 0;
    SynthDatabase db;
    db.dataFolder = scratchFolder().getChildFile ("synths");
    db.dataFolder.createDirectory();
    db.getScanResultsFile().replaceWithData (data, size);
    const bool loaded = db.loadScanCache();
    require (loaded == ! db.entries.isEmpty(), "the cache loads exactly when it gives entries");
    for (const auto& e : db.entries)
    {
        require (e.tier >= 0 && e.tier <= 3, "a tier is one of the four");
        require (e.format == 0 || e.format == 1, "a format is VST3 or AU");
        require (juce::File::isAbsolutePath (e.path.getFullPathName()), "a path is absolute");
    }
    const auto again = vt::synths::parseScanCache (vt::synths::scanCacheText (db.entries));
    require (again.entries.size() == db.entries.size(), "the written list reads back whole");
    for (int i = 0; i < db.entries.size(); ++i)
    {
        const auto& a = db.entries.getReference (i);
        const auto& b = again.entries.getReference (i);
        require (a.name == b.name && a.note == b.note && a.tier == b.tier && a.format == b.format, "fields read back");
        require (a.path == b.path, "paths read back");
    }
    return 0;
}
