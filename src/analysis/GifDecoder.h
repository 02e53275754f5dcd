#pragma once
#include <juce_graphics/juce_graphics.h>
#include <cstddef>
#include <cstdint>
#include <vector>

/** One frame of an animated overlay: the whole canvas after one image of the file was drawn,
    and how long it shows. Copies share the pixels. */
struct ImageOverlayFrame
{
    juce::Image image;
    int delayMs = 100; ///< the file's delay x 10 ms; 100 when it gives 0 or none; at least 20
};

/** What one decode may spend. Past it the file is left to the still-image reader. */
struct GifDecodeLimits
{
    std::int64_t maxTotalFrameBytes = std::int64_t { 256 } << 20; ///< all frame canvases together
    int maxFrames = 2000;
};

/** Decodes an animated GIF into full-canvas frames (appended to `frames`, which callers pass
    empty). True when the list holds a frame at the end. Malformed or truncated data ends the
    decoding and keeps the frames so far; a file that cannot start (too short, no "GIF"
    signature, a screen of 0 or more than 16384 pixels a side, or a truncated colour table)
    returns false with the list unchanged. When the frames would exceed the limits the frames
    appended by this call are removed and false is returned: the caller then shows the file
    as a still picture. Frames are clipped to the logical screen. */
bool decodeGifFrames (std::vector<ImageOverlayFrame>& frames, const void* data, size_t size, const GifDecodeLimits& limits = {});

/** Decodes one image's LZW data into palette indices, at most maxPixels of them (appended to
    `out`). Codes above the next free one end the decoding; the table is zero-initialised, so
    a corrupt stream reading undefined entries stays within it. */
void decodeGifLzw (const std::uint8_t* data, size_t size, std::vector<std::uint8_t>& out, int minCodeSize, size_t maxPixels);

/** For each decoded row of an interlaced image of this height, the image row it belongs to. */
std::vector<int> getInterlacedRowOrder (int height);
