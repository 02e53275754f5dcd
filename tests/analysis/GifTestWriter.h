/*
 * Builds GIF files in memory byte by byte. The constructor writes the header, palette and looping
 * extension, add() appends one complete image after another, and finish() returns the bytes with
 * the trailer added. solid() and pattern() make images to pass in. Tests compute byte offsets from
 * this layout, and colour() must keep the same formulas as the constructor's palette.
 */
#pragma once
#include <cstdint>
#include <vector>

namespace vt::test::gif
{
/** Writes small GIF files for tests: a 256-entry global palette and images whose indices
    are coded as literals (a clear code before the code size would grow). */
struct Image
{
    int left = 0, top = 0, width = 0, height = 0;
    // Must hold width * height entries; add() does the reordering for interlaced images.
    std::vector<std::uint8_t> indices; ///< row-major, in display order
    bool interlaced = false;
    int delay = -1;        ///< centiseconds; -1: no graphic control extension
    int transparent = -1;
    // Written only when the delay is 0 or more, like the transparent index, since both live in the
    // graphic control extension.
    int disposal = 0;
};

class Writer
{
public:
    Writer (int w, int h, int backgroundIndex = 0) : width (w), height (h)
    {
        bytes = { 'G', 'I', 'F', '8', '9', 'a' };
        put16 (w);
        put16 (h);
        bytes.push_back (0xF7); // global table of 256
        bytes.push_back (static_cast<std::uint8_t> (backgroundIndex));
        bytes.push_back (0);
        for (int i = 0; i < 256; ++i)
        {
            // The factors are odd, so each channel takes all 256 values once and no two indices
            // share a colour.
            bytes.push_back (static_cast<std::uint8_t> ((i * 37) & 0xFF));
            bytes.push_back (static_cast<std::uint8_t> ((i * 91 + 13) & 0xFF));
            bytes.push_back (static_cast<std::uint8_t> ((i * 53 + 200) & 0xFF));
        }
        // Netscape looping extension, as animated files carry it.
        const std::uint8_t loop[] = { 0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0 };
        bytes.insert (bytes.end(), std::begin (loop), std::end (loop));
    }

    void add (const Image& image)
    {
        if (image.delay >= 0)
        {
            // Disposal starts at bit 2 and bit 0 marks a transparent index: disposal 2 with
            // transparency gives 9.
            const int packed = (image.disposal << 2) | (image.transparent >= 0 ? 1 : 0);
            const std::uint8_t gce[] = { 0x21, 0xF9, 4, static_cast<std::uint8_t> (packed), static_cast<std::uint8_t> (image.delay & 0xFF),
                                         static_cast<std::uint8_t> (image.delay >> 8), static_cast<std::uint8_t> (std::max (0, image.transparent)), 0 };
            bytes.insert (bytes.end(), std::begin (gce), std::end (gce));
        }
        bytes.push_back (0x2C);
        put16 (image.left);
        put16 (image.top);
        put16 (image.width);
        put16 (image.height);
        bytes.push_back (image.interlaced ? 0x40 : 0);
        // A minimum code size of 8 makes 256 the clear code and 257 the end code, with codes
        // starting at 9 bits.
        bytes.push_back (8);

        std::vector<std::uint8_t> order;
        if (image.interlaced)
        {
            for (int pass = 0; pass < 4; ++pass)
            {
                // Nine rows come out as 0, 8, 4, 2, 6, 1, 3, 5, 7.
                const int start[] = { 0, 4, 2, 1 }, step[] = { 8, 8, 4, 2 };
                for (int y = start[pass]; y < image.height; y += step[pass])
                    for (int x = 0; x < image.width; ++x)
                        order.push_back (image.indices[static_cast<size_t> (y * image.width + x)]);
            }
        }
        else
        {
            order = image.indices;
        }

        std::vector<std::uint8_t> data;
        std::uint32_t accumulator = 0;
        int bits = 0;
        const auto emit = [&] (int code) {
            accumulator |= static_cast<std::uint32_t> (code) << bits;
            bits += 9;
            while (bits >= 8)
            {
                data.push_back (static_cast<std::uint8_t> (accumulator & 0xFF));
                accumulator >>= 8;
                bits -= 8;
            }
        };
        emit (256);
        int sinceClear = 0;
        for (const auto index : order)
        {
            // A decoder adds an entry for each literal after the first, so 254 literals fill codes
            // 258 to 510. One more would fill 511 and make it read 10-bit codes, while emit()
            // writes 9.
            if (sinceClear == 254)
            {
                emit (256);
                sinceClear = 0;
            }
            emit (index);
            ++sinceClear;
        }
        emit (257);
        if (bits > 0)
            data.push_back (static_cast<std::uint8_t> (accumulator & 0xFF));
        // Each sub-block starts with a length byte, hence at most 255 bytes of data; the zero
        // after the last one ends the image.
        for (size_t p = 0; p < data.size(); p += 255)
        {
            const size_t n = std::min<size_t> (255, data.size() - p);
            bytes.push_back (static_cast<std::uint8_t> (n));
            bytes.insert (bytes.end(), data.begin() + static_cast<long> (p), data.begin() + static_cast<long> (p + n));
        }
        bytes.push_back (0);
    }

    std::vector<std::uint8_t> finish()
    {
        // Works on a copy, so more images can be added afterwards and finish() called again.
        auto out = bytes;
        out.push_back (0x3B);
        return out;
    }

    /** Palette colour of an index, as ARGB. */
    static std::uint32_t colour (int i)
    {
        return 0xFF000000u | (static_cast<std::uint32_t> ((i * 37) & 0xFF) << 16) | (static_cast<std::uint32_t> ((i * 91 + 13) & 0xFF) << 8)
               | static_cast<std::uint32_t> ((i * 53 + 200) & 0xFF);
    }

    int width, height;

private:
    void put16 (int v)
    {
        bytes.push_back (static_cast<std::uint8_t> (v & 0xFF));
        bytes.push_back (static_cast<std::uint8_t> ((v >> 8) & 0xFF));
    }
    std::vector<std::uint8_t> bytes;
};

inline Image solid (int left, int top, int w, int h, std::uint8_t index)
{
    Image im;
    im.left = left;
    im.top = top;
    im.width = w;
    im.height = h;
    im.indices.assign (static_cast<size_t> (w * h), index);
    return im;
}

inline Image pattern (int left, int top, int w, int h, int seed)
{
    Image im = solid (left, top, w, h, 0);
    for (int i = 0; i < w * h; ++i)
        im.indices[static_cast<size_t> (i)] = static_cast<std::uint8_t> ((i * 7 + seed * 13 + (i / w) * 3) % 11 + 1);
    return im;
}
} // namespace vt::test::gif
