#include "SamplerTestSupport.h"
#include "instruments/sampler/AutomaticLoopPoints.h"
#include <gtest/gtest.h>

using namespace vt::test::sampler;

namespace
{
/** A 441 Hz sine at 44.1 kHz shifted by 0.3 frames: rising crossings at frames 100k, falling
    ones at 100k + 50, and the frames at the crossings within 0.01 of zero. */
std::vector<float> shiftedSine (int frames)
{
    std::vector<float> v (static_cast<size_t> (frames));
    for (int i = 0; i < frames; ++i)
        v[static_cast<size_t> (i)] = 0.5f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * (i + 0.3) / 100.0));
    return v;
}

std::vector<float> step (int frames, int at)
{
    std::vector<float> v (static_cast<size_t> (frames), 0.5f);
    std::fill (v.begin() + at, v.end(), -0.5f);
    return v;
}
} // namespace

TEST (AutomaticLoopPoints, ChosenBetweenMatchingCrossings)
{
    struct Case
    {
        const char* what;
        std::vector<float> signal;
        AutomaticLoop expected;
    };
    const Case cases[] = {
        { "crossings at the quarters with the same slope", shiftedSine (10000), { 2500, 7500 } },
        // 2525 ties between 2500 (rising) and 2550: the lower. 7575 ties between 7550
        // (falling) and 7600: the lower, whose slope differs, so the end moves to the
        // nearest rising frame within 50, again the lower of 7500 and 7600.
        { "end moved to a crossing with the start's slope", shiftedSine (10100), { 2500, 7500 } },
        // One crossing at 500 draws both quarters to it: the eighths find none and stay.
        { "quarters too close: the eighths", step (1000, 500), { 125, 875 } },
        { "no span over 64 frames: the whole file", step (200, 100), { 0, 200 } },
        { "under 100 frames: the whole file", shiftedSine (99), { 0, 99 } },
    };
    for (const auto& c : cases)
    {
        const auto sample = makeSample ({ c.signal }, 44100.0, 60);
        const auto loop = chooseAutomaticLoop (*sample);
        EXPECT_EQ (loop.start, c.expected.start) << c.what;
        EXPECT_EQ (loop.end, c.expected.end) << c.what;
    }
}

TEST (AutomaticLoopPoints, LoopingOnOverAOneFrameLoopChoosesThem)
{
    BuiltInSampler s;
    s.publishSample (makeSample ({ shiftedSine (10000) }, 44100.0, 60));

    s.setLoopMode (1); // the loaded loop [0, length) is kept
    EXPECT_EQ (s.getCurrentSample()->getRegion().loopStart, 0);
    EXPECT_EQ (s.getCurrentSample()->getRegion().loopEnd, 10000);

    s.setLoopMode (0);
    s.setLoopPoints (9000, 10); // clamped to a one-frame loop
    ASSERT_EQ (s.getCurrentSample()->getRegion().loopEnd, 9001);
    s.setLoopMode (2);
    auto region = s.getCurrentSample()->getRegion();
    EXPECT_EQ (region.loopMode, 2);
    EXPECT_EQ (region.loopStart, 2500);
    EXPECT_EQ (region.loopEnd, 7500);

    s.setLoopPoints (100, 200);
    s.chooseLoopPoints();
    region = s.getCurrentSample()->getRegion();
    EXPECT_EQ (region.loopStart, 2500);
    EXPECT_EQ (region.loopEnd, 7500);
}
