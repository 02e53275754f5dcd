#include "instruments/sampler/SamplerSample.h"
#include "instruments/sampler/RootNoteDetection.h"
#include "platform/AudioFileReaders.h"
#include <algorithm>
#include <cmath>

SamplerRegion sanitiseRegion (SamplerRegion r, std::int32_t length) noexcept
{
    const std::int32_t lastFrame = std::max (0, length - 1);
    r.loopMode = std::clamp (r.loopMode, 0, 2);
    r.loopStart = std::clamp (r.loopStart, 0, lastFrame);
    r.loopEnd = std::max (r.loopStart + 1, std::min (r.loopEnd, length));
    r.crossfadeLength = std::clamp (r.crossfadeLength, 0, (r.loopEnd - r.loopStart) / 2);
    r.startMarker = std::clamp (r.startMarker, 0, lastFrame);
    if (r.endMarker != 0)
        r.endMarker = std::max (r.startMarker + 1, std::min (r.endMarker, length));
    r.rootNote = std::clamp (r.rootNote, 0, 127);
    return r;
}

std::unique_ptr<SamplerSample> SamplerSample::fromReader (juce::AudioFormatReader& reader, const juce::String& name,
                                                           std::int64_t maxFrames)
{
    // A header may claim any channel count (billions, read as a negative int): such a file is
    // refused rather than sized from it.
    constexpr unsigned int maxFileChannels = 256;
    if (! (reader.sampleRate > 0.0) || ! std::isfinite (reader.sampleRate) || reader.lengthInSamples < 0
        || reader.numChannels == 0 || reader.numChannels > maxFileChannels)
        return nullptr;

    auto sample = std::make_unique<SamplerSample>();
    const auto frames = std::min<std::int64_t> ({ reader.lengthInSamples, std::max<std::int64_t> (0, maxFrames),
                                                  std::numeric_limits<std::int32_t>::max() - 1 });
    const int channels = std::min<int> (static_cast<int> (reader.numChannels), maxStoredChannels);
    sample->length = static_cast<std::int32_t> (frames);
    sample->numChannels = static_cast<std::int32_t> (reader.numChannels);
    sample->sampleRate = reader.sampleRate;
    sample->name = name;
    sample->data.setSize (channels, static_cast<int> (frames));
    sample->data.clear();

    // Read in blocks, so a file that ends before its header says stops costing time.
    constexpr int chunk = 1 << 16;
    for (std::int64_t done = 0; done < frames; done += chunk)
    {
        const int n = static_cast<int> (std::min<std::int64_t> (chunk, frames - done));
        float* destinations[maxStoredChannels] {};
        for (int c = 0; c < channels; ++c)
            destinations[c] = sample->data.getWritePointer (c, static_cast<int> (done));
        if (! reader.read (destinations, channels, done, n))
            break;
    }

    // A damaged float file can hold NaN or absurd values; played, they would poison the mix.
    for (int c = 0; c < channels; ++c)
        vt::platform::boundDecodedSamples (sample->data.getWritePointer (c), static_cast<size_t> (frames));

    SamplerRegion region;
    region.loopEnd = sample->length;
    if (sample->length > 0)
    {
        const int root = detectRootNote (sample->data.getReadPointer (0), sample->length, sample->sampleRate);
        if (root >= 0)
            region.rootNote = root;
    }
    sample->setRegion (region);
    return sample;
}

juce::String SamplerSample::nameFromPath (const juce::String& path)
{
    const int slash = std::max (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    const int dot = path.lastIndexOfChar ('.');
    if (dot >= slash + 2)
        return path.substring (slash + 1, dot);
    return path.substring (slash + 1);
}

std::unique_ptr<SamplerSample> SamplerSample::copy() const
{
    auto out = std::make_unique<SamplerSample>();
    out->data.makeCopyOf (data);
    out->sampleRate = sampleRate;
    out->length = length;
    out->numChannels = numChannels;
    out->name = name;
    out->filePath = filePath;
    out->setRegion (getRegion());
    return out;
}

SamplerRegion SamplerSample::readFields (std::memory_order order) const noexcept
{
    SamplerRegion r;
    r.loopMode = fields[loopModeField].load (order);
    r.loopStart = fields[loopStartField].load (order);
    r.loopEnd = fields[loopEndField].load (order);
    r.crossfadeLength = fields[crossfadeField].load (order);
    r.startMarker = fields[startField].load (order);
    r.endMarker = fields[endField].load (order);
    r.rootNote = fields[rootField].load (order);
    return r;
}

SamplerRegion SamplerSample::getRegion() const noexcept
{
    return readFields (std::memory_order_relaxed); // the writer reading its own stores
}

// A sequence lock built from acquire and release operations on the fields themselves (no
// free-standing fences, which the race detector cannot follow). The odd count goes out
// first; each field store releases it, so a reader whose acquiring field load sees a new
// value also sees the odd count (or a later one) when it reads the counter again.
void SamplerSample::setRegion (const SamplerRegion& region) noexcept
{
    const auto r = sanitiseRegion (region, length);
    const auto s = sequence.load (std::memory_order_relaxed);
    sequence.store (s + 1, std::memory_order_relaxed);
    fields[loopModeField].store (r.loopMode, std::memory_order_release);
    fields[loopStartField].store (r.loopStart, std::memory_order_release);
    fields[loopEndField].store (r.loopEnd, std::memory_order_release);
    fields[crossfadeField].store (r.crossfadeLength, std::memory_order_release);
    fields[startField].store (r.startMarker, std::memory_order_release);
    fields[endField].store (r.endMarker, std::memory_order_release);
    fields[rootField].store (r.rootNote, std::memory_order_release);
    sequence.store (s + 2, std::memory_order_release);
}

bool SamplerSample::tryReadRegion (SamplerRegion& out) const noexcept
{
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto before = sequence.load (std::memory_order_acquire);
        if ((before & 1u) != 0)
            continue;
        const auto r = readFields (std::memory_order_acquire);
        // Ordered after the acquiring field loads: a field from a newer write shows here
        // as a changed count.
        if (sequence.load (std::memory_order_relaxed) == before)
        {
            out = r;
            return true;
        }
    }
    return false;
}

int SamplerSample::findNearestZeroCrossing (int frame) const noexcept
{
    if (length < 2 || data.getNumChannels() == 0)
        return frame;

    const float* s = data.getReadPointer (0);
    constexpr float epsilon = 1.0e-6f;
    const int from = std::max (1, frame - 256);
    const int to = std::min (frame + 256, length - 1);
    int best = frame;
    long long bestDistance = -1;
    for (int i = from; i < to; ++i)
    {
        const bool crossing = (s[i - 1] > epsilon && s[i] < -epsilon) || (s[i - 1] < -epsilon && s[i] > epsilon);
        if (! crossing)
            continue;
        const long long distance = std::llabs (static_cast<long long> (i) - frame);
        if (bestDistance < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
