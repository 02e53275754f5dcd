#pragma once
#include <vector>

/** Per-pixel minimum and maximum of a sample's first channel, as the sampler panel draws them. */
namespace vt::panels
{
struct MinMax
{
    float min = 0.0f, max = 0.0f;
};

/** Minimum and maximum of fixed blocks of a channel, built once when the sample changes, so
    that a column over many blocks reads the blocks instead of every frame. */
class WaveformOverview
{
public:
    static constexpr int blockSize = 256;

    WaveformOverview() = default;
    WaveformOverview (const float* data, int length);

    /** Min and max over frames [from, to) of the data the overview was built from: whole
        blocks from the overview, the ragged ends from the data (the same answer as a scan). */
    MinMax range (const float* data, int from, int to) const noexcept;

    int getLength() const noexcept { return length; }
    const float* getSource() const noexcept { return source; }

    /** Whether the overview was built from this data: the same address and length, and the
        same values at a few spread positions (a new sample may reuse a freed one's memory). */
    bool isBuiltFrom (const float* data, int length) const noexcept;

private:
    static constexpr int numProbes = 32;
    std::vector<MinMax> blocks;
    std::vector<float> probes;
    const float* source = nullptr;
    int length = 0;
};

/** Column i of width: the first frame is viewStart + int(i / width x span) clamped to
    0..length - 1; min and max (both starting at 0) over the next max(1, span / width) frames,
    cut at the sample's end. The overview, when given, must have been built from data. */
std::vector<MinMax> waveformColumns (const float* data, int length, int viewStart, int span, int width,
                                     const WaveformOverview* overview = nullptr);
} // namespace vt::panels
