#include "platform/AudioFileReaders.h"
#include "support/ClaimedLengthWav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

using namespace vt::test;

namespace
{
constexpr int recorded = 4410; // a tenth of a second at 44.1 kHz
constexpr std::uint32_t minuteOfMono16 = 2'646'000u * 2u;

/** An AIFF whose COMM and SSND chunks claim `claimedFrames` while `heldFrames` stereo 16-bit
    frames follow (negative: no SSND chunk at all), `offset` bytes into the SSND body. */
juce::MemoryBlock aiffClaiming (std::uint32_t claimedFrames, int heldFrames, int offset = 0)
{
    juce::MemoryOutputStream out;
    const auto audioBytes = static_cast<std::uint32_t> (std::max (0, heldFrames) * 4);
    out.write ("FORM", 4);
    out.writeIntBigEndian (static_cast<int> (4 + 26 + (heldFrames < 0 ? 0 : 16 + audioBytes)));
    out.write ("AIFFCOMM", 8);
    out.writeIntBigEndian (18);
    out.writeShortBigEndian (2);
    out.writeIntBigEndian (static_cast<int> (claimedFrames));
    out.writeShortBigEndian (16);
    const std::uint8_t rate44100[10] { 0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0 };
    out.write (rate44100, 10);
    if (heldFrames < 0)
        return out.getMemoryBlock();
    out.write ("SSND", 4);
    out.writeIntBigEndian (static_cast<int> (claimedFrames * 4u + 8u));
    out.writeIntBigEndian (offset);
    out.writeIntBigEndian (0);
    for (int i = 0; i < heldFrames * 2; ++i)
        out.writeShortBigEndian (static_cast<short> (i));
    return out.getMemoryBlock();
}

std::vector<std::int16_t> firstFrames (const std::vector<std::int16_t>& frames, int count)
{
    return { frames.begin(), frames.begin() + count };
}

/** The file with a padding chunk of `bytes` after its audio. */
juce::MemoryBlock withJunkAfter (juce::MemoryBlock file, int bytes)
{
    juce::MemoryOutputStream out (file, true);
    out.write ("JUNK", 4);
    out.writeInt (bytes);
    for (int i = 0; i < bytes; ++i)
        out.writeByte (static_cast<char> (i));
    out.flush();
    return file;
}

juce::int64 framesFromMemory (const juce::MemoryBlock& bytes)
{
    auto reader = vt::platform::createAudioReader (bytes.getData(), bytes.getSize());
    return reader != nullptr ? reader->lengthInSamples : -1;
}

juce::int64 framesFromFile (const juce::MemoryBlock& bytes, const juce::String& extension)
{
    juce::TemporaryFile temp (extension);
    if (! temp.getFile().replaceWithData (bytes.getData(), bytes.getSize()))
        return -2;
    auto reader = vt::platform::createAudioFileReader (temp.getFile());
    return reader != nullptr ? reader->lengthInSamples : -1;
}
} // namespace

// A header's length is a claim: a recorder's placeholder, or a take cut short, says far more
// than the file holds. The reader's length is what the file holds, and a claim of less than
// that (a chunk may follow the audio) is still believed.
TEST (AudioFramesHeld, AReadersLengthIsWhatTheFileHoldsWhateverTheHeaderClaims)
{
    const auto tone = recordedTone (recorded);
    juce::MemoryBlock stereo24 (6 * 1000, true); // 1000 frames of 2 × 24 bits
    juce::MemoryBlock oddByte (2 * recorded + 1, true);
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* extension;
        juce::int64 frames;
    };
    const Case cases[] {
        { "a true header", recordingClaiming (tone, recorded * 2), ".wav", recorded },
        { "a placeholder length", recordingClaiming (tone, placeholderLength, placeholderLength), ".wav", recorded },
        { "a signed placeholder length", recordingClaiming (tone, signedPlaceholderLength), ".wav", recorded },
        { "a minute's claim", recordingClaiming (tone, minuteOfMono16, minuteOfMono16 + 36), ".wav", recorded },
        { "a chunk after the audio", withJunkAfter (recordingClaiming (firstFrames (tone, 4000), 4000 * 2, 36 + 4000 * 2 + 8 + 820), 820), ".wav", 4000 },
        { "half a frame at the end", wavClaiming (oddByte, 1, 16, placeholderLength), ".wav", recorded },
        { "stereo 24-bit", wavClaiming (stereo24, 2, 24, minuteOfMono16), ".wav", 1000 },
        { "a header and no audio", recordingClaiming ({}, placeholderLength), ".wav", 0 },
        { "a claim of one frame wider than the file", wavClaiming (juce::MemoryBlock (36, true), 122, 16, 320), ".wav", 0 },
        { "an AIFF cut short", aiffClaiming (2'646'000u, 700), ".aiff", 700 },
        { "a true AIFF", aiffClaiming (700u, 700), ".aiff", 700 },
        { "an AIFF without its sound chunk", aiffClaiming (2'646'000u, -1), ".aiff", 0 },
        { "an AIFF whose sound starts before the file", aiffClaiming (700u, 700, -16'777'216), ".aiff", 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (framesFromMemory (c.bytes), c.frames) << c.what;
        EXPECT_EQ (framesFromFile (c.bytes, c.extension), c.frames) << c.what << ", from a file";
    }
}

// An AIFF whose last format chunk gives two channels of one bit (a frame of no whole byte)
// after the sound chunk set the length: the framework's reader would divide by the frame's
// bytes. It is refused, from memory and from a file.
TEST (AudioFramesHeld, AFrameNarrowerThanAByteIsRefused)
{
    auto bytes = aiffClaiming (700u, 700);
    {
        juce::MemoryOutputStream out (bytes, true);
        out.write ("COMM", 4);
        out.writeIntBigEndian (18);
        out.writeShortBigEndian (2);
        out.writeIntBigEndian (700);
        out.writeShortBigEndian (1);
        const std::uint8_t rate44100[10] { 0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0 };
        out.write (rate44100, 10);
    }
    auto* const formLength = static_cast<std::uint8_t*> (bytes.getData()) + 4;
    const auto length = static_cast<std::uint32_t> (bytes.getSize() - 8);
    for (int i = 0; i < 4; ++i)
        formLength[i] = static_cast<std::uint8_t> (length >> (24 - 8 * i));
    EXPECT_EQ (framesFromMemory (bytes), -1);
    EXPECT_EQ (framesFromFile (bytes, ".aiff"), -1);
}
