#include "clap/ClapState.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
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

namespace
{
/** The stream's bytes as they arrive, in blocks of one size, so that collecting them never
    copies what came before (as growing one buffer would, holding old and new at once). */
class ArrivingBytes
{
public:
    static constexpr std::size_t blockSize = std::size_t { 1 } << 20;

    /** Room for the next read: at most `wanted` bytes, never beyond the current block. */
    std::span<char> room (std::size_t wanted)
    {
        if (used == blocks.size() * blockSize)
            blocks.push_back (std::make_unique_for_overwrite<char[]> (blockSize));
        const auto offset = used % blockSize;
        return { blocks.back().get() + offset, std::min (wanted, blockSize - offset) };
    }
    void took (std::size_t n) noexcept { used += n; }
    std::size_t size() const noexcept { return used; }

    /** The bytes in one piece; each block is freed once copied, so at most one block is
        held twice. */
    std::vector<char> join()
    {
        std::vector<char> whole (used);
        std::size_t offset = 0;
        for (auto& block : blocks)
        {
            const auto n = std::min (blockSize, used - offset);
            std::memcpy (whole.data() + offset, block.get(), n);
            offset += n;
            block.reset();
        }
        blocks.clear();
        return whole;
    }

private:
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t used = 0;
};
} // namespace

bool loadState (juce::AudioProcessor& processor, const clap_istream_t& stream, uint64_t maxBytes, const StateRestorer& restore)
{
    if (stream.read == nullptr)
        return false;
    maxBytes = std::min<uint64_t> (maxBytes, static_cast<uint64_t> (std::numeric_limits<int>::max()));

    // Never asks for more than one byte past the bound: a stream that goes on is refused the
    // moment it passes it.
    ArrivingBytes arriving;
    for (;;)
    {
        const auto wanted = static_cast<std::size_t> (std::min<uint64_t> (readSize, maxBytes + 1 - arriving.size()));
        const auto room = arriving.room (wanted);
        const auto got = stream.read (&stream, room.data(), room.size());
        if (got < 0 || static_cast<uint64_t> (got) > room.size())
            return false;
        if (got == 0)
            break;
        arriving.took (static_cast<std::size_t> (got));
        if (arriving.size() > maxBytes)
            return false;
    }

    const auto data = arriving.join();
    const auto size = static_cast<int> (data.size());
    if (restore)
        return restore (processor, data.data(), size);
    processor.setStateInformation (data.data(), size);
    return true;
}
}
