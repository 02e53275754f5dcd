/*
 * Checks GIF decoding from single LZW codes up to whole animations. Hand-packed codes go straight
 * to decodeGifLzw, while complete files built by gif::Writer go to decodeGifFrames and are judged
 * by return value, frame count, delays and pixels. One five-image file serves the delay,
 * compositing and corruption tests, so changing it moves the expected values in each. Some tests
 * patch or cut the written bytes at computed offsets and so depend on the writer's exact layout.
 */
#include "AnalysisTestSupport.h"
#include "GifTestWriter.h"
#include "analysis/GifDecoder.h"

using namespace vt::test;

namespace
{
/** Packs codes of the given widths LSB first. */
std::vector<std::uint8_t> packCodes (const std::vector<std::pair<int, int>>& codes)
{
    std::vector<std::uint8_t> out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (const auto& [code, width] : codes)
    {
        acc |= (std::uint32_t) code << bits;
        bits += width;
        while (bits >= 8)
        {
            out.push_back ((std::uint8_t) (acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    // The last partial byte is padded with zero bits, which a decoder may read as one more code
    // when no end code came before them.
    if (bits > 0)
        out.push_back ((std::uint8_t) acc);
    return out;
}

std::vector<std::uint8_t> decodeCodes (const std::vector<std::pair<int, int>>& codes, int minCodeSize, size_t max = 1000)
{
    const auto data = packCodes (codes);
    std::vector<std::uint8_t> out;
    decodeGifLzw (data.data(), data.size(), out, minCodeSize, max);
    return out;
}

/** A file exercising every compositing rule on a 16 x 12 screen. */
std::vector<std::uint8_t> compositingFile()
{
    gif::Writer w (16, 12, 5);
    auto a = gif::pattern (0, 0, 16, 12, 1);
    a.delay = 0;
    w.add (a);
    auto b = gif::pattern (4, 3, 6, 5, 2);
    b.delay = 1;
    b.transparent = 3; // some of its pixels show the frame underneath
    // Disposal 2 clears this image's rectangle before the next one is drawn, and the next image
    // overlaps it at columns 4 to 6, rows 3 to 5.
    b.disposal = 2;
    w.add (b);
    auto c = gif::pattern (2, 2, 5, 4, 3);
    c.delay = 5;
    // Disposal 3 puts back what the screen showed before this image, so the fourth is composited
    // as if the third had not been there.
    c.disposal = 3;
    w.add (c);
    auto d = gif::pattern (0, 1, 16, 9, 4);
    d.interlaced = true;
    d.transparent = 7;
    d.delay = 2;
    w.add (d);
    auto e = gif::pattern (12, 8, 8, 8, 5); // runs past the screen: clipped
    // No delay is set, so the writer leaves out the graphic control extension. Of the 8 x 8 pixels
    // only the top-left 4 x 4 land on the screen.
    w.add (e);
    return w.finish();
}
} // namespace

TEST (GifDecoder, InterlaceOrder)
{
    EXPECT_EQ (getInterlacedRowOrder (1), (std::vector<int> { 0 }));
    EXPECT_EQ (getInterlacedRowOrder (2), (std::vector<int> { 0, 1 }));
    EXPECT_EQ (getInterlacedRowOrder (3), (std::vector<int> { 0, 2, 1 }));
    EXPECT_EQ (getInterlacedRowOrder (5), (std::vector<int> { 0, 4, 2, 1, 3 }));
    // Rows 0 and 8 come from the first pass, 4 from the second, 2 and 6 from the third, and the
    // odd rows from the last.
    EXPECT_EQ (getInterlacedRowOrder (10), (std::vector<int> { 0, 8, 4, 2, 6, 1, 3, 5, 7, 9 }));
}

TEST (GifDecoder, LzwCases)
{
    // Minimum code size 2: clear 4, end 5, first free code 6, codes of 3 bits.
    EXPECT_EQ (decodeCodes ({ { 4, 3 }, { 1, 3 }, { 6, 3 }, { 5, 3 } }, 2), (std::vector<std::uint8_t> { 1, 1, 1 })); // KwKwK
    EXPECT_EQ (decodeCodes ({ { 4, 3 }, { 2, 3 }, { 4, 3 }, { 3, 3 }, { 5, 3 } }, 2), (std::vector<std::uint8_t> { 2, 3 })); // clear mid-stream
    // No end code: the data runs out (the last byte's four padding bits still make one 4-bit code).
    EXPECT_EQ (decodeCodes ({ { 4, 3 }, { 1, 3 }, { 2, 3 }, { 6, 3 } }, 2), (std::vector<std::uint8_t> { 1, 2, 1, 2, 0 }));
    // With only 1 read since the clear, the next free code is 6; 7 cannot be defined yet, so the 2
    // behind it is not decoded either.
    EXPECT_EQ (decodeCodes ({ { 4, 3 }, { 1, 3 }, { 7, 3 }, { 2, 3 } }, 2), (std::vector<std::uint8_t> { 1 }));         // code above next: stop
    EXPECT_EQ (decodeCodes ({ { 4, 3 }, { 1, 3 }, { 2, 3 }, { 3, 3 } }, 2, 2), (std::vector<std::uint8_t> { 1, 2 }));    // at most the count
    // After two entries the code size grows to 4 bits.
    EXPECT_EQ (decodeCodes ({ { 4, 3 }, { 1, 3 }, { 2, 3 }, { 3, 4 }, { 0, 4 }, { 5, 4 } }, 2), (std::vector<std::uint8_t> { 1, 2, 3, 0 }));
    // A corrupt stream that points at undefined entries stays inside the table.
    std::vector<std::uint8_t> junk (4000);
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = (std::uint8_t) (i * 131 + 7);
    std::vector<std::uint8_t> out;
    decodeGifLzw (junk.data(), junk.size(), out, 8, 100000);
    EXPECT_LE (out.size(), 100000u);
}

TEST (GifDecoder, HeaderRejectionsAndDelays)
{
    std::vector<ImageOverlayFrame> frames;
    // One byte short of the 13 that the signature and logical screen descriptor take.
    const std::vector<std::uint8_t> twelve { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0 };
    EXPECT_FALSE (decodeGifFrames (frames, twelve.data(), twelve.size()));
    for (const int width : { 0, 16385 })
    {
        gif::Writer w (width, 4);
        w.add (gif::solid (0, 0, 1, 1, 2));
        const auto bytes = w.finish();
        EXPECT_FALSE (decodeGifFrames (frames, bytes.data(), bytes.size())) << width;
    }
    auto notGif = compositingFile();
    notGif[0] = 'J';
    EXPECT_FALSE (decodeGifFrames (frames, notGif.data(), notGif.size()));
    // The refused files all shared this vector, and none may leave a frame behind.
    EXPECT_TRUE (frames.empty());

    gif::Writer wide (16384, 1);
    wide.add (gif::solid (0, 0, 3, 1, 9));
    const auto wideBytes = wide.finish();
    ASSERT_TRUE (decodeGifFrames (frames, wideBytes.data(), wideBytes.size()));
    EXPECT_EQ (frames[0].image.getWidth(), 16384);
    EXPECT_EQ (frames[0].image.getPixelAt (2, 0), juce::Colour (gif::Writer::colour (9)));

    frames.clear();
    const auto bytes = compositingFile();
    ASSERT_TRUE (decodeGifFrames (frames, bytes.data(), bytes.size()));
    ASSERT_EQ (frames.size(), 5u);
    EXPECT_EQ (frames[0].delayMs, 100); // 0 -> 100
    EXPECT_EQ (frames[1].delayMs, 20);  // 10 ms raised to 20
    EXPECT_EQ (frames[2].delayMs, 50);
    EXPECT_EQ (frames[3].delayMs, 20);
    EXPECT_EQ (frames[4].delayMs, 100); // no graphic control: nothing carries over
}

TEST (GifDecoder, CompositingMatchesImageMagickCoalesce)
{
    const juce::File convert ("/usr/bin/convert");
    if (! convert.existsAsFile())
        GTEST_SKIP() << "ImageMagick is not installed";

    analysis::TempFolder t;
    const auto bytes = compositingFile();
    const auto gifFile = t.file ("anim.gif");
    ASSERT_TRUE (gifFile.replaceWithData (bytes.data(), bytes.size()));
    const auto raw = t.file ("frames.rgba");
    juce::ChildProcess process;
    // Coalescing yields each frame as the full composited screen, and the raw RGBA output has no
    // header, so frame f starts at byte f * 768.
    ASSERT_TRUE (process.start (juce::StringArray { convert.getFullPathName(), gifFile.getFullPathName(), "-coalesce", "-depth", "8",
                                                    "rgba:" + raw.getFullPathName() }));
    ASSERT_TRUE (process.waitForProcessToFinish (30000));
    ASSERT_EQ (process.getExitCode(), 0u) << process.readAllProcessOutput();

    juce::MemoryBlock reference;
    ASSERT_TRUE (raw.loadFileAsData (reference));
    std::vector<ImageOverlayFrame> frames;
    ASSERT_TRUE (decodeGifFrames (frames, bytes.data(), bytes.size()));
    const size_t frameBytes = 16 * 12 * 4;
    // Equal sizes also prove that the frame counts match, and keep the pointer arithmetic below
    // inside the reference.
    ASSERT_EQ (reference.getSize(), frames.size() * frameBytes);
    const auto* ref = static_cast<const std::uint8_t*> (reference.getData());
    int mismatches = 0;
    for (size_t f = 0; f < frames.size(); ++f)
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const auto* px = ref + f * frameBytes + (size_t) (y * 16 + x) * 4;
                const auto ours = frames[f].image.getPixelAt (x, y);
                // Where both pixels are fully transparent, the colour under them is invisible and
                // may differ.
                const bool same = ours.getAlpha() == px[3]
                                  && (px[3] == 0 || (ours.getRed() == px[0] && ours.getGreen() == px[1] && ours.getBlue() == px[2]));
                // Each mismatch is counted but only the first nine are described, so a badly wrong
                // frame does not flood the log.
                if (! same && ++mismatches < 10)
                    ADD_FAILURE() << "frame " << f << " at " << x << "," << y << ": ours " << ours.toDisplayString (true)
                                  << " ImageMagick " << (int) px[0] << " " << (int) px[1] << " " << (int) px[2] << " " << (int) px[3];
            }
    EXPECT_EQ (mismatches, 0);
}

TEST (GifDecoder, BudgetFallsBackAndTruncationKeepsWhatWasDecoded)
{
    gif::Writer w (64, 64);
    for (int i = 0; i < 30; ++i)
        w.add (gif::pattern (0, 0, 64, 64, i));
    const auto bytes = w.finish();

    std::vector<ImageOverlayFrame> frames;
    GifDecodeLimits small;
    // Room for ten 32-bit frames of 64 x 64, or 163840 bytes, where the file's thirty need 491520.
    // Going over must give no frames at all, not the first ten.
    small.maxTotalFrameBytes = 64 * 64 * 4 * 10;
    EXPECT_FALSE (decodeGifFrames (frames, bytes.data(), bytes.size(), small));
    EXPECT_TRUE (frames.empty());
    GifDecodeLimits few;
    few.maxFrames = 5;
    EXPECT_FALSE (decodeGifFrames (frames, bytes.data(), bytes.size(), few));
    EXPECT_TRUE (frames.empty());
    ASSERT_TRUE (decodeGifFrames (frames, bytes.data(), bytes.size()));
    EXPECT_EQ (frames.size(), 30u);

    // Cut inside the colour table: nothing can be shown.
    frames.clear();
    EXPECT_FALSE (decodeGifFrames (frames, bytes.data(), 100));
    // Cut inside the third image: the first two stay, the third is partly drawn.
    const size_t perImage = (bytes.size() - 13 - 768 - 19) / 30;
    EXPECT_TRUE (decodeGifFrames (frames, bytes.data(), 13 + 768 + 19 + perImage * 2 + perImage / 2));
    EXPECT_EQ (frames.size(), 3u);

    // A minimum code size of 12 ends decoding at that image.
    auto bad = compositingFile();
    std::vector<ImageOverlayFrame> kept;
    // An image descriptor starts with 0x2C, here right after the zero that ends its graphic
    // control extension, so the second such pair is the second image. The bound on i keeps the
    // code size byte patched below inside the file.
    const size_t secondImage = [&] {
        size_t seen = 0;
        for (size_t i = 13 + 768 + 19; i + 10 < bad.size(); ++i)
            if (bad[i] == 0x2C && bad[i - 1] == 0 && ++seen == 2)
                return i;
        return (size_t) 0;
    }();
    ASSERT_GT (secondImage, 0u);
    // Ten bytes of descriptor come before the minimum code size. A value of 12 would need 13-bit
    // codes, while GIF codes stop at 12 bits.
    bad[secondImage + 10] = 12;
    ASSERT_TRUE (decodeGifFrames (kept, bad.data(), bad.size()));
    EXPECT_EQ (kept.size(), 1u);
}

TEST (GifDecoder, HugeImageDescriptorIsClippedNotAllocated)
{
    // A 2 x 2 screen with an image that claims 65535 x 65535 pixels.
    gif::Writer w (2, 2);
    auto im = gif::solid (0, 0, 2, 2, 4);
    w.add (im);
    auto bytes = w.finish();
    const size_t descriptor = 13 + 768 + 19;
    ASSERT_EQ (bytes[descriptor], 0x2C);
    // Bytes 5 to 8 are width and height, low byte first. The data still codes four pixels, which
    // at this width all fall in the first row, so the check below looks there.
    bytes[descriptor + 5] = bytes[descriptor + 6] = bytes[descriptor + 7] = bytes[descriptor + 8] = 0xFF;
    std::vector<ImageOverlayFrame> frames;
    ASSERT_TRUE (decodeGifFrames (frames, bytes.data(), bytes.size()));
    ASSERT_EQ (frames.size(), 1u);
    EXPECT_EQ (frames[0].image.getWidth(), 2);
    EXPECT_EQ (frames[0].image.getPixelAt (0, 0), juce::Colour (gif::Writer::colour (4)));
}
