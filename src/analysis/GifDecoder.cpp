/*
 * Decodes GIF bytes into a list of full-canvas frames with their delays. decodeGifFrames hands the
 * bytes to a GifReader, whose run() checks the header, prepares one canvas and walks the blocks
 * that follow. A control extension leaves its delay, transparent index and disposal in members;
 * the next image uses them and then resets them. Each image's sub-blocks are joined, unpacked by
 * decodeGifLzw into palette indices and drawn over the canvas, which is copied out as a frame
 * before its disposal is applied. One read position passes by reference through the block readers.
 */
#include "analysis/GifDecoder.h"
#include <algorithm>
#include <array>

namespace
{
constexpr std::uint16_t noCode = 0xFFFF;
constexpr int tableSize = 4096;
constexpr int maxSide = 16384;

int read16 (const std::uint8_t* b, size_t p) noexcept
{
    return b[p] | (b[p + 1] << 8);
}

/** Sets every pixel of the area (inside the image) to one value, without a graphics context. */
void fillPixels (juce::Image& image, juce::Rectangle<int> area, juce::PixelARGB value)
{
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return;
    // The image has to be ARGB, since its lines are accessed as PixelARGB below. Values are
    // stored, not blended, so filling with a transparent value really erases what was there.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));
        std::fill (line + area.getX(), line + area.getRight(), value);
    }
}

struct Palette
{
    std::array<juce::PixelARGB, 256> colours {};
    // Zero until a table is read; drawIndices skips an index at or above it, so colours left from
    // an earlier, larger table are not used.
    int count = 0;

    void read (const std::uint8_t* b, int entries) noexcept
    {
        count = entries;
        for (int i = 0; i < entries; ++i)
            colours[static_cast<size_t> (i)] = juce::PixelARGB (255, b[3 * i], b[3 * i + 1], b[3 * i + 2]);
    }
};

/** LSB-first code reader. */
struct BitReader
{
    // Borrowed from the caller, which must keep the bytes alive while codes are read.
    const std::uint8_t* data;
    size_t size;
    size_t bitPosition = 0;

    bool read (int bits, int& code) noexcept
    {
        // A code that does not fit in the remaining bits fails whole: neither the position nor the
        // caller's code changes.
        if (bitPosition + static_cast<size_t> (bits) > size * 8)
            return false;
        code = 0;
        // The first bit read becomes the lowest. With 9-bit codes, the bytes 0x00 0x01 give 256,
        // because bit 0 of the second byte lands at position 8.
        for (int k = 0; k < bits; ++k, ++bitPosition)
            code |= ((data[bitPosition >> 3] >> (bitPosition & 7)) & 1) << k;
        return true;
    }
};
} // namespace

// Grows a table of strings, each stored as a prefix code plus one last byte. Every code after the
// first following a clear emits its string and adds one entry: the previous string plus the first
// byte of the current one.
void decodeGifLzw (const std::uint8_t* data, size_t size, std::vector<std::uint8_t>& out, int m, size_t maxPixels)
{
    if (m < 1 || m > 11 || out.size() >= maxPixels)
        return;

    std::array<std::uint16_t, tableSize> prefix {};
    std::array<std::uint8_t, tableSize> suffix {};
    std::array<std::uint8_t, tableSize + 1> stack {};

    // With m = 8, roots are 0 to 255, clear is 256, end is 257, the first free entry is 258, and
    // codes start 9 bits wide with a limit of 512.
    const int clear = 1 << m, end = clear + 1;
    int next = clear + 2, codeSize = m + 1, limit = 1 << codeSize;
    const auto resetRoots = [&] {
        for (int i = 0; i < clear; ++i)
        {
            prefix[static_cast<size_t> (i)] = noCode;
            suffix[static_cast<size_t> (i)] = static_cast<std::uint8_t> (i);
        }
    };
    resetRoots();

    // The string of a code, written backwards into the stack; returns its length.
    const auto walk = [&] (int code) -> int {
        int length = 0;
        // The step count bounds cyclic chains. After a clear with m = 8, a first code of 258 emits
        // nothing but becomes previous, so entry 258 is then added with itself as prefix; walking
        // it would not end otherwise. At 4096 steps the stack is exactly used down to index 0.
        for (int steps = 0; steps < tableSize && code >= 0 && code < tableSize; ++steps)
        {
            stack[static_cast<size_t> (tableSize - 1 - length)] = suffix[static_cast<size_t> (code)];
            ++length;
            const int p = prefix[static_cast<size_t> (code)];
            if (p == noCode)
                break;
            code = p;
        }
        return length;
    };

    BitReader bits { data, size };
    int previous = -1;
    while (out.size() < maxPixels)
    {
        int code = end;
        // Data that runs out without an end code finishes the same way as one that has it, keeping
        // what was decoded.
        if (! bits.read (codeSize, code))
            code = end;
        if (code == end)
            return;
        if (code == clear)
        {
            next = clear + 2;
            codeSize = m + 1;
            limit = 1 << codeSize;
            resetRoots();
            previous = -1;
            continue;
        }
        // The first code after a clear has no predecessor to extend, so it adds no table entry.
        if (previous < 0)
        {
            if (code < clear)
                out.push_back (static_cast<std::uint8_t> (code));
            previous = code;
            continue;
        }

        int length = 0;
        std::uint8_t firstByte = 0;
        bool kwkwk = false;
        if (code < next)
        {
            length = walk (code);
            firstByte = stack[static_cast<size_t> (tableSize - length)];
        }
        else if (code == next)
        {
            // The code names the entry about to be added, so its string is the previous one plus
            // that string's own first byte. With m = 8, codes 256, 7, 258 give 7, then 7 7.
            length = walk (previous);
            firstByte = stack[static_cast<size_t> (tableSize - length)];
            kwkwk = true;
        }
        else
        {
            return; // corrupt
        }

        for (int i = 0; i < length && out.size() < maxPixels; ++i)
            out.push_back (stack[static_cast<size_t> (tableSize - length + i)]);
        if (kwkwk && out.size() < maxPixels)
            out.push_back (firstByte);

        // A full table stops growing, but its codes still decode until a clear arrives.
        if (next < tableSize)
        {
            prefix[static_cast<size_t> (next)] = static_cast<std::uint16_t> (previous);
            suffix[static_cast<size_t> (next)] = firstByte;
            ++next;
            // Width grows as soon as the next free entry no longer fits: adding entry 511 makes
            // next 512, so the following code is read with 10 bits. It stays at 12 from then on.
            if (next >= limit && codeSize < 12)
            {
                ++codeSize;
                limit <<= 1;
            }
        }
        previous = code;
    }
}

// Four passes: every eighth row from 0, every eighth from 4, every fourth from 2, then the odd
// rows. Height 10 gives 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
std::vector<int> getInterlacedRowOrder (int height)
{
    std::vector<int> rows;
    if (height <= 0)
        return rows;
    rows.reserve (static_cast<size_t> (height));
    for (int y = 0; y < height; y += 8)
        rows.push_back (y);
    if (height > 4)
        for (int y = 4; y < height; y += 8)
            rows.push_back (y);
    if (height > 2)
        for (int y = 2; y < height; y += 4)
            rows.push_back (y);
    if (height >= 2)
        for (int y = 1; y < height; y += 2)
            rows.push_back (y);
    return rows;
}

namespace
{
class GifReader
{
public:
    GifReader (std::vector<ImageOverlayFrame>& f, const std::uint8_t* bytes, size_t count, const GifDecodeLimits& l)
        : frames (f), b (bytes), n (count), limits (l) {}

    bool run()
    {
        if (n <= 12 || b[0] != 'G' || b[1] != 'I' || b[2] != 'F')
            return false;
        width = read16 (b, 6);
        height = read16 (b, 8);
        if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
            return false;
        // Widened before multiplying: 16384 x 16384 x 4 is 1 GiB, and later this is multiplied by
        // the frame count. A canvas over the budget on its own is refused before it is allocated.
        const std::int64_t frameBytes = static_cast<std::int64_t> (width) * height * 4;
        if (frameBytes > limits.maxTotalFrameBytes)
            return false;

        size_t p = 13;
        const int flags = b[10];
        if ((flags & 0x80) != 0)
        {
            const int entries = 1 << ((flags & 7) + 1);
            if (n < 13 + static_cast<size_t> (3 * entries))
                return false;
            global.read (b + 13, entries);
            p += static_cast<size_t> (3 * entries);
        }

        canvas = juce::Image (juce::Image::ARGB, width, height, true);
        if (global.count > 0 && b[11] < global.count)
            fillPixels (canvas, canvas.getBounds(), global.colours[b[11]]);

        // Frames already in the list are neither counted against the limits nor removed on
        // failure.
        const size_t framesBefore = frames.size();
        bool overBudget = false;
        while (p < n)
        {
            const int block = b[p];
            if (block == 0x3B)
                break;
            if (block == 0x21)
            {
                if (! readExtension (p))
                    break;
            }
            else if (block == 0x2C)
            {
                const auto status = readImage (p, frameBytes, framesBefore);
                if (status == Status::overBudget)
                {
                    overBudget = true;
                    break;
                }
                if (status == Status::stop)
                    break;
            }
            else
            {
                // An unknown byte is stepped over singly until a known block marker turns up, so
                // the loop still advances on stray data.
                ++p;
            }
        }
        if (overBudget)
        {
            frames.resize (framesBefore);
            return false;
        }
        return ! frames.empty();
    }

private:
    enum class Status { next, stop, overBudget };

    bool readExtension (size_t& p)
    {
        if (p + 1 >= n)
            return false;
        if (b[p + 1] == 0xF9)
        {
            if (n < p + 8)
                return false;
            // Stored in hundredths of a second: 0 becomes 100 ms, 1 gives 10 and is raised to 20,
            // and 5 gives 50.
            int d = read16 (b, p + 4) * 10;
            if (d == 0)
                d = 100;
            delay = std::max (20, d);
            // Flags of 0x09 mean a transparent index is present (bit 0) and disposal is 2 (bits 2
            // to 4). Without bit 0, -1 matches no index.
            transparent = (b[p + 3] & 1) != 0 ? b[p + 6] : -1;
            disposal = (b[p + 3] >> 2) & 7;
            p = b[p + 7] == 0 ? p + 8 : p + 7;
            return p < n;
        }
        // Other extensions are skipped by hopping over length-prefixed sub-blocks to the zero that
        // ends them; one without that zero ends the decoding.
        size_t q = p + 2;
        while (q < n && b[q] != 0)
            q += static_cast<size_t> (b[q]) + 1;
        if (q >= n)
            return false;
        p = q + 1;
        return p < n;
    }

    Status readImage (size_t& p, std::int64_t frameBytes, size_t framesBefore)
    {
        if (n < p + 10)
            return Status::stop;
        const int left = read16 (b, p + 1), top = read16 (b, p + 3);
        const int w = read16 (b, p + 5), h = read16 (b, p + 7);
        const int flags = b[p + 9];
        p += 10;
        const Palette* palette = &global;
        if ((flags & 0x80) != 0)
        {
            const int entries = 1 << ((flags & 7) + 1);
            if (n < p + static_cast<size_t> (3 * entries))
                return Status::stop;
            local.read (b + p, entries);
            palette = &local;
            p += static_cast<size_t> (3 * entries);
        }
        if (p >= n)
            return Status::stop;
        const int minCodeSize = b[p++];
        if (minCodeSize < 2 || minCodeSize > 11)
            return Status::stop;

        compressed.clear();
        while (p < n)
        {
            const size_t length = b[p];
            if (length == 0)
            {
                ++p;
                break;
            }
            // A sub-block cut off by the end of the data is dropped, but those before it are still
            // decoded, and the frame is kept before decoding stops.
            if (p + 1 + length > n)
            {
                p = n;
                break;
            }
            compressed.insert (compressed.end(), b + p + 1, b + p + 1 + length);
            p += 1 + length;
        }

        // Counts this image too, before unpacking it. For a 1000 x 500 canvas, 2,000,000 bytes a
        // frame, the default budget admits 134 frames and the 135th goes over.
        const auto appended = static_cast<std::int64_t> (frames.size() - framesBefore) + 1;
        if (appended > limits.maxFrames || appended * frameBytes > limits.maxTotalFrameBytes)
            return Status::overBudget;

        // Only the rows that can land on the screen are needed; never more than it holds.
        const std::int64_t wanted = static_cast<std::int64_t> (w) * h;
        const std::int64_t cap = static_cast<std::int64_t> (w) * std::min<std::int64_t> (h, static_cast<std::int64_t> (height) * 2 + 16);
        indices.clear();
        decodeGifLzw (compressed.data(), compressed.size(), indices, minCodeSize, static_cast<size_t> (std::min (wanted, cap)));

        // Has to be saved before drawing, since disposal 3 brings back the canvas as it was
        // without this image.
        if (disposal == 3)
            previous = canvas.createCopy();
        if (w > 0 && h > 0 && ! indices.empty())
            drawIndices (left, top, w, h, (flags & 0x40) != 0, *palette);

        // A juce::Image shares its pixels when copied, so storing the canvas itself would let
        // later images alter this frame. An image that decoded to nothing still adds a frame,
        // showing the canvas unchanged.
        frames.push_back ({ canvas.createCopy(), delay });

        if (disposal == 2)
        {
            const juce::Rectangle<int> area (left, top, std::min (width - left, w), std::min (height - top, h));
            fillPixels (canvas, area, juce::PixelARGB (0, 0, 0, 0));
        }
        else if (disposal == 3 && previous.isValid())
        {
            // Both now share pixels, but previous is replaced by a fresh copy before it is next
            // restored.
            canvas = previous;
        }
        delay = 100;
        transparent = -1;
        disposal = 0;
        return p < n ? Status::next : Status::stop;
    }

    void drawIndices (int left, int top, int w, int h, bool interlaced, const Palette& palette)
    {
        const auto order = interlaced ? getInterlacedRowOrder (h) : std::vector<int>();
        const juce::Image::BitmapData pixels (canvas, juce::Image::BitmapData::readWrite);
        const size_t available = indices.size();
        for (int r = 0; r < h; ++r)
        {
            const size_t rowStart = static_cast<size_t> (r) * static_cast<size_t> (w);
            if (rowStart >= available)
                break;
            const int y = interlaced ? order[static_cast<size_t> (r)] : r;
            const int canvasY = top + y;
            // Skips rather than ends, because in interlaced order a row below the canvas can be
            // followed by one inside it.
            if (y >= h || canvasY < 0 || canvasY >= height)
                continue;
            // The last row may be partial: 250 indices at width 100 fill two rows and 50 columns
            // of the third.
            const int count = static_cast<int> (std::min<size_t> (static_cast<size_t> (w), available - rowStart));
            const int lastColumn = std::min (count, width - left);
            auto* line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (canvasY));
            for (int j = std::max (0, -left); j < lastColumn; ++j)
            {
                const int index = indices[rowStart + static_cast<size_t> (j)];
                // Skipped pixels keep what earlier frames left on the canvas, which is how an
                // image that holds only changes builds a full picture.
                if (index == transparent || index >= palette.count)
                    continue;
                line[left + j] = palette.colours[static_cast<size_t> (index)];
            }
        }
    }

    std::vector<ImageOverlayFrame>& frames;
    const std::uint8_t* b;
    size_t n;
    // Held by reference, like the frame list and the bytes, so a reader must not outlive the call
    // that made it.
    const GifDecodeLimits& limits;
    int width = 0, height = 0;
    Palette global, local;
    juce::Image canvas, previous;
    int delay = 100, transparent = -1, disposal = 0;
    std::vector<std::uint8_t> compressed, indices;
};
} // namespace

bool decodeGifFrames (std::vector<ImageOverlayFrame>& frames, const void* data, size_t size, const GifDecodeLimits& limits)
{
    if (data == nullptr)
        return false;
    GifReader reader (frames, static_cast<const std::uint8_t*> (data), size, limits);
    return reader.run();
}
