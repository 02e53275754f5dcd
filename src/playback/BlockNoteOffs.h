#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

/** Where notes end inside the block being rendered. */
namespace vt::mpe
{
/** The sample inside a block of `numSamples` at which a note ending at `endBeat` is released:
    its offset rounded (halves away from zero), or -1 when the end lies at or after the block's
    last sample (it belongs to a later block). An end before the block, or a NaN end, gives 0.
    A block spanning no more than 0.0001 beat releases at 0 whatever ends inside it. */
inline int noteOffSampleInBlock (double endBeat, double startBeat, double span, int numSamples) noexcept
{
    if (numSamples <= 0)
        return -1;
    if (! (endBeat > startBeat))
        return 0; // ended already, or NaN
    if (! (span > 0.0001))
        return endBeat < startBeat + span ? 0 : -1;
    const double x = std::round ((endBeat - startBeat) / span * numSamples);
    return x < numSamples ? static_cast<int> (x) : -1;
}

/** The note-offs sent in the current block, by key: a note-on of the same key placed before one
    of them would be cut by it, so a key's next note-on waits for its note-off. */
class BlockNoteOffs
{
public:
    void clear() noexcept { count = 0; }

    void add (int key, int sample) noexcept
    {
        if (count < entries.size())
            entries[count++] = { key, sample };
    }

    /** The latest note-off of `key` in this block, or -1. */
    int latestFor (int key) const noexcept
    {
        int latest = -1;
        for (std::size_t i = 0; i < count; ++i)
            if (entries[i].key == key)
                latest = std::max (latest, entries[i].sample);
        return latest;
    }

private:
    struct Entry
    {
        int key = 0;
        int sample = 0;
    };
    std::array<Entry, 64> entries {};
    std::size_t count = 0;
};
} // namespace vt::mpe
