#include "clap/ClapState.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace vt::clap
{
bool saveState (juce::AudioProcessor& processor, const clap_ostream_t& stream)
{
    if (stream.write == nullptr)
        return false;

    juce::MemoryBlock data;
    processor.getStateInformation (data);

    const auto* bytes = static_cast<const char*> (data.getData());
    uint64_t remaining = data.getSize();
    while (remaining > 0)
    {
        const auto written = stream.write (&stream, bytes, remaining);
        // A stream that takes nothing would loop forever; treat it as a failure.
        if (written <= 0 || static_cast<uint64_t> (written) > remaining)
            return false;
        bytes += written;
        remaining -= static_cast<uint64_t> (written);
    }
    return true;
}

bool loadState (juce::AudioProcessor& processor, const clap_istream_t& stream, uint64_t maxBytes, const StateRestorer& restore)
{
    if (stream.read == nullptr)
        return false;
    maxBytes = std::min<uint64_t> (maxBytes, static_cast<uint64_t> (std::numeric_limits<int>::max()));

    std::vector<char> data;
    constexpr uint64_t chunk = 64 * 1024;
    uint64_t used = 0;
    for (;;)
    {
        if (data.size() < used + chunk)
            data.resize (static_cast<size_t> (std::max<uint64_t> (data.size() * 2, used + chunk)));
        const auto got = stream.read (&stream, data.data() + used, chunk);
        if (got < 0 || static_cast<uint64_t> (got) > chunk)
            return false;
        if (got == 0)
            break;
        used += static_cast<uint64_t> (got);
        if (used > maxBytes)
            return false;
    }

    if (restore)
        return restore (processor, data.data(), static_cast<int> (used));
    processor.setStateInformation (data.data(), static_cast<int> (used));
    return true;
}
}
