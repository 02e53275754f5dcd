/*
 * Turns raw MIDI channel messages into notes, bends and pressure on the synth's voices.
 * handleMidiEvent checks and splits the bytes, then routes by channel: channel 1 is polyphonic and
 * picks voices for itself, while every other channel drives one fixed voice through
 * handleVoiceChannel. Both routes share the voices array, and channel1Notes marks the entries
 * channel 1 holds (-1 once let go), so its later messages reach those alone.
 */
#include "instruments/synth/BuiltInSynth.h"

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr int noteOffType = 0x80, noteOnType = 0x90, controllerType = 0xB0, pressureType = 0xD0, pitchBendType = 0xE0;
constexpr double memberBendRange = 48.0;

/** Bend of a 14-bit pitch-wheel value as a fraction -1..+1 of the range. */
double bendFraction (int lsb, int msb) noexcept
{
    // Centre (lsb 0, msb 64) gives 0 and the bottom (0, 0) gives -1, but the top (127, 127) gives
    // 8191 / 8192, just short of +1.
    return (((msb << 7) | lsb) - 8192) / 8192.0;
}

/** How many data bytes a channel message of this type carries. */
int dataBytesFor (int type) noexcept
{
    return (type == 0xC0 || type == pressureType) ? 1 : 2;
}
} // namespace

void BuiltInSynth::handleMidiEvent (const std::uint8_t* data, int numBytes) noexcept
{
    if (data == nullptr || numBytes < 1)
        return;

    const int status = data[0];
    if (status < 0x80 || status >= 0xF0)
        return; // system messages, or a stray data byte

    const int type = status & 0xF0;
    // Must come before data[1] and data[2] are read: a note-on needs three bytes, channel pressure
    // two.
    if (numBytes < 1 + dataBytesFor (type))
        return; // truncated message

    const int channel = (status & 0x0F) + 1;
    const int data1 = data[1] & 0x7F;
    const int data2 = dataBytesFor (type) > 1 ? (data[2] & 0x7F) : 0;

    // Status 0x93 is a note-on for channel 4 and so plays voices[2]; channels 2 to 15 need voices
    // 0 to 13 to exist.
    if (channel == 1)
        handleChannel1 (type, data1, data2);
    else if (channel == 16)
        handleVoiceChannel (previewVoice, type, data1, data2);
    else
        handleVoiceChannel (voices[static_cast<size_t> (channel - 2)], type, data1, data2);
}

void BuiltInSynth::handleChannel1 (int type, int data1, int data2) noexcept
{
    const bool noteOn = type == noteOnType && data2 > 0;
    const bool noteOff = type == noteOffType || (type == noteOnType && data2 == 0);

    if (noteOn)
    {
        int chosen = -1;
        for (int i = 0; i < numVoices; ++i)
        {
            if (! voices[static_cast<size_t> (i)].active)
            {
                chosen = i;
                break;
            }
        }
        // With every voice active, the counter picks the one to take over: at 17 with 14 voices
        // that would be index 3. It counts each channel 1 note-on, stealing or not, so steals in a
        // row move round the pool.
        if (chosen < 0)
            chosen = static_cast<int> (noteCounter % static_cast<std::uint32_t> (numVoices));
        ++noteCounter;

        auto& voice = voices[static_cast<size_t> (chosen)];
        voice.noteOn (data1, data2);
        voice.pitchBend = channel1Bend;
        channel1Notes[static_cast<size_t> (chosen)] = data1;
        heldKeys[static_cast<size_t> (data1)].store (true, relaxed);
        return;
    }

    if (noteOff)
    {
        // Goes through all voices without stopping, since a key struck twice can hold two of them
        // and one note-off has to end both.
        for (int i = 0; i < numVoices; ++i)
        {
            auto& voice = voices[static_cast<size_t> (i)];
            auto& held = channel1Notes[static_cast<size_t> (i)];
            if (held == data1 && voice.active)
            {
                voice.releaseEnvelope();
                held = -1;
            }
        }
        heldKeys[static_cast<size_t> (data1)].store (false, relaxed);
        return;
    }

    if (type == pitchBendType)
    {
        channel1Bend = bendFraction (data1, data2) * channel1BendRange;
        // Voices already released have -1 here and keep their last bend.
        for (int i = 0; i < numVoices; ++i)
            if (channel1Notes[static_cast<size_t> (i)] >= 0)
                voices[static_cast<size_t> (i)].pitchBend = channel1Bend;
        return;
    }

    if (type == controllerType)
    {
        switch (data1)
        {
            case 123:
                for (int i = 0; i < numVoices; ++i)
                {
                    auto& held = channel1Notes[static_cast<size_t> (i)];
                    if (held >= 0)
                        voices[static_cast<size_t> (i)].releaseEnvelope();
                    held = -1;
                }
                for (auto& key : heldKeys)
                    key.store (false, relaxed);
                break;
            case 101: rpnMsb = data2; break;
            case 100: rpnLsb = data2; break;
            // Applies only while CC101 and CC100 have selected parameter 0, 0: the sequence 101=0,
            // 100=0, 6=12 sets a range of 12, which counts from the next pitch-bend message.
            case 6:
                if (rpnMsb == 0 && rpnLsb == 0)
                    channel1BendRange = data2;
                break;
            default: break; // CC38 and the rest change nothing
        }
    }
    // Channel pressure and program change on channel 1 are ignored.
}

void BuiltInSynth::handleVoiceChannel (SynthVoice& voice, int type, int data1, int data2) noexcept
{
    if (type == noteOnType && data2 > 0)
        voice.noteOn (data1, data2);
    else if (type == noteOffType || type == noteOnType || (type == controllerType && data1 == 123))
        voice.releaseEnvelope(); // whatever the note number: one note per member channel
    else if (type == pitchBendType)
        voice.pitchBend = bendFraction (data1, data2) * memberBendRange;
    else if (type == pressureType)
        voice.pressure = data1 / 127.0;
    // CC74 and every other controller are ignored.
}
