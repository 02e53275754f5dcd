/*
 * Steps a VoiceEnvelope one sample at a time and checks its stage and level after the steps. A
 * note runs through Attack, Hold, Decay and Sustain, and releaseEnvelope sends it through Release
 * to Idle, where active turns false. Segment times are chosen as exact sample counts where
 * possible, so lengths and levels can be compared without a tolerance.
 */
#include "instruments/synth/VoiceEnvelope.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
// 1024 Hz keeps the segment lengths exact in binary (0.0078125 s = 8 samples).
constexpr double rate = 1024.0;

VoiceEnvelope makeEnvelope (double a, double h, double d, double s, double r)
{
    // The fields are filled in before startEnvelope because a sustain level present at the start
    // applies at once, whereas one changed later is approached by a glide.
    VoiceEnvelope env;
    env.attack = a;
    env.hold = h;
    env.decay = d;
    env.sustain = s;
    env.release = r;
    env.sampleRate = rate;
    env.startEnvelope();
    return env;
}

/** Steps until the stage changes; returns how many steps were spent in the stage. */
int stepsInStage (VoiceEnvelope& env, int limit = 1 << 20)
{
    // The step that causes the change is counted too, so a stage of zero length reports 1. The
    // limit ends the loop for a stage that does not end by itself, such as Sustain.
    const auto stage = env.stage;
    int steps = 0;
    while (env.stage == stage && steps < limit)
    {
        env.advanceEnvelope();
        ++steps;
    }
    return steps;
}
} // namespace

TEST (VoiceEnvelope, StagesLastTheirTimeToTheSample)
{
    struct Case
    {
        const char* name;
        double attack, hold, decay, sustain;
        int attackSteps, holdSteps, decaySteps;
    };
    // Each stage takes at least one step, even at time zero. With sustain 1 the decay has no
    // distance to cover, so it ends after one step although its time is four samples.
    const Case cases[] = {
        { "all zero", 0.0, 0.0, 0.0, 0.5, 1, 1, 1 },
        { "8-sample attack", 8.0 / rate, 0.0, 0.0, 0.5, 8, 1, 1 },
        { "4-sample hold", 0.0, 4.0 / rate, 0.0, 0.5, 1, 4, 1 },
        { "4-sample decay to 0.5", 0.0, 0.0, 4.0 / rate, 0.5, 1, 1, 4 },
        { "sustain 1 skips the decay slope", 0.0, 0.0, 4.0 / rate, 1.0, 1, 1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto env = makeEnvelope (c.attack, c.hold, c.decay, c.sustain, 0.0);
        EXPECT_EQ (stepsInStage (env), c.attackSteps);
        EXPECT_EQ (env.stage, EnvelopeStage::Hold);
        EXPECT_EQ (env.level, 1.0);
        EXPECT_EQ (stepsInStage (env), c.holdSteps);
        EXPECT_EQ (env.stage, EnvelopeStage::Decay);
        EXPECT_EQ (stepsInStage (env), c.decaySteps);
        EXPECT_EQ (env.stage, EnvelopeStage::Sustain);
        EXPECT_EQ (env.level, c.sustain);
        EXPECT_TRUE (env.active);
    }
}

TEST (VoiceEnvelope, AttackZeroReachesFullLevelOnTheFirstSample)
{
    auto env = makeEnvelope (0.0, 0.0, 0.1, 0.7, 0.05);
    env.advanceEnvelope();
    EXPECT_EQ (env.level, 1.0);
    EXPECT_EQ (env.stage, EnvelopeStage::Hold);
}

TEST (VoiceEnvelope, SustainChangeGlidesToTheNewLevelAndANewNoteTakesItAtOnce)
{
    // 0.004 s at 1024 Hz: the glide takes 4 samples, a quarter of the change each.
    auto env = makeEnvelope (0.0, 0.0, 0.0, 0.5, 0.0);
    while (env.stage != EnvelopeStage::Sustain)
        env.advanceEnvelope();
    env.sustain = 0.25;
    // The change of -0.25 is split into four steps of -0.0625, and the fifth value shows that the
    // glide stops at the target instead of running past it.
    for (const double expected : { 0.4375, 0.375, 0.3125, 0.25, 0.25 })
    {
        env.advanceEnvelope();
        EXPECT_EQ (env.level, expected);
    }

    // Raised while the note decays: the decay meets the gliding level and holds it.
    auto decaying = makeEnvelope (0.0, 0.0, 64.0 / rate, 0.25, 0.0);
    // The first step ends Attack and the second ends Hold, so four steps leave the envelope two
    // samples into its 64-sample decay.
    for (int i = 0; i < 4; ++i)
        decaying.advanceEnvelope();
    ASSERT_EQ (decaying.stage, EnvelopeStage::Decay);
    decaying.sustain = 1.0;
    double previous = decaying.level;
    for (int i = 0; i < 8; ++i)
    {
        decaying.advanceEnvelope();
        EXPECT_LE (std::abs (decaying.level - previous), 0.25 + 1e-12) << i;
        previous = decaying.level;
    }
    EXPECT_EQ (decaying.stage, EnvelopeStage::Sustain);
    EXPECT_EQ (decaying.level, 1.0);

    env.sustain = 0.75;
    env.startEnvelope();
    EXPECT_EQ (stepsInStage (env), 1); // attack 0
    EXPECT_EQ (stepsInStage (env), 1); // hold 0
    EXPECT_EQ (stepsInStage (env), 1); // decay 0
    EXPECT_EQ (env.level, 0.75);
}

TEST (VoiceEnvelope, ReleaseSlopeDoesNotDependOnTheStartingLevel)
{
    // Release 1 s at 48 kHz: from 0.5 it lasts half a second, from 1.0 a whole one.
    for (const double startLevel : { 0.5, 1.0, 0.25 })
    {
        SCOPED_TRACE (startLevel);
        VoiceEnvelope env;
        env.sampleRate = 48000.0;
        env.release = 1.0;
        env.startEnvelope();
        // Stage and level are set by hand so that the release can begin at any chosen height
        // without playing the earlier stages.
        env.stage = EnvelopeStage::Sustain;
        env.level = startLevel;
        env.releaseEnvelope();

        int steps = 0;
        while (env.active)
        {
            env.advanceEnvelope();
            ++steps;
        }
        // The level falls by 1 / 48000 per sample, so 0.5 needs 24000 steps. One step of slack
        // covers the rounding that builds up over the repeated subtraction.
        EXPECT_NEAR (steps, startLevel * 48000.0, 1.0);
        EXPECT_EQ (env.stage, EnvelopeStage::Idle);
        EXPECT_EQ (env.level, 0.0);
    }
}

TEST (VoiceEnvelope, ReleaseComesFromAnyStageButNotFromIdle)
{
    auto env = makeEnvelope (1.0, 0.0, 0.1, 0.7, 0.0);
    env.advanceEnvelope();
    ASSERT_EQ (env.stage, EnvelopeStage::Attack);
    env.releaseEnvelope();
    EXPECT_EQ (env.stage, EnvelopeStage::Release);
    env.advanceEnvelope(); // release 0: one sample to silence
    EXPECT_FALSE (env.active);
    EXPECT_EQ (env.stage, EnvelopeStage::Idle);

    // An idle envelope has to ignore a release; entering Release here would bring a finished voice
    // back into a running stage.
    env.releaseEnvelope();
    EXPECT_EQ (env.stage, EnvelopeStage::Idle);
    env.advanceEnvelope();
    EXPECT_EQ (env.level, 0.0);
}
