#pragma once
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace vt::test
{
/** The lengths a recorder writes into a WAV header before it knows how long the take will be,
    and what a take cut short (a crash, a full disk, a pulled cable) keeps. */
inline constexpr std::uint32_t placeholderLength = 0xFFFFFFFFu;
inline constexpr std::uint32_t signedPlaceholderLength = 0x7FFFFFFFu;

/** A 441 Hz sine at 44.1 kHz as 16-bit frames: what a short mono recording holds. */
inline std::vector<std::int16_t> recordedTone (int frames)
{
    std::vector<std::int16_t> out (static_cast<size_t> (frames));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t> (std::lround (16000.0 * std::sin (2.0 * juce::MathConstants<double>::pi * 441.0 * static_cast<double> (i) / 44100.0)));
    return out;
}

/** The frames of recordedTone as the sampler plays them. */
inline float playedValue (std::int16_t frame) { return static_cast<float> (frame) / 32768.0f; }

/** A WAV written byte by byte: a 16-byte PCM format chunk, then a data chunk whose header
    claims `claimedDataBytes` and whose body is `audio`; the RIFF length claims
    `claimedRiffBytes` (0 for the true one). */
inline juce::MemoryBlock wavClaiming (const juce::MemoryBlock& audio, int channels, int bits, std::uint32_t claimedDataBytes,
                                      std::uint32_t claimedRiffBytes = 0, int sampleRate = 44100)
{
    juce::MemoryOutputStream out;
    const auto frameBytes = channels * bits / 8;
    out.write ("RIFF", 4);
    out.writeInt (static_cast<int> (claimedRiffBytes != 0 ? claimedRiffBytes : static_cast<std::uint32_t> (36 + audio.getSize())));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1); // integer PCM
    out.writeShort (static_cast<short> (channels));
    out.writeInt (sampleRate);
    out.writeInt (sampleRate * frameBytes);
    out.writeShort (static_cast<short> (frameBytes));
    out.writeShort (static_cast<short> (bits));
    out.write ("data", 4);
    out.writeInt (static_cast<int> (claimedDataBytes));
    out.write (audio.getData(), audio.getSize());
    return out.getMemoryBlock();
}

/** A mono 16-bit recording of `frames` whose header claims `claimedDataBytes` of audio. */
inline juce::MemoryBlock recordingClaiming (const std::vector<std::int16_t>& frames, std::uint32_t claimedDataBytes,
                                            std::uint32_t claimedRiffBytes = 0)
{
    juce::MemoryOutputStream audio;
    for (const auto f : frames)
        audio.writeShort (f);
    return wavClaiming (audio.getMemoryBlock(), 1, 16, claimedDataBytes, claimedRiffBytes);
}
} // namespace vt::test
