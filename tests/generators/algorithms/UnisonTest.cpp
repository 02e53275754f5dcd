/*
 * Covers the making of detuned copies of a note. Offsets are spaced evenly from minus to plus the
 * detune amount, one for each voice, lowest first. Each voice then receives the source pitch curve
 * plus its offset multiplied by an envelope, while its LFO values are shifted along. Switching the
 * detune unit between semitones and cents is tested separately.
 */
#include "generators/algorithms/Unison.h"

#include <gtest/gtest.h>

TEST (Unison, DetuneOffsetsSpreadFromMinusToPlus)
{
    struct Case { int voices; std::vector<double> expected; };
    const Case cases[] = {
        { 1, {} },
        { 2, { -2, 2 } },
        { 3, { -2, 0, 2 } },
        { 4, { -2, -2.0 / 3, 2.0 / 3, 2 } },
        { 5, { -2, -1, 0, 1, 2 } },
        { 6, { -2, -1.2, -0.4, 0.4, 1.2, 2 } },
    };
    for (const auto& c : cases)
    {
        const auto got = unisonDetuneOffsets (c.voices, 2.0);
        ASSERT_EQ (got.size(), c.expected.size()) << c.voices;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR (got[i], c.expected[i], 1e-12) << c.voices << " " << i;
    }
    EXPECT_EQ (unisonDetuneOffsets (9, 0.5).front(), -0.5);
    // An odd number of voices keeps the middle one undetuned: index 4 of 9.
    EXPECT_EQ (unisonDetuneOffsets (9, 0.5)[4], 0.0);
}

TEST (Unison, VoicesFollowTheCurveScaledByTheEnvelope)
{
    NoteData src;
    src.nn = 62;
    src.id = 7;
    const std::vector<PitchPoint> flat = { PitchPoint (0, 1), PitchPoint (1, 1) };

    // A straight note: each voice gets the envelope's points times its offset.
    auto voices = vt::unison::buildVoices (src, 3, 0.5, flat);
    ASSERT_EQ (voices.size(), 3u);
    // The parentheses around the vector stop its inner commas from being read as macro argument
    // separators. Voice 0 has offset -0.5, and the envelope is 1 throughout.
    EXPECT_EQ (voices[0].PP, (std::vector<PitchPoint> { PitchPoint (0, -0.5), PitchPoint (1, -0.5) }));
    EXPECT_EQ (voices[1].PP, (std::vector<PitchPoint> { PitchPoint (0, 0), PitchPoint (1, 0) }));
    EXPECT_EQ (voices[2].nn, 62);
    EXPECT_EQ (voices[2].id, 7);

    // A bent note with a rising envelope: the offset grows along the note and
    // interior envelope points are added on the source curve.
    src.PP = { PitchPoint (0, 0), PitchPoint (1, 2) };
    LfoSegment lfo;
    lfo.p0 = lfo.p1 = 1.0;
    lfo.GP = { PitchPoint (0.2, 1.5) };
    src.LFO = { lfo };
    const std::vector<PitchPoint> rising = { PitchPoint (0, 0), PitchPoint (0.5, 0.5), PitchPoint (1, 1) };
    voices = vt::unison::buildVoices (src, 2, 1.0, rising);
    ASSERT_EQ (voices.size(), 2u);
    const auto& up = voices[1];
    ASSERT_EQ (up.PP.size(), 3u);
    EXPECT_NEAR (up.PP[0].value, 0.0, 1e-12);
    EXPECT_NEAR (up.PP[1].t, 0.5, 1e-12);
    // Halfway the source bend is 1.0, and the envelope of 0.5 times the offset of +1 adds 0.5.
    EXPECT_NEAR (up.PP[1].value, 1.0 + 0.5, 1e-12);
    EXPECT_NEAR (up.PP[2].value, 2.0 + 1.0, 1e-12);
    EXPECT_EQ (up.LFO[0].p0, 2.0);
    // LFO values move by the full offset and not by the envelope's share: 1.5 + 1 = 2.5, although
    // the envelope at t = 0.2 is only 0.2.
    EXPECT_EQ (up.LFO[0].GP[0].value, 2.5);
    EXPECT_EQ (voices[0].LFO[0].p1, 0.0);
}

TEST (Unison, NoVoicesWithoutSpread)
{
    NoteData src;
    EXPECT_TRUE (vt::unison::buildVoices (src, 1, 2.0, {}).empty());
    EXPECT_TRUE (vt::unison::buildVoices (src, 4, 0.00005, {}).empty());
    // An empty envelope does not suppress the voices; only a single voice or a negligible detune
    // does.
    EXPECT_EQ (vt::unison::buildVoices (src, 4, 1.0, {}).size(), 4u);
}

TEST (Unison, UnitSwitchConvertsByThePreviousUnit)
{
    EXPECT_EQ (vt::unison::convertDetuneUnit (2.0, false, true), 200.0);
    // The second argument is whether the value is in cents now, the third whether it should be
    // afterwards. Equal flags leave the value alone.
    EXPECT_EQ (vt::unison::convertDetuneUnit (10.0, true, false), 0.1); // 10 cents, not 10 semitones
    EXPECT_EQ (vt::unison::convertDetuneUnit (10.0, true, true), 10.0);
    EXPECT_EQ (vt::unison::convertDetuneUnit (12.0, false, false), 12.0);
    EXPECT_EQ (vt::unison::convertDetuneUnit (12.0, false, true), 1200.0);
}
