// The metronome on the beat: each click starts on its beat's own sample, whatever the block
// size, the tempo and the transport that plays.
#include "ProcessorTestRig.h"
#include "core/MetronomeClicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using vt::test::ProcessorRig;

constexpr double rate = 48000.0;

/** The sample beat `beat` falls in, from the start of playback at beat 0, worked out in one
    step (no block by block sums). */
std::int64_t beatSample (int beat, double bpm)
{
    const long double exact = (long double) beat * 60.0L * (long double) rate / (long double) bpm;
    return (std::int64_t) std::floor (exact + (long double) vt::clickSlack);
}

/** What the metronome alone should sound (left channel): each beat's clip at gain 1.5 from its
    sample, a clip started again cutting the one before. */
std::vector<float> expectedClicks (std::int64_t length, double bpm, const juce::AudioBuffer<float>& accent,
                                   const juce::AudioBuffer<float>& normal)
{
    std::vector<float> out ((size_t) length, 0.0f);
    for (int beat = 0;; ++beat)
    {
        const auto at = beatSample (beat, bpm);
        if (at >= length)
            return out;
        const auto& clip = beat % 4 == 0 ? accent : normal;
        for (int i = 0; i < clip.getNumSamples() && at + i < length; ++i)
            out[(size_t) (at + i)] += 1.5f * clip.getSample (0, i);
    }
}

/** The first sample where `heard` and `wanted` differ by more than a rounding, or -1. */
std::int64_t firstDifference (const std::vector<float>& heard, const std::vector<float>& wanted)
{
    for (size_t i = 0; i < std::min (heard.size(), wanted.size()); ++i)
        if (std::abs (heard[i] - wanted[i]) > 1e-5f)
            return (std::int64_t) i;
    return heard.size() == wanted.size() ? -1 : (std::int64_t) std::min (heard.size(), wanted.size());
}

enum class Transport
{
    host,    // the host plays, its position worked out from its own sample count
    internal // the host is stopped: playback runs on its own, its position summed block by block
};
} // namespace

// Playback with the sound source silent and the metronome on, for six beats and a half from
// beat 0: the output is each click from its beat's own sample, at blocks of 64 (where a beat
// falls on a block's start and internal playback's summed position lands a hair short of it),
// of 333, 512 and 2048 (beats inside blocks), at 120 BPM and at an awkward 97.3.
TEST (MetronomeTiming, EachClickStartsOnItsBeatsOwnSampleAtEveryBlockSize)
{
    for (const auto transport : { Transport::host, Transport::internal })
        for (const double bpm : { 120.0, 97.3 })
            for (const int blockSize : { 64, 333, 512, 2048 })
            {
                SCOPED_TRACE (testing::Message() << (transport == Transport::host ? "host" : "internal") << " transport, "
                                                 << bpm << " BPM, block " << blockSize);
                ProcessorRig rig (blockSize, rate);
                auto& p = *rig.processor;
                p.internalAudioEnabled.store (false);
                p.metronomeEnabled.store (true);
                rig.head.bpm = bpm;
                if (transport == Transport::host)
                    rig.head.playing = true;
                else
                    p.toggleLocalPlayback (0.0);

                const auto length = (std::int64_t) std::ceil (6.5 * 60.0 / bpm * rate);
                std::vector<float> heard;
                for (std::int64_t done = 0; done < length; done += blockSize)
                {
                    rig.head.ppq = (double) done / rate * bpm / 60.0;
                    rig.run (blockSize);
                    const float* left = rig.audio.getReadPointer (0);
                    heard.insert (heard.end(), left, left + blockSize);
                }
                heard.resize ((size_t) length);

                const auto wanted = expectedClicks (length, bpm, p.accentClick, p.normalClick);
                const auto at = firstDifference (heard, wanted);
                EXPECT_EQ (at, -1) << "first difference at sample " << at << ", in beat "
                                   << (double) at / (60.0 / bpm * rate);
            }
}

// The clicks placed stretch by stretch when each stretch's start beat lies a little off where
// it should (as summed positions and hosts leave it): at 120 BPM and 48 kHz every beat lies on
// a sample, and each beat clicks once, on that sample, however the error falls.
TEST (MetronomeTiming, BlockStartsAHairOffTheirPlaceNeitherDropNorDoubleABeat)
{
    constexpr double beatsPerSample = 2.0 / rate;
    for (const int blockSize : { 64, 100, 512 })
        for (const double error : { 0.0, 1e-12, -1e-12, 1e-7, -1e-7, 0.03 * beatsPerSample, -0.03 * beatsPerSample })
        {
            SCOPED_TRACE (testing::Message() << "block " << blockSize << ", start beats off by " << error);
            std::int32_t lastBeat = -1;
            std::vector<std::int64_t> clicked;
            const std::int64_t length = 24000 * 9 + 7;
            for (std::int64_t done = 0; done < length; done += blockSize)
            {
                // The error changes its sign from block to block, as rounding does.
                const double start = (double) done * beatsPerSample + ((done / blockSize) % 3 == 1 ? -error : error);
                vt::forEachClickInStretch (start, start + blockSize * beatsPerSample, beatsPerSample, blockSize, lastBeat,
                                           [&] (std::int32_t beat, int at) {
                                               EXPECT_EQ (beat, (std::int32_t) clicked.size());
                                               clicked.push_back (done + at);
                                           });
            }
            ASSERT_EQ (clicked.size(), 10u);
            for (size_t b = 0; b < clicked.size(); ++b)
                EXPECT_EQ (clicked[b], 24000 * (std::int64_t) b) << "beat " << b;
        }
}
