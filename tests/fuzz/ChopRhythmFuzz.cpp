// Feeds arbitrary bytes to the chop dialog's rhythm file reader. Whatever reads gives at
// most the gate cap, finite gates sorted by start that end no earlier than they start, and a
// finite length of whole 4-beat bars.
#include "fuzz/FuzzSupport.h"
#include "generators/algorithms/ChopRhythms.h"

using namespace vt::fuzz;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > maxInputBytes)
        return 0;
    juce::MemoryInputStream in (data, size, false);
    const auto rhythm = vt::chop::readRhythm (in);
    if (! rhythm)
        return 0;
    require (! rhythm->gates.empty(), "a rhythm that reads has a gate");
    require (rhythm->gates.size() <= vt::chop::maxGates, "the gate cap holds");
    require (isFinite (rhythm->lengthBeats) && rhythm->lengthBeats >= 4.0
                 && std::fmod (rhythm->lengthBeats, 4.0) == 0.0,
             "length is whole bars");
    for (std::size_t i = 0; i < rhythm->gates.size(); ++i)
    {
        const auto& g = rhythm->gates[i];
        require (isFinite (g.s) && isFinite (g.e) && g.s >= 0.0 && g.e >= 0.0, "gates finite and not negative");
        require (g.s <= g.e, "a gate ends no earlier than it starts: a note-off ends only its own track's note");
        require (g.e <= rhythm->lengthBeats, "gates end within the length");
        require (i == 0 || rhythm->gates[i - 1].s <= g.s, "gates sorted by start");
    }
    return 0;
}
