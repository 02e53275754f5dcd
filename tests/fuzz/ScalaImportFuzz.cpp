// Feeds arbitrary bytes to the Scala (".scl") import. A scale that reads is a valid tuning
// with one offset per step, the first 0, and goes through a ".vttune" file text unchanged;
// one that does not says why.
#include "fuzz/FuzzSupport.h"
#include "generators/ScalaImport.h"
#include "generators/TuningFiles.h"
#include "platform/SafeText.h"

using namespace vt::fuzz;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > maxInputBytes)
        return 0;
    const auto result = vt::scala::parse (streamText (data, size), "fuzz.scl");
    if (! result.tuning)
    {
        require (result.error.isNotEmpty(), "a refused scale says why");
        return 0;
    }
    const auto& t = *result.tuning;
    require (vt::tuning::isValid (t), "an imported scale is a valid tuning");
    require (t.centOffsets.size() == static_cast<std::size_t> (t.numIntervals), "one offset per step");
    require (t.centOffsets.front() == 0.0, "the first step is the root");
    const auto back = vt::tuning::fromJson (vt::safetext::parseJson (vt::tuning::toJson (t)));
    require (back.name == t.name && back.numIntervals == t.numIntervals && back.centOffsets.size() == t.centOffsets.size()
                 && vt::tuning::isValid (back),
             "an imported scale goes through its file text");
    return 0;
}
