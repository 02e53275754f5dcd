#pragma once
#include "playback/HeldNoteSet.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace vt::playback
{
/** The MPE member channels (bit i: channel i + 2) that input notes hold: those held from earlier
    blocks (keys (channel << 8) | note) and those starting in this block's input. Real-time safe. */
std::uint32_t passingMemberChannels (const HeldInputNoteSet& held, const juce::MidiBuffer& input) noexcept;
} // namespace vt::playback
