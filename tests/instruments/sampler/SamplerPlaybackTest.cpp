/*
 * Checks a BuiltInSampler's pitch, interpolation, loops, sample ends, voice assignment and
 * envelope restarts against values worked out by hand. Apart from the direct checks of
 * wrapLoopPosition, a test sets the sampler to plain settings, publishes a sample built in memory
 * and feeds MIDI block by block, then reads the collected output or the state of a voice. Where
 * the root note plays at equal file and output rates, one output sample advances one frame, so
 * output indices can be read as file positions.
 */
#include "SamplerTestSupport.h"
#include <gtest/gtest.h>

using namespace vt::test::sampler;

namespace
{
struct RateCase
{
    const char* name;
    double fileRate, outputRate;
    int note, octave, semitones;
    double bendSemitones;
};
} // namespace

TEST (SamplerPlayback, PitchFollowsNoteBendTranspositionAndRates)
{
    // The rate 2^((note + bend + 12 oct + semi - root) / 12) x fileRate / outputRate plays the
    // file's tone transposed by the pitch ratio, whatever the two sample rates.
    const RateCase cases[] = {
        { "root", 44100, 44100, 69, 0, 0, 0.0 },
        { "octave up by note", 44100, 44100, 81, 0, 0, 0.0 },
        { "fifth down by semitones", 44100, 44100, 69, 0, -7, 0.0 },
        { "octave setting", 44100, 44100, 69, -1, 0, 0.0 },
        { "bend", 44100, 44100, 69, 0, 0, 3.0 },
        { "48 kHz file at 44.1 kHz", 48000, 44100, 69, 0, 0, 0.0 },
        { "44.1 kHz file at 96 kHz", 44100, 96000, 64, 1, 2, -1.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BuiltInSampler s;
        makePlain (s, c.outputRate);
        s.setOctave (c.octave);
        s.setSemitones (c.semitones);
        // The tone's period is 100 frames at either file rate. The longest read is the octave-up
        // case, 20480 output samples at rate 2 or 40960 frames, so 60000 frames keep the note from
        // reaching its end.
        s.publishSample (makeSample ({ sine (441.0 * c.fileRate / 44100.0, c.fileRate, 60000) }, c.fileRate, 69));

        const auto out = render (s, 40, 512, [&] (int b) {
            juce::MidiBuffer m;
            if (b == 0)
            {
                // A member channel bends 48 semitones each way around the centre 8192: 3 semitones
                // become 8192 + 512 = 8704, and -1.5 become 7936.
                const int bend = juce::jlimit (0, 16383, (int) std::lround (8192 + c.bendSemitones / 48.0 * 8192));
                m.addEvent (juce::MidiMessage::pitchWheel (3, bend), 0);
                m.addEvent (juce::MidiMessage::noteOn (3, c.note, (juce::uint8) 127), 1);
            }
            return m;
        });
        // For the last case 64 - 1.5 + 12 + 2 - 69 = 7.5 semitones, a ratio of 1.542, so the 441
        // Hz tone is expected at about 680 Hz.
        const double semis = c.note + c.bendSemitones + 12.0 * c.octave + c.semitones - 69.0;
        const double expected = 441.0 * c.fileRate / 44100.0 * std::exp2 (semis / 12.0); // the file's tone, transposed
        EXPECT_NEAR (measureFrequency (out.left, c.outputRate, 2000, 12000), expected, expected * 0.002);
    }
}

TEST (SamplerPlayback, HermiteAndLinearInterpolationReadBetweenFrames)
{
    // An impulse at frame 2 played at half speed: output sample 3 reads position 1.5.
    std::vector<float> impulse (64, 0.0f);
    impulse[2] = 1.0f;
    for (const bool hermite : { false, true })
    {
        BuiltInSampler s;
        makePlain (s, 44100);
        s.setInterpolation (hermite);
        s.publishSample (makeSample ({ impulse }, 44100, 72)); // note 60 is an octave below: rate 0.5
        const auto out = render (s, 1, 16, [] (int) { return noteOnAtStart (2, 60); });
        const float expected = hermite ? 0.5625f : 0.5f; // Catmull-Rom through 0, 0, 1, 0 at 0.5
        // At the midpoint the four Hermite weights are -1/16, 9/16, 9/16 and -1/16, so the single
        // 1 at frame 2 gives 0.5625; the linear reading is the mean of 0 and 1.
        EXPECT_NEAR (out.left[3], std::tanh (expected), 1e-5f) << (hermite ? "hermite" : "linear");
        EXPECT_NEAR (out.left[4], std::tanh (1.0f), 1e-5f);
    }
}

TEST (SamplerPlayback, LoopAndPingPongWrapPositions)
{
    SamplerRegion loop;
    loop.loopMode = 1;
    loop.loopStart = 1000;
    loop.loopEnd = 2000;
    SamplerRegion pingPong = loop;
    pingPong.loopMode = 2;

    struct Case
    {
        const char* name;
        const SamplerRegion* region;
        double position;
        bool forward;
        double expectedPosition;
        bool expectedForward;
    };
    // The span is 1000 frames and a full ping-pong cycle 2000. Position 4500 lies 3500 past the
    // start; less one cycle that is 1500, which is 500 into the way back, hence 1500 moving
    // backward. The huge step is a billion spans, too many to subtract one at a time.
    const Case cases[] = {
        { "loop wraps by one span", &loop, 2000.25, true, 1000.25, true },
        { "loop wraps a huge step at once", &loop, 1000.0 + 1.0e12 + 0.5, true, 1000.5, true },
        { "loop leaves positions before its start", &loop, 10.0, true, 10.0, true },
        { "ping-pong reflects at the end", &pingPong, 2000.5, true, 1999.5, false },
        { "ping-pong reflects at the start", &pingPong, 999.5, false, 1000.5, true },
        { "ping-pong folds a step of several spans", &pingPong, 2000.0 + 2500.0, true, 1500.0, false },
        { "ping-pong inside the loop untouched", &pingPong, 1500.0, false, 1500.0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        double position = c.position;
        bool forward = c.forward;
        wrapLoopPosition (position, forward, *c.region);
        EXPECT_NEAR (position, c.expectedPosition, 1e-6);
        EXPECT_EQ (forward, c.expectedForward);
    }
}

TEST (SamplerPlayback, HugeRatesStayInsideTheLoop)
{
    BuiltInSampler s;
    makePlain (s, 44100);
    s.setOctave (3);
    s.setSemitones (24);
    // Note 127 over root 0, plus 60 semitones of transposition and nearly 48 of bend, is about 235
    // semitones. With 192000 / 44100 on top, each output sample steps about 3.4 million frames
    // through a loop of 5.
    s.publishSample (makeSample ({ sine (100, 44100, 3000) }, 192000, 0));
    s.setLoopMode (2);
    s.setLoopPoints (100, 105);
    juce::MidiBuffer m;
    m.addEvent (juce::MidiMessage::pitchWheel (2, 16383), 0);
    m.addEvent (juce::MidiMessage::noteOn (2, 127, (juce::uint8) 100), 0);
    const auto out = render (s, 4, 256, [&] (int b) { return b == 0 ? m : juce::MidiBuffer(); });
    const auto& v = s.getVoice (0);
    EXPECT_TRUE (v.active);
    EXPECT_GE (v.position, 100.0);
    EXPECT_LE (v.position, 105.0);
    for (const float x : out.left)
        ASSERT_TRUE (std::isfinite (x));
}

TEST (SamplerPlayback, CrossfadeSmoothsTheLoopSeam)
{
    // 440 Hz does not fit the loop a whole number of times, so the plain seam jumps.
    const auto tone = sine (440, 44100, 20000, 0.8f);
    const auto largestStepAfterLoop = [&] (int crossfade) {
        BuiltInSampler s;
        makePlain (s, 44100);
        s.publishSample (makeSample ({ tone }, 44100, 60));
        s.setLoopMode (1);
        s.setLoopPoints (1000, 3037);
        s.setCrossfadeLength (crossfade);
        // The rate is 1, so the output reaches the loop end at sample 3037 and wraps again after
        // each 2037 samples. The loop holds 440 x 2037 / 44100 = 20.32 cycles, which puts the
        // phase about a third of a cycle off at the seam.
        const auto out = render (s, 40, 512, [] (int b) { return b == 0 ? noteOnAtStart (2, 60) : juce::MidiBuffer(); });
        float largest = 0.0f;
        // The search starts past the first wrap and covers the later ones at 5074, 7111 and so on.
        // The limiter cannot widen a step, as tanh has a slope of at most 1.
        for (size_t i = 3100; i < out.left.size(); ++i)
            largest = std::max (largest, std::abs (out.left[i] - out.left[i - 1]));
        return largest;
    };
    // A 0.8 sine at 440 Hz moves by at most 0.05 per sample; the blend of two such sines
    // by at most about 1.5 times that.
    EXPECT_GT (largestStepAfterLoop (0), 0.3f);
    EXPECT_LT (largestStepAfterLoop (512), 0.1f);
}

TEST (SamplerPlayback, OneShotReleasesAtTheEndOrTheEndMarker)
{
    // A constant sample makes the output follow the envelope alone until the data ends, so a
    // falling level shows the release.
    std::vector<float> dc (8000, 0.5f);
    for (const int endMarker : { 0, 5000 })
    {
        SCOPED_TRACE (endMarker);
        BuiltInSampler s;
        makePlain (s, 44100);
        s.setRelease (0.1); // 4410 samples for a full release
        s.publishSample (makeSample ({ dc }, 44100, 60));
        if (endMarker > 0)
            s.setPlayRegion (0, endMarker);
        const int end = endMarker > 0 ? endMarker : 8000;
        const auto out = render (s, 20, 500, [] (int b) { return b == 0 ? noteOnAtStart (2, 60) : juce::MidiBuffer(); });
        EXPECT_NEAR (out.left[(size_t) end - 10], std::tanh (0.5f), 1e-4f);
        EXPECT_LT (out.left[(size_t) end + 500], out.left[(size_t) end - 10]); // releasing
        if (endMarker > 0)
            EXPECT_GT (out.left[(size_t) end + 500], 0.3f); // frames past the marker sound in the release
        else
            EXPECT_EQ (out.left[(size_t) end + 500], 0.0f); // past the file: silence
    }
}

TEST (SamplerPlayback, MemberVoicesPreviewVoiceAndChannelOne)
{
    BuiltInSampler s;
    makePlain (s, 44100);
    s.publishSample (makeSample ({ std::vector<float> (40000, 0.1f) }, 44100, 60));

    juce::MidiBuffer channelOne;
    channelOne.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    const auto silent = render (s, 2, 256, [&] (int b) { return b == 0 ? channelOne : juce::MidiBuffer(); });
    EXPECT_EQ (juce::FloatVectorOperations::findMaximum (silent.left.data(), (int) silent.left.size()), 0.0f);

    juce::MidiBuffer all;
    // Channel c plays note 40 + c, so the note found in a voice tells which channel drives it:
    // voice i belongs to channel i + 2, and channel 16 to the preview voice.
    for (int ch = 2; ch <= 16; ++ch)
        all.addEvent (juce::MidiMessage::noteOn (ch, 40 + ch, (juce::uint8) 100), 0);
    render (s, 1, 256, [&] (int) { return all; });
    for (int i = 0; i < BuiltInSampler::numVoices; ++i)
    {
        EXPECT_TRUE (s.getVoice (i).active) << i;
        EXPECT_EQ (s.getVoice (i).note, 42 + i);
    }
    EXPECT_TRUE (s.getPreviewVoice().active);
    EXPECT_EQ (s.getPreviewVoice().note, 56);

    juce::MidiBuffer offs;
    offs.addEvent (juce::MidiMessage::noteOff (5, 99), 0); // any note number releases the channel's voice
    // The release lasts 0.001 s, about 44 samples, so a block of 16 ends while the voice is still
    // in Release.
    render (s, 1, 16, [&] (int) { return offs; });
    EXPECT_EQ (s.getVoice (3).stage, EnvelopeStage::Release);
    EXPECT_NE (s.getVoice (2).stage, EnvelopeStage::Release);
}

TEST (SamplerPlayback, NoteOnRestartsFromTheStartMarkerAtLevelZero)
{
    BuiltInSampler s;
    makePlain (s, 44100);
    s.setAttack (0.5);
    s.publishSample (makeSample ({ std::vector<float> (40000, 0.1f) }, 44100, 60));
    s.setPlayRegion (300, 40000);
    render (s, 4, 256, [] (int b) { return b == 0 ? noteOnAtStart (4, 60) : juce::MidiBuffer(); });
    EXPECT_GT (s.getVoice (2).level, 0.0);
    EXPECT_GT (s.getVoice (2).position, 1000.0);

    juce::MidiBuffer again;
    // The block has 11 samples and the note-on sits at index 10, so exactly one sample is rendered
    // after the restart. It moves the position from 300 to 301 and lifts the level by one attack
    // step, 1 / 22050.
    again.addEvent (juce::MidiMessage::noteOn (4, 60, (juce::uint8) 100), 10);
    render (s, 1, 11, [&] (int) { return again; });
    EXPECT_EQ (s.getVoice (2).stage, EnvelopeStage::Attack);
    EXPECT_NEAR (s.getVoice (2).position, 301.0, 1e-9); // one sample after the restart
    EXPECT_NEAR (s.getVoice (2).level, 1.0 / (0.5 * 44100), 1e-12);
}

TEST (SamplerPlayback, OutputLevelMonoStereoAndLimiter)
{
    // The three channels differ in value, so the right output can match only if it was read from
    // the second one.
    std::vector<float> left (20000, 1.0f), right (20000, -0.25f), third (20000, 0.9f);
    {
        BuiltInSampler s;
        makePlain (s, 44100);
        s.publishSample (makeSample ({ left }, 44100, 60));
        const auto out = render (s, 4, 512, [] (int b) { return b == 0 ? noteOnAtStart (2, 60) : juce::MidiBuffer(); });
        EXPECT_NEAR (out.left[1000], 0.7616f, 1e-4f); // full scale through tanh
        EXPECT_EQ (out.left[1000], out.right[1000]);  // a mono file on both sides
    }
    {
        BuiltInSampler s;
        makePlain (s, 44100);
        s.publishSample (makeSample ({ left, right, third }, 44100, 60));
        const auto out = render (s, 4, 512, [] (int b) { return b == 0 ? noteOnAtStart (2, 60) : juce::MidiBuffer(); });
        EXPECT_NEAR (out.right[1000], std::tanh (-0.25f), 1e-5f); // the first two channels play
    }
    {
        BuiltInSampler s;
        makePlain (s, 44100);
        s.setLevelDb (-60.0f);
        s.publishSample (makeSample ({ left }, 44100, 60));
        const auto out = render (s, 40, 512, [] (int b) { return b == 0 ? noteOnAtStart (2, 60) : juce::MidiBuffer(); });
        EXPECT_EQ (out.left.back(), 0.0f);
    }
}

TEST (SamplerPlayback, HeldNotesWaitSilentlyForASample)
{
    BuiltInSampler s;
    makePlain (s, 44100);
    // The attack takes 441 samples: had the envelope run during the 768 silent samples, it would
    // have finished before the sample arrived.
    s.setAttack (0.01);
    const auto before = render (s, 3, 256, [] (int b) { return b == 0 ? noteOnAtStart (6, 60) : juce::MidiBuffer(); });
    EXPECT_EQ (juce::FloatVectorOperations::findMaximum (before.left.data(), (int) before.left.size()), 0.0f);
    EXPECT_TRUE (s.getVoice (4).active);
    EXPECT_EQ (s.getVoice (4).level, 0.0); // the envelope stood still

    s.publishSample (makeSample ({ std::vector<float> (20000, 0.5f) }, 44100, 60));
    const auto after = render (s, 1, 256, [] (int) { return juce::MidiBuffer(); });
    // An attack that starts only now gives a first output of the order of 0.5 / 441 = 0.001; a
    // finished one would give tanh (0.5) = 0.46.
    EXPECT_GT (after.left[0], 0.0f);
    EXPECT_LT (after.left[0], 0.01f); // from the start of its attack
}
