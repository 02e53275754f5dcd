/*
 * Reduces a channel to one minimum and maximum per pixel column. waveformColumns maps each column
 * to a run of frames and scans it, or asks an overview that has passed isBuiltFrom. Both ways
 * agree because blocks and scans alike start from 0.
 */
#include "instrument_panels/WaveformColumns.h"

#include <algorithm>

namespace vt::panels
{
namespace
{
// Zero is part of every result: frames between 0.2 and 0.5 give 0 to 0.5, and an empty range gives
// 0 and 0.
MinMax scan (const float* data, int from, int to) noexcept
{
    MinMax r;
    for (int i = from; i < to; ++i)
    {
        r.min = std::min (r.min, data[i]);
        r.max = std::max (r.max, data[i]);
    }
    return r;
}
} // namespace

WaveformOverview::WaveformOverview (const float* data, int len) : source (data), length (std::max (0, len))
{
    if (data == nullptr)
    {
        length = 0;
        return;
    }
    blocks.reserve (static_cast<size_t> (length / blockSize + 1));
    // Only whole blocks are stored: 600 frames make two, and range scans the last 88 directly.
    for (int b = 0; b + blockSize <= length; b += blockSize)
        blocks.push_back (scan (data, b, b + blockSize));
    if (length > 0)
        for (int i = 0; i < numProbes; ++i)
            probes.push_back (data[static_cast<long long> (length - 1) * i / (numProbes - 1)]);
}

bool WaveformOverview::isBuiltFrom (const float* data, int len) const noexcept
{
    // An empty overview has no probes, so it has to be refused before the loop reads them.
    if (data == nullptr || data != source || len != length || length <= 0)
        return false;
    for (int i = 0; i < numProbes; ++i)
        if (data[static_cast<long long> (length - 1) * i / (numProbes - 1)] != probes[static_cast<size_t> (i)])
            return false;
    return true;
}

MinMax WaveformOverview::range (const float* data, int from, int to) const noexcept
{
    from = std::max (0, from);
    to = std::min (to, length);
    if (to <= from)
        return {};
    // Rounds the start up and the end down to whole blocks: for frames 100 to 1000, blocks 1 and 2
    // are used and 100..256 and 768..1000 are scanned.
    const int firstBlock = (from + blockSize - 1) / blockSize;
    const int endBlock = std::min (to / blockSize, static_cast<int> (blocks.size()));
    if (endBlock <= firstBlock)
        return scan (data, from, to);
    MinMax r = scan (data, from, firstBlock * blockSize);
    for (int b = firstBlock; b < endBlock; ++b)
    {
        r.min = std::min (r.min, blocks[static_cast<size_t> (b)].min);
        r.max = std::max (r.max, blocks[static_cast<size_t> (b)].max);
    }
    const auto tail = scan (data, endBlock * blockSize, to);
    return { std::min (r.min, tail.min), std::max (r.max, tail.max) };
}

std::vector<MinMax> waveformColumns (const float* data, int length, int viewStart, int span, int width,
                                     const WaveformOverview* overview)
{
    std::vector<MinMax> columns (static_cast<size_t> (std::max (0, width)));
    if (data == nullptr || length < 1 || span < 1 || width < 1)
        return columns;
    const bool useOverview = overview != nullptr && overview->isBuiltFrom (data, length);
    // Zoomed in, neighbouring columns share a frame: 100 frames over 400 px show each one four
    // times.
    const int spp = std::max (1, span / width);
    for (int i = 0; i < width; ++i)
    {
        const auto offset = static_cast<long long> (static_cast<double> (i) / width * span);
        const int first = static_cast<int> (std::clamp (viewStart + offset, 0LL, static_cast<long long> (length - 1)));
        const int last = static_cast<int> (std::min (static_cast<long long> (first) + spp, static_cast<long long> (length)));
        columns[static_cast<size_t> (i)] = useOverview ? overview->range (data, first, last) : scan (data, first, last);
    }
    return columns;
}
} // namespace vt::panels
