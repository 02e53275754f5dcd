#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

/** A channel-voice message read straight from a MidiBuffer's bytes, without building a
    juce::MidiMessage: what the audio-thread parsers of live input need. */
struct RawMidiEvent
{
    const juce::uint8* data = nullptr;
    int size = 0;
    int sample = 0;
    int type = 0;    ///< status high nibble (0x80..0xE0), 0xF0 for system messages
    int channel = 0; ///< 1..16, 0 for system messages
    int d1 = 0;
    int d2 = 0;

    explicit RawMidiEvent (const juce::MidiMessageMetadata& m) noexcept
        : data (m.data), size (m.numBytes), sample (m.samplePosition)
    {
        if (size <= 0)
            return;
        type = data[0] & 0xf0;
        channel = type == 0xf0 ? 0 : (data[0] & 0x0f) + 1;
        d1 = size > 1 ? data[1] : 0;
        d2 = size > 2 ? data[2] : 0;
    }

    bool isNoteOn() const noexcept { return type == 0x90 && size >= 3 && d2 > 0; }
    bool isNoteOff() const noexcept { return size >= 3 && (type == 0x80 || (type == 0x90 && d2 == 0)); }
    bool isPitchWheel() const noexcept { return type == 0xe0 && size >= 3; }
    bool isChannelPressure() const noexcept { return type == 0xd0 && size >= 2; }
    bool isPolyAftertouch() const noexcept { return type == 0xa0 && size >= 3; }
    bool isController() const noexcept { return type == 0xb0 && size >= 3; }
    int pitchWheelValue() const noexcept { return (d1 & 0x7f) | ((d2 & 0x7f) << 7); }
};
