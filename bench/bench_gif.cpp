// Decoding an animated GIF of 300 frames at 640 x 360 into overlay frames. Reported:
// milliseconds per decode; tools/bench_media.sh compares it with ImageMagick's
// "convert anim.gif -coalesce null:" on the same file. VT_GIF_BENCH_FILE names the file;
// without it one is made here. 300 full canvases take 276 MB, past the decoder's default
// budget, so the benchmark raises the limit.
#include "analysis/GifDecoder.h"
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace
{
/** A 640 x 360 animation: a full first frame, then a moving 160 x 90 patch per frame. */
std::vector<std::uint8_t> makeGif()
{
    std::vector<std::uint8_t> b { 'G', 'I', 'F', '8', '9', 'a', 0x80, 0x02, 0x68, 0x01, 0xF7, 0, 0 };
    for (int i = 0; i < 256; ++i)
    {
        b.push_back ((std::uint8_t) i);
        b.push_back ((std::uint8_t) (255 - i));
        b.push_back ((std::uint8_t) (i * 3));
    }
    const auto put16 = [&] (int v) { b.push_back ((std::uint8_t) (v & 0xFF)); b.push_back ((std::uint8_t) (v >> 8)); };
    const auto image = [&] (int left, int top, int w, int h, int seed) {
        const std::uint8_t gce[] = { 0x21, 0xF9, 4, 0, 4, 0, 0, 0 };
        b.insert (b.end(), std::begin (gce), std::end (gce));
        b.push_back (0x2C);
        put16 (left); put16 (top); put16 (w); put16 (h);
        b.push_back (0);
        b.push_back (8);
        std::vector<std::uint8_t> data;
        std::uint32_t acc = 0;
        int bits = 0, since = 0;
        const auto emit = [&] (int code) {
            acc |= (std::uint32_t) code << bits;
            bits += 9;
            while (bits >= 8) { data.push_back ((std::uint8_t) acc); acc >>= 8; bits -= 8; }
        };
        emit (256);
        for (int i = 0; i < w * h; ++i)
        {
            if (since == 254) { emit (256); since = 0; }
            emit (((i % w) / 8 + (i / w) / 8 + seed) & 0xFF);
            ++since;
        }
        emit (257);
        if (bits > 0) data.push_back ((std::uint8_t) acc);
        for (size_t p = 0; p < data.size(); p += 255)
        {
            const size_t n = std::min<size_t> (255, data.size() - p);
            b.push_back ((std::uint8_t) n);
            b.insert (b.end(), data.begin() + (long) p, data.begin() + (long) (p + n));
        }
        b.push_back (0);
    };
    image (0, 0, 640, 360, 0);
    for (int f = 1; f < 300; ++f)
        image ((f * 7) % 480, (f * 3) % 270, 160, 90, f);
    b.push_back (0x3B);
    return b;
}

std::vector<std::uint8_t> benchBytes()
{
    if (const char* path = std::getenv ("VT_GIF_BENCH_FILE"))
    {
        juce::MemoryBlock block;
        if (juce::File (path).loadFileAsData (block))
            return { static_cast<const std::uint8_t*> (block.getData()), static_cast<const std::uint8_t*> (block.getData()) + block.getSize() };
    }
    return makeGif();
}
} // namespace

static void BM_DecodeGif300Frames640x360 (benchmark::State& state)
{
    const auto bytes = benchBytes();
    GifDecodeLimits limits;
    limits.maxTotalFrameBytes = std::int64_t { 1 } << 30;
    size_t frames = 0;
    for (auto _ : state)
    {
        std::vector<ImageOverlayFrame> list;
        decodeGifFrames (list, bytes.data(), bytes.size(), limits);
        frames = list.size();
    }
    state.counters["frames"] = (double) frames;
}
BENCHMARK (BM_DecodeGif300Frames640x360)->Unit (benchmark::kMillisecond);
