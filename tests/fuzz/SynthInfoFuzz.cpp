// Feeds arbitrary bytes to classification as a bundle's "moduleinfo.json" and as the effect
// list "fx_cache.txt". Whatever the files hold, an unknown plug-in ends as an effect with
// "Effect plugin" or stays unknown with no note.
#include "fuzz/FuzzSupport.h"
#include "instruments/hosting/SynthCacheFiles.h"
#include "instruments/hosting/SynthCatalogue.h"

using namespace vt::fuzz;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > maxInputBytes)
        return 0;
    const auto folder = scratchFolder().getChildFile ("synthinfo");
    const auto bundle = folder.getChildFile ("Qwz.vst3");
    bundle.getChildFile ("Contents/Resources").createDirectory();
    // The first half is the module information, the rest the effect list.
    const auto half = size / 2;
    bundle.getChildFile ("Contents/Resources/moduleinfo.json").replaceWithData (data, half);
    const auto effectList = folder.getChildFile ("fx_cache.txt");
    effectList.replaceWithData (data + half, size - half);

    SynthEntry e { "Qwz", bundle, 3, {}, 0 };
    vt::synths::categorise (e, {}, vt::synths::guideTable(), effectList);
    require ((e.tier == 2 && e.note == "Effect plugin") || (e.tier == 3 && e.note.isEmpty()),
             "an unknown plug-in is an effect or stays unknown");
    vt::synths::effectListKind (vt::fuzz::streamText (data, size), bundle.getFullPathName().toLowerCase());
    return 0;
}
