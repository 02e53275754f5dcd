// Feeds arbitrary bytes to the GIF decoder with a small budget, and checks what it returns:
// every frame is a canvas of the file's screen size, and a false result appends nothing.
#include "analysis/GifDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    std::vector<ImageOverlayFrame> frames;
    GifDecodeLimits limits;
    limits.maxTotalFrameBytes = 64 << 20;
    limits.maxFrames = 200;
    const bool ok = decodeGifFrames (frames, data, size, limits);
    if (ok != ! frames.empty())
        std::abort();
    if (ok)
    {
        const int w = data[6] | (data[7] << 8), h = data[8] | (data[9] << 8);
        for (const auto& f : frames)
            if (f.image.getWidth() != w || f.image.getHeight() != h || f.delayMs < 20)
                std::abort();
    }
    return 0;
}
