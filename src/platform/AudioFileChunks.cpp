#include "platform/AudioFileChunks.h"
#include <array>
#include <cstdint>
#include <cstring>

namespace vt::platform
{
namespace
{
using ChunkId = std::array<char, 4>;

bool is (const ChunkId& id, const char* name) noexcept { return std::memcmp (id.data(), name, 4) == 0; }

struct ChunkHeader
{
    ChunkId id {};
    std::uint32_t length = 0;
};

bool readHeader (juce::InputStream& in, std::int64_t at, bool bigEndian, ChunkHeader& header)
{
    std::array<std::uint8_t, 8> bytes {};
    if (! in.setPosition (at) || in.read (bytes.data(), 8) != 8)
        return false;
    std::memcpy (header.id.data(), bytes.data(), 4);
    header.length = bigEndian ? juce::ByteOrder::bigEndianInt (bytes.data() + 4)
                              : juce::ByteOrder::littleEndianInt (bytes.data() + 4);
    return true;
}

/** The count at the start of an AIFF marker or comment chunk, against the fewest bytes each
    entry takes (marker: id, position, length byte, pad; comment: time stamp, marker, length).
    The reader takes the count whatever length the chunk declares, even none, so it is read
    here the same way: from the next two bytes, zero past the end. */
bool aiffCountFits (juce::InputStream& in, std::int64_t bodyStart, std::uint32_t length)
{
    std::array<std::uint8_t, 2> bytes {};
    if (! in.setPosition (bodyStart) || in.read (bytes.data(), 2) != 2)
        return true;
    const auto count = static_cast<std::uint32_t> (juce::ByteOrder::bigEndianShort (bytes.data()));
    constexpr std::uint32_t smallestEntry = 8;
    return count == 0 || 2 + std::uint64_t { count } * smallestEntry <= length;
}

struct Walk
{
    bool plausible = true;
    bool audioFound = false;
};

Walk walkChunks (juce::InputStream& in, std::int64_t total, bool bigEndian)
{
    std::int64_t at = 12;
    ChunkHeader header;
    Walk walk;
    while (at + 8 <= total && readHeader (in, at, bigEndian, header))
    {
        const auto bodyStart = at + 8;
        const auto bodyEnd = bodyStart + static_cast<std::int64_t> (header.length);
        const bool audio = is (header.id, "data") || is (header.id, "SSND");
        walk.audioFound = walk.audioFound || audio;
        if (audio && bodyEnd > total)
            return walk; // a truncated recording: the readers stop at the end of the stream
        if (! audio && bodyEnd > total)
            return { false, walk.audioFound };
        if (bigEndian && (is (header.id, "MARK") || is (header.id, "COMT"))
            && ! aiffCountFits (in, bodyStart, header.length))
            return { false, walk.audioFound };
        at = bodyEnd + (bodyEnd & 1);
    }
    return walk;
}

/** The walk of a WAVE or AIFF stream's chunk list; other content passes with audio assumed.
    The stream's position is restored. */
Walk walkStream (juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    const auto total = stream.getTotalLength();
    std::array<char, 12> head {};
    Walk walk { true, true };
    if (total >= 12 && stream.setPosition (0) && stream.read (head.data(), 12) == 12)
    {
        const ChunkId outer { head[0], head[1], head[2], head[3] };
        const ChunkId form { head[8], head[9], head[10], head[11] };
        if ((is (outer, "RIFF") || is (outer, "RF64") || is (outer, "BW64")) && is (form, "WAVE"))
            walk = walkChunks (stream, total, false);
        else if (is (outer, "FORM") && (is (form, "AIFF") || is (form, "AIFC")))
            walk = walkChunks (stream, total, true);
    }
    stream.setPosition (start);
    return walk;
}
} // namespace

bool audioChunksArePlausible (juce::InputStream& stream) { return walkStream (stream).plausible; }

bool audioChunkIsPresent (juce::InputStream& stream) { return walkStream (stream).audioFound; }
} // namespace vt::platform
