/*
 * Collects, as a bit mask, the channels 2 to 15 on which input notes are held or start in this
 * block.
 */
#include "playback/PassingMemberChannels.h"

namespace vt::playback
{
std::uint32_t passingMemberChannels (const HeldInputNoteSet& held, const juce::MidiBuffer& input) noexcept
{
    std::uint32_t mask = 0;
    const auto take = [&mask] (int channel) {
        if (channel >= 2 && channel <= 15)
            mask |= 1u << (channel - 2);
    };
    held.forEach ([&] (int key) { take ((key >> 8) & 0xff); });
    // A note-on with velocity 0 is a note-off; status 0x91 gives channel 2, so bit 0.
    for (const auto meta : input)
        if (meta.numBytes >= 3 && (meta.data[0] & 0xf0) == 0x90 && meta.data[2] > 0)
            take ((meta.data[0] & 0x0f) + 1);
    return mask;
}
} // namespace vt::playback
