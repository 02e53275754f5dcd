// Feeds arbitrary bytes to the custom tuning reader as a ".vttune" file in a folder of its
// own. A tuning that loads is valid, and its own file text reads back to the same tuning.
#include "fuzz/FuzzSupport.h"
#include "generators/TuningFiles.h"
#include "platform/SafeText.h"

using namespace vt::fuzz;

namespace
{
bool near (double a, double b) { return std::abs (a - b) <= 1.0e-9 * std::max (1.0, std::abs (a)); }

void requireSameTuning (const Tuning& a, const Tuning& b)
{
    require (a.name == b.name && a.rootDependent == b.rootDependent && a.numIntervals == b.numIntervals
                 && a.sourcePath == b.sourcePath && a.centOffsets.size() == b.centOffsets.size(),
             "a tuning reads back from its own file text");
    for (std::size_t i = 0; i < a.centOffsets.size(); ++i)
        require (near (a.centOffsets[i], b.centOffsets[i]), "offsets read back from the file text");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > maxInputBytes)
        return 0;
    const auto folder = scratchFolder().getChildFile ("tunings");
    folder.createDirectory();
    folder.getChildFile ("input.vttune").replaceWithData (data, size);
    const auto loaded = vt::tuning::loadFrom (folder);
    require (loaded.size() <= 1, "one file gives at most one tuning");
    for (const auto& t : loaded)
    {
        require (vt::tuning::isValid (t), "a loaded tuning is valid");
        require (! t.builtIn && t.category == "Custom", "a loaded tuning is a custom one");
        requireSameTuning (t, vt::tuning::fromJson (vt::safetext::parseJson (vt::tuning::toJson (t))));
    }
    return 0;
}
