/*
 * Renders a BuiltInSynth and checks its audio: pitch, level, the limiter's ceiling, silence, event
 * timing and buffer layouts, also under random settings and with setters called from another
 * thread. The voices take over changed settings when a block is rendered, so a test sets first,
 * renders, then measures the output or reads the voices. Pitch and level checks start from
 * makePlain, while the stress tests begin with the synth's own defaults. Peaks for the level
 * checks are taken from the second half of a one-second take, away from the start of the note.
 */
#include "SynthTestSupport.h"
#include "support/AllocationCounter.h"
#include <gtest/gtest.h>
#include <atomic>
#include <random>
#include <thread>

using namespace vt::test::synth;

namespace
{
constexpr double rate = 48000.0;
// 10 ms at this rate, so 100 blocks make the one second that playA4 and the pitch test render.
constexpr int block = 480;

juce::MidiBuffer midiOf (std::initializer_list<std::pair<juce::MidiMessage, int>> events)
{
    juce::MidiBuffer midi;
    for (const auto& [message, position] : events)
        midi.addEvent (message, position);
    return midi;
}

/** One second of note 69 on channel 2, with `before` sent one sample ahead of the note. */
Rendered playA4 (BuiltInSynth& synth, std::initializer_list<juce::MidiMessage> before = {})
{
    juce::MidiBuffer midi;
    for (const auto& m : before)
        midi.addEvent (m, 0);
    // The note comes at sample 1 so that a bend or pressure sent at 0 is already in force when it
    // starts.
    midi.addEvent (juce::MidiMessage::noteOn (2, 69, static_cast<juce::uint8> (127)), 1);
    return renderBlocks (synth, 100, block, midi);
}
} // namespace

TEST (BuiltInSynthRender, NoteSoundsAtItsFundamentalAndBendsMoveIt)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table must not capture. It runs after
        // makePlain and may override its settings.
        void (*setup) (BuiltInSynth&);
        std::vector<juce::MidiMessage> before;
        double expectedHz;
    };
    // Bends follow 2^(semitones / 12): +7 raises 440 Hz to about 659.3 Hz and -24 lowers it to 110
    // Hz. The filtered saw and the undetuned unison must leave the fundamental where it is.
    const Case cases[] = {
        { "A4", [] (BuiltInSynth&) {}, {}, 440.0 },
        { "member bend +7 of 48", [] (BuiltInSynth&) {}, { bendMessage (2, 7.0, 48.0) }, 440.0 * std::exp2 (7.0 / 12.0) },
        { "member bend -24 of 48", [] (BuiltInSynth&) {}, { bendMessage (2, -24.0, 48.0) }, 110.0 },
        { "octave +1", [] (BuiltInSynth& s) { s.setOctave (1); }, {}, 880.0 },
        { "semitones -12", [] (BuiltInSynth& s) { s.setSemitones (-12); }, {}, 220.0 },
        { "tuning 432", [] (BuiltInSynth& s) { s.setTuningReference (432.0); }, {}, 432.0 },
        { "saw through LP 24", [] (BuiltInSynth& s) { s.setWaveform (1); s.setFilterEnabled (true); s.setFilterCutoff (600.0); }, {}, 440.0 },
        { "unison 3, no detune", [] (BuiltInSynth& s) { s.setUnisonVoices (3); s.setDetune (0.0); }, {}, 440.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BuiltInSynth synth;
        makePlain (synth, rate);
        c.setup (synth);
        juce::MidiBuffer midi;
        for (const auto& m : c.before)
            midi.addEvent (m, 0);
        midi.addEvent (juce::MidiMessage::noteOn (2, 69, static_cast<juce::uint8> (127)), 1);
        const auto out = renderBlocks (synth, 100, block, midi);

        // From the first sample of the note (the bend came one sample earlier).
        EXPECT_NEAR (measureFrequency (out.left, rate, 1, 4801), c.expectedHz, c.expectedHz * 2e-3);
        // This window is 0.9 s long against 0.1 s for the one before, which lets it be ten times
        // stricter. The early one shows that the pitch is right from the start and does not glide
        // there from the unbent note.
        EXPECT_NEAR (measureFrequency (out.left, rate, 4800, 48000), c.expectedHz, c.expectedHz * 2e-4);
    }
}

TEST (BuiltInSynthRender, BendWhileSoundingChangesThePitchByItsRatio)
{
    BuiltInSynth synth;
    makePlain (synth, rate);
    synth.setPhaseRandom (0.0);
    const auto out = renderEachBlock (synth, 200, block, [] (int b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, static_cast<juce::uint8> (100)), 0);
        }
        if (b == 100)
        {
            // Controllers 101 and 100 select RPN 0 and controller 6 sets its range to 2 semitones.
            // The wheel comes last, so it is read with the new range: 2 x 8191 / 8192 semitones, a
            // ratio of 1.1225, which takes 220 Hz to about 246.9 Hz.
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 101, 0), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 100, 0), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 6, 2), 0);
            midi.addEvent (juce::MidiMessage::pitchWheel (1, 16383), 0);
        }
        return midi;
    });
    const double before = measureFrequency (out.left, rate, 0, 48000);
    const double after = measureFrequency (out.left, rate, 48000, 96000);
    EXPECT_NEAR (before, 220.0, 0.05);
    EXPECT_NEAR (after / before, std::exp2 (2.0 * 8191.0 / 8192.0 / 12.0), 2e-4);
}

TEST (BuiltInSynthRender, EventsApplyAtTheirSamplePosition)
{
    BuiltInSynth synth;
    makePlain (synth, rate);
    juce::AudioBuffer<float> buffer (2, 256);
    // The event at sample 100 splits the block: samples 0 to 99 must be exact zeros, and the sound
    // begins at 100 itself.
    synth.renderNextBlock (buffer, midiOf ({ { juce::MidiMessage::noteOn (3, 60, static_cast<juce::uint8> (100)), 100 } }));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (buffer.getSample (0, i), 0.0f) << i;
    EXPECT_NE (buffer.getSample (0, 100), 0.0f);

    // An event beyond the block is applied after the block's audio.
    synth.renderNextBlock (buffer, midiOf ({ { juce::MidiMessage::noteOff (3, 60), 9999 } }));
    EXPECT_NE (buffer.getSample (0, 255), 0.0f);
    // Position 9999 is far past the 256 samples, yet the note-off must not be lost: the last
    // sample still sounds, and voice 1 is in Release after the call.
    EXPECT_EQ (synth.getVoice (1).stage, EnvelopeStage::Release);
}

TEST (BuiltInSynthRender, LevelAndPressureSetThePeakAndTheLimiterBendsIt)
{
    // Sine, unison 1, velocity 127, 0 dB: the centre pan gives 1/sqrt 2 per channel;
    // full pressure adds 30 % and crosses the limiter's knee at 0.8.
    const float kneeOutput = 0.8f + 0.2f * std::tanh (5.0f * (1.3f * std::sqrt (0.5f) - 0.8f));
    // Without pressure the peak is 0.707, below the knee, and passes unchanged. With full pressure
    // it is 1.3 x 0.707 = 0.919; the excess of 0.119 times 5 gives tanh (0.596) = 0.534, and a
    // fifth of that on top of 0.8 makes 0.907.
    for (const auto& [pressure, expected] : { std::pair { 0, std::sqrt (0.5f) }, std::pair { 127, kneeOutput } })
    {
        SCOPED_TRACE (pressure);
        BuiltInSynth synth;
        makePlain (synth, rate);
        const auto out = playA4 (synth, { juce::MidiMessage::channelPressureChange (2, pressure) });
        EXPECT_NEAR (peakOf (out.left, 24000, 48000), expected, 2e-3);
        EXPECT_NEAR (peakOf (out.right, 24000, 48000), expected, 2e-3);
    }
    EXPECT_NEAR (kneeOutput, 0.907f, 1e-3f);
}

TEST (BuiltInSynthRender, LevelAtOrBelowMinus59DecibelsIsSilent)
{
    // The levels lie on, below and just above the limit. At -58.9 dB the peak is 0.707 x 0.00113,
    // about 0.0008, which is small but must not be cut to zero.
    for (const auto& [db, silent] : { std::pair { -59.0f, true }, std::pair { -80.0f, true }, std::pair { -58.9f, false } })
    {
        SCOPED_TRACE (db);
        BuiltInSynth synth;
        makePlain (synth, rate);
        synth.setLevelDb (db);
        EXPECT_EQ (synth.getLevelDb(), db);
        const auto out = playA4 (synth);
        const float peak = peakOf (out.left, 24000, 48000);
        if (silent)
            EXPECT_EQ (peak, 0.0f);
        else
            EXPECT_NEAR (peak, std::sqrt (0.5f) * std::pow (10.0f, -58.9f / 20.0f), 1e-5f);
    }
}

TEST (BuiltInSynthRender, OutputNeverExceedsTheCeiling)
{
    BuiltInSynth synth;
    synth.setWaveform (3);
    synth.setUnisonVoices (7);
    // Without detune and random phase the seven unison copies add up in step, which together with
    // full resonance, full drive and +24 dB gives the limiter a large signal.
    synth.setDetune (0.0);
    synth.setPhaseRandom (0.0);
    synth.setFilterCutoff (300.0);
    synth.setFilterResonance (1.0);
    synth.setFilterDrive (1.0);
    synth.setAttack (0.0);
    synth.setLevelDb (24.0f);
    synth.setSampleRate (rate);

    juce::MidiBuffer midi;
    for (int c = 2; c <= 15; ++c)
    {
        midi.addEvent (juce::MidiMessage::channelPressureChange (c, 127), 0);
        // Fourteen voices share the notes 45, 57 and 69, which are octaves of one another, so many
        // of their harmonics coincide.
        midi.addEvent (juce::MidiMessage::noteOn (c, 45 + (c % 3) * 12, static_cast<juce::uint8> (127)), 0);
    }
    const auto out = renderBlocks (synth, 50, block, midi);
    const float peak = std::max (peakOf (out.left, 0, out.left.size()), peakOf (out.right, 0, out.right.size()));
    EXPECT_LE (peak, 1.0f);
    // Without this lower bound the ceiling check would also pass for a quiet take.
    EXPECT_GT (peak, 0.95f) << "the test drives the limiter hard";
}

TEST (BuiltInSynthRender, SilenceInSilenceOut)
{
    BuiltInSynth synth;
    synth.setSampleRate (rate);
    auto out = renderBlocks (synth, 20, block, juce::MidiBuffer());
    EXPECT_EQ (peakOf (out.left, 0, out.left.size()), 0.0f);

    // A released note dies away to exact silence.
    out = renderEachBlock (synth, 40, block, [] (int b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (4, 60, static_cast<juce::uint8> (90)), 0);
        if (b == 10)
            midi.addEvent (juce::MidiMessage::noteOff (4, 60), 0);
        return midi;
    });
    EXPECT_GT (peakOf (out.left, 0, 4800), 0.01f);
    // The note-off comes at sample 4800 and this check starts at 14400, so the tail has 0.2 s to
    // end. The peak must be exactly 0, not merely small, and the voice must have gone idle.
    EXPECT_EQ (peakOf (out.left, 30 * block, out.left.size()), 0.0f);
    EXPECT_EQ (peakOf (out.right, 30 * block, out.right.size()), 0.0f);
    EXPECT_FALSE (synth.getVoice (2).active);
}

TEST (BuiltInSynthRender, BuffersWithoutTwoChannelsOrWithExtraChannels)
{
    BuiltInSynth synth;
    synth.setSampleRate (rate);
    const auto noteOn = midiOf ({ { juce::MidiMessage::noteOn (2, 60, static_cast<juce::uint8> (100)), 0 } });

    juce::AudioBuffer<float> mono (1, 64);
    mono.applyGain (0.0f);
    // A marker in the buffer shows whether the block is silenced even though its MIDI is not
    // played.
    mono.setSample (0, 10, 0.5f);
    synth.renderNextBlock (mono, noteOn);
    EXPECT_EQ (mono.getSample (0, 10), 0.0f);
    EXPECT_FALSE (synth.getVoice (0).active) << "the MIDI of a one-channel block is ignored";

    juce::AudioBuffer<float> wide (4, 64);
    wide.clear();
    wide.setSample (3, 5, 0.5f);
    synth.renderNextBlock (wide, noteOn);
    EXPECT_NE (wide.getMagnitude (0, 0, 64), 0.0f);
    EXPECT_EQ (wide.getMagnitude (2, 0, 64), 0.0f);
    EXPECT_EQ (wide.getMagnitude (3, 0, 64), 0.0f);

    juce::AudioBuffer<float> empty (2, 0);
    synth.renderNextBlock (empty, noteOn);
}

TEST (BuiltInSynthRender, SettersClampAndReachTheVoicesAtTheNextBlock)
{
    BuiltInSynth synth;
    synth.setSampleRate (rate);
    synth.setUnisonVoices (0);
    EXPECT_EQ (synth.getUnisonVoices(), 1);
    synth.setUnisonVoices (12);
    EXPECT_EQ (synth.getUnisonVoices(), 7);
    synth.setOctave (-5);
    EXPECT_EQ (synth.getOctave(), -3);
    synth.setSemitones (30);
    EXPECT_EQ (synth.getSemitones(), 24);
    synth.setFilterCutoff (5.0);
    EXPECT_EQ (synth.getFilterCutoff(), 20.0);
    synth.setFilterCutoff (1e6);
    EXPECT_EQ (synth.getFilterCutoff(), 20000.0);
    synth.setFilterResonance (-1.0);
    EXPECT_EQ (synth.getFilterResonance(), 0.0);
    synth.setFilterDrive (2.0);
    EXPECT_EQ (synth.getFilterDrive(), 1.0);
    synth.setTuningReference (100.0);
    EXPECT_EQ (synth.getTuningReference(), 400.0);
    synth.setPhaseRandom (-1.0);
    EXPECT_EQ (synth.getPhaseRandom(), 0.0);
    synth.setPhaseOffset (-1.0);
    EXPECT_EQ (synth.getPhaseOffset(), 0.0);
    // Unlike the ranges above, waveform and filter type come back as given. The voices use
    // wavetable 0 for waveform 9, while filter type 7 reaches their filters as it is.
    synth.setWaveform (9);
    EXPECT_EQ (synth.getWaveform(), 9);
    synth.setFilterType (7);
    EXPECT_EQ (synth.getFilterType(), 7);
    // Envelope times below zero are no time; the sustain level stays a gain of 0..1.
    synth.setAttack (-2.0);
    synth.setRelease (-0.5);
    synth.setSustain (1.5);
    EXPECT_EQ (synth.getAttack(), 0.0);
    EXPECT_EQ (synth.getRelease(), 0.0);
    EXPECT_EQ (synth.getSustain(), 1.0);
    synth.setSustain (-0.25);
    EXPECT_EQ (synth.getSustain(), 0.0);
    // Back to 1 after the 0 above, so the checks on the kept value and on the voices expect 1.
    synth.setSustain (1.5);

    // NaN never gets in; the previous value stays.
    synth.setDetune (std::nan (""));
    synth.setFilterCutoff (std::nan (""));
    synth.setLevelDb (std::nanf (""));
    synth.setSustain (std::nan (""));
    // Detune and level were not set before, so 25 and -8 are the defaults; cutoff and sustain keep
    // the clamped 20000 and 1 from above.
    EXPECT_EQ (synth.getDetune(), 25.0);
    EXPECT_EQ (synth.getFilterCutoff(), 20000.0);
    EXPECT_EQ (synth.getLevelDb(), -8.0f);
    EXPECT_EQ (synth.getSustain(), 1.0);

    juce::AudioBuffer<float> buffer (2, 32);
    // An empty MIDI buffer is enough: the hand-over of settings happens with the block, not with a
    // note.
    synth.renderNextBlock (buffer, juce::MidiBuffer());
    for (int i = 0; i <= BuiltInSynth::numVoices; ++i)
    {
        const auto& v = i < BuiltInSynth::numVoices ? synth.getVoice (i) : synth.getPreviewVoice();
        EXPECT_EQ (v.unisonVoices, 7);
        EXPECT_EQ (v.octave, -3);
        EXPECT_EQ (v.semitones, 24);
        EXPECT_EQ (v.attack, 0.0);
        EXPECT_EQ (v.sustain, 1.0);
        EXPECT_EQ (v.wavetable, synth.getWavetable (0));
        EXPECT_EQ (v.filter.cutoff, 20000.0);
        EXPECT_EQ (v.filter.drive, 1.0);
        EXPECT_EQ (v.filter.type, 7);
        EXPECT_EQ (v.sampleRate, rate);
    }
}

TEST (BuiltInSynthRender, DefaultsAndPreparation)
{
    BuiltInSynth synth;
    EXPECT_EQ (synth.getWaveform(), 0);
    EXPECT_EQ (synth.getLevelDb(), -8.0f);
    EXPECT_NEAR (synth.getTargetGain(), 0.398107f, 1e-6f);
    EXPECT_TRUE (synth.isFilterEnabled());
    EXPECT_EQ (synth.getFilterType(), static_cast<int> (FilterType::LowPass24));
    // No block has been rendered yet, so the voices must hold these settings from construction on.
    EXPECT_EQ (synth.getVoice (5).filter.type, static_cast<int> (FilterType::LowPass24));
    EXPECT_TRUE (synth.getPreviewVoice().filter.enabled);
    EXPECT_EQ (synth.getVoice (0).wavetable, synth.getWavetable (0));

    synth.setSampleRate (96000.0);
    juce::AudioBuffer<float> buffer (2, 64);
    synth.renderNextBlock (buffer, midiOf ({ { juce::MidiMessage::noteOn (2, 60, static_cast<juce::uint8> (100)), 0 } }));
    // The note has to be active here, or the inactive voice after the rate change would prove
    // nothing.
    ASSERT_TRUE (synth.getVoice (0).active);

    synth.setSampleRate (0.0);
    synth.setSampleRate (std::nan (""));
    EXPECT_EQ (synth.getSampleRate(), 96000.0) << "a rate that is not positive is ignored";

    synth.setSampleRate (44100.0);
    EXPECT_FALSE (synth.getVoice (0).active);
    EXPECT_EQ (synth.getVoice (0).filter.sampleRate, 44100.0);
    // Different random states keep voices that start together from drawing the same random
    // numbers.
    EXPECT_NE (synth.getVoice (0).randomState, synth.getVoice (1).randomState);
    EXPECT_NE (synth.getVoice (0).randomState, synth.getPreviewVoice().randomState);
}

TEST (BuiltInSynthRender, RenderingAllocatesNothing)
{
    BuiltInSynth synth;
    synth.setUnisonVoices (7);
    synth.setFilterDrive (0.5);
    synth.setSampleRate (rate);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Each channel gets bend, note, pressure and note-off within one block, so channel 1, the
    // member channels and the preview channel are covered together.
    for (int c = 1; c <= 16; ++c)
    {
        midi.addEvent (juce::MidiMessage::pitchWheel (c, 9000), c);
        midi.addEvent (juce::MidiMessage::noteOn (c, 50 + c, static_cast<juce::uint8> (100)), c + 1);
        midi.addEvent (juce::MidiMessage::channelPressureChange (c, 64), 200);
        midi.addEvent (juce::MidiMessage::noteOff (c, 50 + c), 400);
    }

    // Counting starts once the synth, the audio buffer and the MIDI exist, since building them may
    // allocate. The cutoff setter inside the loop is held to the same rule as the render.
    const vt::test::AllocationCounter counter;
    for (int b = 0; b < 8; ++b)
    {
        synth.setFilterCutoff (200.0 + b * 100.0);
        synth.renderNextBlock (buffer, midi);
    }
    EXPECT_EQ (counter.count(), 0);
}

TEST (BuiltInSynthRender, NoSettingOrMidiProducesNaN)
{
    // The fixed seed repeats the same sequence, so a failure named by trial and block can be found
    // again.
    std::mt19937 rng (20261212);
    const auto pick = [&rng] (std::initializer_list<double> values)
    {
        std::uniform_int_distribution<size_t> d (0, values.size() - 1);
        return *(values.begin() + d (rng));
    };
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan ("");
    const double odd[] = { nan, inf, -inf, -1e300, 1e300, 0.0, -1.0 };

    for (int trial = 0; trial < 60; ++trial)
    {
        BuiltInSynth synth;
        synth.setSampleRate (pick ({ 8000.0, 22050.0, 44100.0, 48000.0, 192000.0 }));
        juce::AudioBuffer<float> buffer (2, 256);

        for (int b = 0; b < 24; ++b)
        {
            std::uniform_real_distribution<double> unit (0.0, 1.0);
            // About 15 % of the values come from the odd list of NaN, infinities and extremes, the
            // rest from between lo and hi. The modulo must match the seven entries of that list.
            const auto value = [&] (double lo, double hi) { return unit (rng) < 0.15 ? odd[rng() % 7] : lo + unit (rng) * (hi - lo); };

            // One draw changes one or two settings per block. The integers leave the accepted
            // ranges too: unison runs from -1 to 8 against limits of 1 and 7, and octave and
            // semitones go past -3 and 24.
            switch (rng() % 16)
            {
                case 0: synth.setWaveform (static_cast<int> (rng() % 7) - 1); break;
                case 1: synth.setUnisonVoices (static_cast<int> (rng() % 10) - 1); break;
                case 2: synth.setDetune (value (0.0, 200.0)); break;
                case 3: synth.setPhaseRandom (value (0.0, 2.0)); break;
                case 4: synth.setPhaseOffset (value (0.0, 2.0)); break;
                case 5: synth.setTuningReference (value (300.0, 2000.0)); break;
                case 6: synth.setLevelDb (static_cast<float> (value (-70.0, 12.0))); break;
                case 7: synth.setOctave (static_cast<int> (rng() % 9) - 4); break;
                case 8: synth.setSemitones (static_cast<int> (rng() % 61) - 30); break;
                case 9: synth.setAttack (value (0.0, 0.1)); synth.setHold (value (0.0, 0.05)); break;
                case 10: synth.setDecay (value (0.0, 0.1)); synth.setSustain (value (-0.5, 1.5)); break;
                case 11: synth.setRelease (value (0.0, 0.1)); break;
                case 12: synth.setFilterEnabled (rng() % 4 != 0); synth.setFilterType (static_cast<int> (rng() % 7) - 1); break;
                case 13: synth.setFilterCutoff (value (20.0, 20000.0)); break;
                case 14: synth.setFilterResonance (value (0.0, 1.0)); break;
                default: synth.setFilterDrive (value (0.0, 1.0)); break;
            }

            juce::MidiBuffer midi;
            for (int e = 0; e < 12; ++e)
            {
                const int channel = 1 + static_cast<int> (rng() % 16);
                // Positions run up to 299 in a block of 256, so some events lie beyond its end.
                const int position = static_cast<int> (rng() % 300);
                switch (rng() % 5)
                {
                    case 0: midi.addEvent (juce::MidiMessage::noteOn (channel, static_cast<int> (rng() % 128), static_cast<juce::uint8> (rng() % 128)), position); break;
                    case 1: midi.addEvent (juce::MidiMessage::noteOff (channel, static_cast<int> (rng() % 128)), position); break;
                    case 2: midi.addEvent (juce::MidiMessage::pitchWheel (channel, static_cast<int> (rng() % 16384)), position); break;
                    case 3: midi.addEvent (juce::MidiMessage::channelPressureChange (channel, static_cast<int> (rng() % 128)), position); break;
                    default: midi.addEvent (juce::MidiMessage::controllerEvent (channel, static_cast<int> (rng() % 128), static_cast<int> (rng() % 128)), position); break;
                }
            }

            synth.renderNextBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    const float x = buffer.getSample (c, i);
                    ASSERT_TRUE (std::isfinite (x)) << "trial " << trial << " block " << b << " sample " << i;
                    ASSERT_LE (std::abs (x), 1.0f);
                }
        }
    }
}

TEST (BuiltInSynthRender, SettersMayRunWhileABlockRenders)
{
    // Run under a thread sanitiser this shows the hand-over is race-free;
    // without one it still shows nothing breaks while settings churn.
    BuiltInSynth synth;
    synth.setSampleRate (rate);
    std::atomic<bool> stop { false };
    std::thread writer ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            // Sweeps from 20 Hz to about 18.7 kHz in 100 steps of equal ratio, then starts over.
            synth.setFilterCutoff (20.0 * std::pow (1000.0, (i % 100) / 100.0));
            synth.setFilterResonance ((i % 10) / 10.0);
            synth.setAttack ((i % 5) * 0.01);
            synth.setSustain ((i % 7) / 7.0);
            synth.setUnisonVoices (1 + i % 7);
            synth.setWaveform (i % 5);
            synth.setLevelDb (static_cast<float> (i % 66 - 60));
        }
    });

    juce::AudioBuffer<float> buffer (2, 256);
    for (int b = 0; b < 400; ++b)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (2 + b % 14, 40 + b % 40, static_cast<juce::uint8> (100)), 0);
        // Channels 2 to 15 take turns, and after the first seven blocks this releases the channel
        // started seven blocks earlier. Note number 0 does not matter, as a member channel
        // releases its voice for any number.
        midi.addEvent (juce::MidiMessage::noteOff (2 + (b + 7) % 14, 0), 100);
        synth.renderNextBlock (buffer, midi);
        ASSERT_LE (buffer.getMagnitude (0, 256), 1.0f);
    }
    // The flag comes first, since join would otherwise wait forever for a loop that ends only on
    // it.
    stop = true;
    writer.join();
}

TEST (BuiltInSynthRender, PressureRaisesTheGainByUpToThirtyPercentAndCC74DoesNothing)
{
    const auto peakWith = [] (std::initializer_list<juce::MidiMessage> before)
    {
        BuiltInSynth synth;
        makePlain (synth, rate);
        synth.setLevelDb (-12.0f); // well below the limiter's knee
        const auto out = playA4 (synth, before);
        return peakOf (out.left, 24000, 48000);
    };

    // At -12 dB the plain peak is about 0.178 and full pressure makes it 0.231, both under the
    // knee at 0.8, so the ratios show the pressure gain alone.
    const float plain = peakWith ({});
    EXPECT_NEAR (peakWith ({ juce::MidiMessage::channelPressureChange (2, 127) }) / plain, 1.3f, 1e-3f);
    EXPECT_NEAR (peakWith ({ juce::MidiMessage::channelPressureChange (2, 64) }) / plain, 1.0f + 0.3f * 64.0f / 127.0f, 1e-3f);
    // These two checks ask for the same peak exactly, not a near one: neither message may touch
    // the sound.
    EXPECT_EQ (peakWith ({ juce::MidiMessage::controllerEvent (2, 74, 127) }), plain);
    EXPECT_EQ (peakWith ({ juce::MidiMessage::channelPressureChange (1, 127) }), plain) << "channel-1 pressure is ignored";
}
