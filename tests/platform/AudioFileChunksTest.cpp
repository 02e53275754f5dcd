/*
 * Builds small WAV and AIFF files in memory, harms some of their chunks or headers, and checks
 * which ones the platform's reader factories still open. JUCE's own writers make the healthy
 * files; a chunk whose declared length need not match its bytes is then appended, or a bare AIFF
 * header is laid out by hand. The result goes to the memory factory, and in one test through a
 * file on disk. The plausibility check is also called directly, to show that it puts the stream
 * back where it was.
 */
#include "platform/AudioFileChunks.h"
#include "platform/AudioFileReaders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace
{
// The 400 mono 16-bit frames take 800 bytes, so a finished file is larger than that. An empty
// block comes back if the format makes no writer.
juce::MemoryBlock writeTone (juce::AudioFormat& format, const juce::StringPairArray& metadata)
{
    juce::MemoryBlock block;
    {
        // The inner scope ends the writer, and with it the stream, before the block is returned;
        // until then the header and the block's size may not be final.
        auto out = std::make_unique<juce::MemoryOutputStream> (block, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (out.get(), 8000.0, 1, 16, metadata, 0));
        EXPECT_NE (writer, nullptr);
        if (writer == nullptr)
            return {};
        // Released only after the null check: a failed createWriterFor leaves the stream with us
        // to delete.
        out.release(); // the writer owns the stream now
        juce::AudioBuffer<float> tone (1, 400);
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, 0.5f * std::sin (0.1f * (float) i));
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }
    return block;
}

// Overwrites four bytes that must already exist at the offset. A value of 10 becomes 0, 0, 0, 10
// big-endian (AIFF) and 10, 0, 0, 0 little-endian (WAV).
void putLength (juce::MemoryBlock& block, size_t at, std::uint32_t value, bool bigEndian)
{
    auto* p = static_cast<std::uint8_t*> (block.getData()) + at;
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t> (value >> (bigEndian ? 24 - 8 * i : 8 * i));
}

/** Appends a chunk and fixes the outer container's length, as a damaged file would look. */
juce::MemoryBlock withChunk (juce::MemoryBlock file, const char* id, std::uint32_t declaredLength,
                             std::initializer_list<std::uint8_t> body, bool bigEndian)
{
    const auto at = file.getSize();
    file.append (id, 4);
    file.append ("\0\0\0\0", 4);
    putLength (file, at + 4, declaredLength, bigEndian);
    for (const auto b : body)
        file.append (&b, 1);
    // The outer length leaves out its own eight bytes of id and length, so a file of 1,000 bytes
    // gets 992. It is true here, which leaves the appended chunk as the only damage.
    putLength (file, 4, static_cast<std::uint32_t> (file.getSize() - 8), bigEndian);
    return file;
}

bool opens (const juce::MemoryBlock& file)
{
    return vt::platform::createAudioReader (file.getData(), file.getSize()) != nullptr;
}
} // namespace

TEST (AudioFileChunks, SoundFilesWithMetadataStillOpenAndDamagedChunkListsAreRefused)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::StringPairArray cues;
    // One marker at sample 100, tied to its label by the shared identifier 1; both formats are
    // given the same metadata.
    cues.set ("NumCuePoints", "1");
    cues.set ("Cue0Identifier", "1");
    cues.set ("Cue0Offset", "100");
    cues.set ("NumCueLabels", "1");
    cues.set ("CueLabel0Identifier", "1");
    cues.set ("CueLabel0Text", "attack");
    const auto wavFile = writeTone (wav, cues);
    const auto aiffFile = writeTone (aiff, cues);
    ASSERT_GT (wavFile.getSize(), 800u);
    ASSERT_GT (aiffFile.getSize(), 800u);

    auto truncatedWav = wavFile;
    // Only the tail goes: the lengths in the header still claim the whole file.
    truncatedWav.setSize (wavFile.getSize() - 200);

    struct Case
    {
        const char* what;
        juce::MemoryBlock file;
        bool opens;
    };
    // A chunk's length and the entry count inside it are tested apart. A count of 0xff, 0xff is
    // 65,535 comments or markers, far more than ten bytes hold. One comment fits exactly: two
    // bytes of count and eight of time stamp, marker and text length.
    const Case cases[] = {
        { "WAV with cue points", wavFile, true },
        { "AIFF with markers", aiffFile, true },
        { "WAV cut short in its audio", truncatedWav, true },
        { "WAV with a small text chunk after the audio", withChunk (wavFile, "LIST", 4, { 'I', 'N', 'F', 'O' }, false), true },
        { "WAV cue chunk claiming 2 GB", withChunk (wavFile, "cue ", 0x7ffffff0u, { 1, 0, 0, 0 }, false), false },
        { "WAV sampler chunk claiming 4 GB", withChunk (wavFile, "smpl", 0xffffffffu, {}, false), false },
        { "AIFF comments: 65,535 in ten bytes", withChunk (aiffFile, "COMT", 10, { 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0 }, true), false },
        { "AIFF markers: 65,535 in ten bytes", withChunk (aiffFile, "MARK", 10, { 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0 }, true), false },
        { "AIFF comments declaring no bytes, counted from what follows", withChunk (aiffFile, "COMT", 0, { 0xff, 0, 0, 0, 0, 0, 0, 0 }, true), false },
        { "AIFF one comment that fits", withChunk (aiffFile, "COMT", 10, { 0, 1, 0, 0, 0, 0, 0, 0, 0, 0 }, true), true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (opens (c.file), c.opens) << c.what;
}

TEST (AudioFileChunks, TheCheckLeavesTheStreamWhereItWasAndFilesOnDiskAreCheckedToo)
{
    juce::WavAudioFormat wav;
    const auto good = writeTone (wav, {});
    // The stream reads the block in place, so the block must outlive it.
    juce::MemoryInputStream stream (good, false);
    // Neither the start nor the end, so a check that merely rewinds would fail.
    stream.setPosition (17);
    EXPECT_TRUE (vt::platform::audioChunksArePlausible (stream));
    EXPECT_EQ (stream.getPosition(), 17);

    const auto damaged = withChunk (good, "cue ", 0x7ffffff0u, { 1, 0, 0, 0 }, false);
    const auto file = juce::File::createTempFile (".wav");
    ASSERT_TRUE (file.replaceWithData (damaged.getData(), damaged.getSize()));
    EXPECT_EQ (vt::platform::createAudioFileReader (file), nullptr);
    // The same path now opens, so the refusal came from the content and not from the name.
    ASSERT_TRUE (file.replaceWithData (good.getData(), good.getSize()));
    const auto reader = vt::platform::createAudioFileReader (file);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 400);
    file.deleteFile();
}

/** A bare AIFF as a minimal writer lays it out: a common chunk and 16 frames of silence. */
juce::MemoryBlock bareAiff (std::uint16_t channels, std::uint16_t bits)
{
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // The form type, the common chunk with its header (8 + 18), the sound chunk's header with
    // offset and block size (8 + 8), and the audio.
    out.writeIntBigEndian (4 + 26 + 16 + 32);
    out.write ("AIFFCOMM", 8);
    out.writeIntBigEndian (18);
    out.writeShortBigEndian ((short) channels);
    out.writeIntBigEndian (16);
    out.writeShortBigEndian ((short) bits);
    const std::uint8_t rate44100[10] { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
    out.write (rate44100, 10);
    out.write ("SSND", 4);
    out.writeIntBigEndian (8 + 32);
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);
    // The audio stays 32 bytes whatever the arguments: 16 frames of mono 16-bit, but only five
    // whole frames of stereo 24-bit.
    for (int i = 0; i < 32; ++i)
        out.writeByte (0);
    return out.getMemoryBlock();
}

// The framework's readers walk frames through a fixed buffer: a header whose frame is wider
// than that buffer (a bit depth of 35,217, say) made the first read loop for ever.
TEST (AudioFileChunks, HeadersNoReaderCanWalkAreRefused)
{
    EXPECT_TRUE (opens (bareAiff (1, 16)));
    EXPECT_TRUE (opens (bareAiff (2, 24)));
    // A frame of 197 × 35,217 bits is about 867 KB.
    EXPECT_FALSE (opens (bareAiff (197, 35217)));
    // No bits per sample would make a frame of no bytes.
    EXPECT_FALSE (opens (bareAiff (1, 0)));
    // The depth is the ordinary 16 bits of the first case, so the channel count alone gets this
    // one refused.
    EXPECT_FALSE (opens (bareAiff (300, 16)));
}
