#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <cstring>

namespace vt::midi
{
/** Controller numbers the engine and the audio block send. */
namespace cc
{
    inline constexpr int dataEntryMsb = 0x06;
    inline constexpr int pan = 10;
    inline constexpr int dataEntryLsb = 0x26;
    inline constexpr int slide = 74;
    inline constexpr int rpnLsb = 0x64;
    inline constexpr int rpnMsb = 0x65;
    inline constexpr int allSoundOff = 0x78;
    inline constexpr int resetAllControllers = 0x79;
    inline constexpr int allNotesOff = 0x7B;
} // namespace cc

/** Registered parameter numbers (LSB; the MSB is 0) and the null parameter byte. */
namespace rpn
{
    inline constexpr int pitchBendSensitivity = 0x00;
    inline constexpr int mpeConfiguration = 0x06;
    inline constexpr int null = 0x7F;
} // namespace rpn

/** Raw channel-voice messages added to a block's buffer. Every byte is masked
    into its valid range here, so no caller can produce an invalid message:
    `nibble` is the channel minus one, values are data bytes (0..127) or a
    14-bit bend (0..16383). Messages at one sample keep the order of the calls. */

inline void add3 (juce::MidiBuffer& out, int status, int d1, int d2, int sample)
{
    const std::uint8_t bytes[3] { static_cast<std::uint8_t> (status),
                                  static_cast<std::uint8_t> (d1 & 0x7F),
                                  static_cast<std::uint8_t> (d2 & 0x7F) };
    out.addEvent (bytes, 3, sample);
}

inline void add2 (juce::MidiBuffer& out, int status, int d1, int sample)
{
    const std::uint8_t bytes[2] { static_cast<std::uint8_t> (status), static_cast<std::uint8_t> (d1 & 0x7F) };
    out.addEvent (bytes, 2, sample);
}

inline void noteOn (juce::MidiBuffer& out, int nibble, int note, int velocity, int sample)
{
    add3 (out, 0x90 | (nibble & 0x0F), note, velocity, sample);
}

inline void noteOff (juce::MidiBuffer& out, int nibble, int note, int velocity, int sample)
{
    add3 (out, 0x80 | (nibble & 0x0F), note, velocity, sample);
}

inline void controller (juce::MidiBuffer& out, int nibble, int number, int value, int sample)
{
    add3 (out, 0xB0 | (nibble & 0x0F), number, value, sample);
}

inline void channelPressure (juce::MidiBuffer& out, int nibble, int value, int sample)
{
    add2 (out, 0xD0 | (nibble & 0x0F), value, sample);
}

inline void pitchBend (juce::MidiBuffer& out, int nibble, int value14, int sample)
{
    add3 (out, 0xE0 | (nibble & 0x0F), value14 & 0x7F, (value14 >> 7) & 0x7F, sample);
}

/** Adds every event of `events` to `out` at its own sample, with the result of
    out.addEvents (events, 0, -1, 0). That call searches `out` from its start for each
    event; when `out` holds nothing after the first of `events` (an empty buffer, or one
    whose events all come earlier or at the same sample) they all belong at its end, so
    their bytes are appended in one go. Allocates only when `out` lacks the room. */
inline void appendEvents (juce::MidiBuffer& out, const juce::MidiBuffer& events)
{
    if (events.isEmpty())
        return;
    if (out.isEmpty() || out.getLastEventTime() <= events.getFirstEventTime())
        out.data.addArray (events.data.begin(), events.data.size());
    else
        out.addEvents (events, 0, -1, 0);
}
/** Adds every event of `events` to `out` `shift` samples later than it stands in `events`
    (a later stretch of a block, rendered on its own from sample 0). Appended in one go, as
    appendEvents does, when nothing in `out` comes after them; allocates only when `out`
    lacks the room. */
inline void appendShifted (juce::MidiBuffer& out, const juce::MidiBuffer& events, int shift)
{
    if (events.isEmpty())
        return;
    if (! out.isEmpty() && out.getLastEventTime() > events.getFirstEventTime() + shift)
    {
        out.addEvents (events, 0, -1, shift);
        return;
    }
    const int first = out.data.size();
    out.data.addArray (events.data.begin(), events.data.size());
    // Each event is its sample (int32), its length (uint16) and its bytes.
    for (int at = first; at + 6 <= out.data.size();)
    {
        auto* const event = out.data.begin() + at;
        std::int32_t sample = 0;
        std::uint16_t length = 0;
        std::memcpy (&sample, event, sizeof sample);
        std::memcpy (&length, event + sizeof sample, sizeof length);
        sample += shift;
        std::memcpy (event, &sample, sizeof sample);
        at += (int) (sizeof sample + sizeof length) + length;
    }
}
} // namespace vt::midi
