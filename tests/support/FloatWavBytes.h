#pragma once
#include <juce_core/juce_core.h>
#include <limits>
#include <vector>

namespace vt::test
{
/** A mono 32-bit float WAV held in memory, written byte by byte so it can carry what no
    writer would: NaN, infinities and absurd values, as a damaged file does. */
inline juce::MemoryBlock floatWavBytes (const std::vector<float>& frames, int sampleRate = 44100)
{
    juce::MemoryOutputStream out;
    const auto dataBytes = static_cast<int> (frames.size() * 4);
    out.write ("RIFF", 4);
    out.writeInt (36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (3); // IEEE float
    out.writeShort (1);
    out.writeInt (sampleRate);
    out.writeInt (sampleRate * 4);
    out.writeShort (4);
    out.writeShort (32);
    out.write ("data", 4);
    out.writeInt (dataBytes);
    for (const float v : frames)
        out.writeFloat (v);
    return out.getMemoryBlock();
}

/** Samples a damaged float file may hold, and what playing it safely makes of each. */
struct DamagedFloatSamples
{
    std::vector<float> stored { 0.25f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e30f, 1.5f, -0.75f };
    std::vector<float> played { 0.25f, 0.0f, 0.0f, 0.0f, 8.0f, -8.0f, 1.5f, -0.75f };
};
} // namespace vt::test
