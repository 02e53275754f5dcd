// Feeds arbitrary bytes to the custom chord list reader. Whatever it reads stays within its
// bounds, and the list it read writes a file that reads back the same.
#include "fuzz/FuzzSupport.h"
#include "pianoroll/tools/CustomChords.h"

using namespace vt::fuzz;

namespace
{
void checkCustomChords (const std::uint8_t* data, std::size_t size)
{
    const auto read = vt::roll::parseCustomChords (streamText (data, size));
    if (! read)
        return;
    require (static_cast<int> (read->size()) <= vt::roll::maxCustomChords, "at most 256 chords");
    for (const auto& c : *read)
    {
        require (! c.intervals.empty() && static_cast<int> (c.intervals.size()) <= vt::roll::maxCustomChordIntervals,
                 "one to 32 intervals");
        for (const int i : c.intervals)
            require (i >= -127 && i <= 127, "intervals within -127..127");
    }
    const auto back = vt::roll::parseCustomChords (vt::roll::customChordsToJson (*read));
    require (back.has_value() && back->size() == read->size(), "the list reads back whole");
    for (size_t i = 0; i < read->size(); ++i)
        require ((*back)[i].name == (*read)[i].name && (*back)[i].intervals == (*read)[i].intervals
                     && (*back)[i].allowInversions == (*read)[i].allowInversions,
                 "each chord reads back the same");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > maxInputBytes)
        return 0;
    checkCustomChords (data, size);
    return 0;
}
