/*
 * Drives a single SynthVoice by writing its public fields, calling noteOn, releaseEnvelope and
 * render, and reading the fields back. What noteOn does depends on the state the voice is in: an
 * idle voice gets new phases and a new attack, a releasing one goes back to sustain, a sounding
 * one only changes pitch and velocity. The remaining tests cover the spread of the unison copies
 * and the limits of render: extreme pitch, the end of the envelope and a missing table.
 */
#include "instruments/synth/BuiltInSynth.h"
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
/** A voice on the engine's saw table with an instant envelope and no filter. */
struct SynthVoiceTest : testing::Test
{
    // The voice points into these tables, so they are declared before it: members are destroyed in
    // reverse order, and the tables outlive the voice.
    BuiltInSynth tables;
    SynthVoice voice;

    void SetUp() override
    {
        voice.wavetable = tables.getWavetable (1);
        voice.sampleRate = 48000.0;
        voice.filter.sampleRate = 48000.0;
        voice.filter.enabled = false;
        voice.attack = 0.0;
        voice.decay = 0.0;
        voice.sustain = 0.6;
    }

    void run (int samples)
    {
        // Both buffers start at zero and are dropped afterwards; the call only serves to move the
        // phases and the envelope forward.
        std::vector<float> l (static_cast<size_t> (samples)), r (static_cast<size_t> (samples));
        voice.render (l.data(), r.data(), samples);
    }
};
} // namespace

TEST_F (SynthVoiceTest, FreshNoteStartsFromAttackWithSpreadPhases)
{
    voice.unisonVoices = 7;
    voice.phaseRandom = 0.0;
    voice.phaseOffset = 0.25;
    voice.pitchBend = 3.0;
    voice.noteOn (64, 127);

    EXPECT_TRUE (voice.active);
    EXPECT_EQ (voice.stage, EnvelopeStage::Attack);
    EXPECT_EQ (voice.level, 0.0);
    EXPECT_EQ (voice.note, 64);
    EXPECT_FLOAT_EQ (voice.velocity, 1.0f);
    EXPECT_EQ (voice.pitchBend, 3.0) << "a fresh note keeps the bend last received";
    // The copies share 0.15 of a cycle evenly: copy 0 starts at 0.25, copy 3 at 0.325 and copy 6
    // at 0.40.
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR (voice.unisonPhases[i], 0.25 + 0.15 * i / 6.0, 1e-12) << i;
}

TEST_F (SynthVoiceTest, RandomStartPhasesStayInsideOneCycle)
{
    voice.unisonVoices = 7;
    voice.phaseRandom = 3.7;
    voice.phaseOffset = 12.9;
    for (int n = 0; n < 200; ++n)
    {
        // Without this the second noteOn would be legato and keep the old phases, so only the
        // first pass would draw new ones.
        voice.active = false;
        voice.noteOn (60, 100);
        for (const double p : voice.unisonPhases)
        {
            ASSERT_GE (p, 0.0);
            ASSERT_LT (p, 1.0);
        }
    }
}

TEST_F (SynthVoiceTest, NoteOnDuringReleaseReturnsToSustainWithoutPhaseReset)
{
    voice.noteOn (60, 100);
    run (100);
    voice.releaseEnvelope();
    voice.level = 0.2;
    const double phase = voice.unisonPhases[0];

    voice.noteOn (67, 50);
    EXPECT_EQ (voice.stage, EnvelopeStage::Sustain);
    EXPECT_EQ (voice.level, 0.6) << "raised to the sustain level";
    EXPECT_EQ (voice.note, 67);
    EXPECT_FLOAT_EQ (voice.velocity, 50.0f / 127.0f);
    EXPECT_EQ (voice.unisonPhases[0], phase);

    voice.releaseEnvelope();
    voice.level = 0.9;
    voice.noteOn (62, 50);
    EXPECT_EQ (voice.level, 0.9) << "a level above sustain is kept";
}

TEST_F (SynthVoiceTest, NoteOnWhileSoundingIsLegato)
{
    voice.attack = 1.0;
    voice.noteOn (60, 100);
    // 1000 samples are about 0.02 s of a 1 s attack, so the voice is still in Attack when the
    // second note arrives.
    run (1000);
    const double level = voice.level;
    const double phase = voice.unisonPhases[0];

    voice.noteOn (72, 20);
    EXPECT_EQ (voice.stage, EnvelopeStage::Attack);
    EXPECT_EQ (voice.level, level);
    EXPECT_EQ (voice.unisonPhases[0], phase);
    EXPECT_EQ (voice.note, 72);
}

TEST_F (SynthVoiceTest, UnisonCopiesSpreadInPitchAndAcrossTheStereoField)
{
    voice.unisonVoices = 7;
    voice.detuneCents = 25.0;
    const double expectedCents[] = { -25.0, -50.0 / 3.0, -25.0 / 3.0, 0.0, 25.0 / 3.0, 50.0 / 3.0, 25.0 };
    for (int j = 0; j < 7; ++j)
        EXPECT_NEAR (voice.getCopyDetuneCents (j), expectedCents[j], 1e-12) << j;

    double l = 0.0, r = 0.0;
    voice.getCopyPan (0, l, r);
    EXPECT_NEAR (l, 1.0, 1e-12);
    EXPECT_NEAR (r, 0.0, 1e-12);
    voice.getCopyPan (6, l, r);
    EXPECT_NEAR (l, 0.0, 1e-12);
    EXPECT_NEAR (r, 1.0, 1e-12);

    voice.unisonVoices = 1;
    EXPECT_EQ (voice.getCopyDetuneCents (0), 0.0);
    voice.getCopyPan (0, l, r);
    EXPECT_NEAR (l, std::sqrt (0.5), 1e-12);
    EXPECT_NEAR (r, std::sqrt (0.5), 1e-12);
}

TEST_F (SynthVoiceTest, ExtremePitchWrapsThePhaseAndStaysFinite)
{
    // Note 127, +48 bend, +3 octaves, +24 semitones: hundreds of cycles per sample.
    voice.unisonVoices = 7;
    voice.detuneCents = 100.0;
    voice.octave = 3;
    voice.semitones = 24;
    voice.pitchBend = 48.0;
    voice.noteOn (127, 127);
    // The note number adds up to 127 + 48 + 36 + 24 = 235, about 6.4 MHz or 134 cycles per sample,
    // so wrapping has to remove many whole cycles at once.
    ASSERT_GT (voice.getFrequency() / voice.sampleRate, 100.0);

    std::vector<float> l (4096), r (4096);
    voice.render (l.data(), r.data(), 4096);
    for (size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i])) << i;
        ASSERT_LE (std::abs (l[i]), 2.0f);
    }
    for (const double p : voice.unisonPhases)
    {
        EXPECT_GE (p, 0.0);
        EXPECT_LT (p, 1.0);
    }
}

TEST_F (SynthVoiceTest, RenderStopsWhenTheEnvelopeEnds)
{
    voice.release = 0.0;
    voice.noteOn (60, 127);
    run (10);
    voice.releaseEnvelope();

    std::vector<float> l (16, 0.0f), r (16, 0.0f);
    voice.render (l.data(), r.data(), 16);
    EXPECT_FALSE (voice.active);
    for (size_t i = 0; i < l.size(); ++i)
        EXPECT_EQ (l[i], 0.0f) << i;

    // With attack 0 a single envelope step would already leave Attack, so finding the stage
    // unchanged shows that no step was taken.
    voice.wavetable = nullptr;
    voice.noteOn (60, 127);
    voice.render (l.data(), r.data(), 16);
    EXPECT_EQ (voice.stage, EnvelopeStage::Attack) << "no table: nothing rendered, nothing advanced";
}
