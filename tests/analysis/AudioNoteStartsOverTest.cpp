// A held key whose sound dips and then builds up its partials again the way the note began is
// struck again; a dip that all the partials sink into and climb out of together is no stroke.
#include "StageTakes.h"
#include "analysis/AudioNoteStartsOver.h"
#include "analysis/AudioOnsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace starts_over_test
{
using namespace vt::test::stages;

/** A bowed attack: partial h builds up over 25 ms x h. */
double buildUp (int h, double since)
{
    return since < 0.0 ? 0.0 : 1.0 - std::exp (-since / (0.025 * h));
}

/** Measures the take's notes from its frames and runs the stage over them, with the onsets a
    caller finds in the take. */
void runStage (StageTake& take)
{
    for (auto& note : take.notes)
        vt::audionotes::measureFromFrames (note, take.frames);
    const auto onsets = vt::audionotes::pickOnsets (vt::audionotes::spectralFlux (take.signal, take.frames.hop, take.frames.size()), take.frames.secondsPerFrame);
    vt::audionotes::splitStrokesStartedOver (take.notes, take.frames, take.signal, onsets);
}

TEST (AudioNoteStartsOver, ANoteBuildingUpAgainOutOfADipIsStruckAgain)
{
    struct Case
    {
        const char* name;
        bool square;                               ///< odd partials only (a square lead), else all eight
        std::function<double (int, double)> gain; ///< partial h's gain over the seconds into the note (held from 0.1 s to 1.7 s; its dip at 0.9 s)
        size_t notes;
    };
    const auto dipOf = [] (double t, double decibels, double seconds) {
        return std::pow (10.0, -decibels * std::max (0.0, 1.0 - std::abs (t - 0.8) / seconds) / 20.0);
    };
    const auto heldOn = [] (double t) { return std::min (1.0, t / 0.001); };
    const std::vector<Case> cases {
        { "falling 8 dB, then building up again from nothing as it began", false,
          [&] (int h, double t) { return t < 0.8 ? buildUp (h, t) * dipOf (t, 8, 0.05) : buildUp (h, t - 0.8); }, 2 },
        { "a square lead sounding again at once after 30 ms of silence, all its partials together", true,
          [&] (int, double t) { return t < 0.77 ? heldOn (t) : (t < 0.8 ? 0.0 : heldOn (t - 0.8)); }, 2 },
        { "a square lead released 30 dB over 150 ms, then attacking again at once", true,
          [&] (int, double t) { return t < 0.8 ? heldOn (t) * std::pow (10.0, -30.0 * std::clamp ((t - 0.65) / 0.15, 0.0, 1.0) / 20.0) : heldOn (t - 0.8); }, 2 },
        // Never: a dip all the partials sink into and climb out of together.
        { "sinking 10 dB and swelling back", false, [&] (int h, double t) { return buildUp (h, t) * dipOf (t, 10, 0.1); }, 1 },
        { "sinking 10 dB and swelling back over 250 ms", false, [&] (int h, double t) { return buildUp (h, t) * dipOf (t, 10, 0.25); }, 1 },
        // A square sounds no even partials: those the tone leaves out move with nothing.
        { "a square lead's level dipping 8 dB over 100 ms each way", true, [&] (int, double t) { return heldOn (t) * dipOf (t, 8, 0.1); }, 1 },
        { "a square lead's level dipping 8 dB over 50 ms each way", true, [&] (int, double t) { return heldOn (t) * dipOf (t, 8, 0.05); }, 1 },
        { "a square lead's level dipping 12 dB over 100 ms each way", true, [&] (int, double t) { return heldOn (t) * dipOf (t, 12, 0.1); }, 1 },
    };
    for (const auto& c : cases)
    {
        const double key = c.square ? 64.0 : 57.0;
        std::vector<Stretch> sound;
        for (int h = 1; h <= (c.square ? 15 : 8); h += c.square ? 2 : 1)
            sound.push_back ({ 0.1, 1.6, key, key, { { static_cast<double> (h), 1.0 / h } }, [&c, h] (double t) { return c.gain (h, t); } });
        StageTake take (sound);
        take.notes = { heldNote (0.1, 1.7, key) };
        runStage (take);
        ASSERT_EQ (take.notes.size(), c.notes) << c.name << ": " << describeStageNotes (take.notes);
        if (c.notes == 2)
            EXPECT_NEAR (take.notes[1].start, 0.9, 0.03) << c.name;
    }
}
TEST (AudioNoteStartsOver, AFormantSwingingAwayAndBackIsNoStroke)
{
    // A lead's formant rests at its second partial. At the note's start it swings down from the
    // eighth in 100 ms; 800 ms in, it swings up to the tenth over 250 ms and back down, the level
    // dipping 9 dB: each partial swells and fades in turn, so the partials move apart.
    struct Case
    {
        const char* name;
        double back; ///< how long the formant takes to swing back down after the dip (s)
        size_t notes;
    };
    const std::vector<Case> cases {
        { "swinging back over 250 ms, climbing out only nearly as the note began", 0.25, 1 },
        // A key sung again: its formant swings down as it did at the note's start.
        { "swinging back in 100 ms, as at the note's start", 0.1, 2 },
    };
    for (const auto& c : cases)
    {
        const double key = 57.0;
        std::vector<Stretch> sound;
        for (int h = 1; h <= 8; ++h)
            sound.push_back ({ 0.1, 1.6, key, key, { { static_cast<double> (h), 0.4 } }, [&c, h] (double t) {
                                  const double dip = t < 0.8 ? 1.0 - (0.8 - t) / 0.25 : 1.0 - (t - 0.8) / c.back;
                                  const double formant = 2.0 + 8.0 * std::max ({ 0.0, 0.75 * (1.0 - t / 0.1), dip });
                                  return std::min (1.0, t / 0.03) * std::pow (10.0, -2.5 * (h - formant) * (h - formant) / 20.0);
                              } });
        StageTake take (sound);
        take.notes = { heldNote (0.1, 1.7, key) };
        runStage (take);
        EXPECT_EQ (take.notes.size(), c.notes) << c.name << ": " << describeStageNotes (take.notes);
    }
}
TEST (AudioNoteStartsOver, APatchsTremoloStaysOneNote)
{
    // A patch's tremolo dips every 250 ms from the note's start on, its odd partials 10 dB and
    // its even ones 2 dB: each dip climbs out the way the note began, its partials moving apart,
    // yet it repeats on the note's own steady beat and is no stroke. (A key struck again dips
    // once, far deeper: the first case of the test above.)
    const double key = 62.0;
    std::vector<Stretch> sound;
    for (int h = 1; h <= 8; ++h)
        sound.push_back ({ 0.1, 1.6, key, key, { { static_cast<double> (h), 1.0 / h } }, [h] (double t) {
                              const double decibels = h % 2 == 1 ? 10.0 : 2.0;
                              return std::min (1.0, t / 0.001) * std::pow (10.0, -decibels * 0.5 * (1.0 + std::cos (2.0 * M_PI * t / 0.25)) / 20.0);
                          } });
    StageTake take (sound);
    take.notes = { heldNote (0.1, 1.7, key) };
    runStage (take);
    EXPECT_EQ (take.notes.size(), 1u) << describeStageNotes (take.notes);
}
TEST (AudioNoteStartsOver, ASlowTremoloKeepsItsBeatThroughTheTake)
{
    // A soft patch's tremolo under three a second (a beat of 350 ms, begun again with each key,
    // its odd partials dipping 10 dB and its even ones 2 dB) over a long note and then a short one,
    // a key struck again after both. The long note shows the beat with dips to spare; the short
    // one has room for a dip or two on it, no more, and keeps it all the same.
    struct Held
    {
        double start, seconds, key;
        bool tremolo;
    };
    const Held held[] = { { 0.1, 2.3, 62.0, true }, { 2.6, 0.9, 65.0, true }, { 3.7, 1.6, 60.0, false } };
    const auto tremolo = [] (int h, double t) {
        const double decibels = h % 2 == 1 ? 10.0 : 2.0;
        return std::min (1.0, t / 0.05) * std::pow (10.0, -decibels * 0.5 * (1.0 + std::cos (2.0 * M_PI * t / 0.35)) / 20.0);
    };
    // Struck again 0.8 s in: falling 8 dB, then building up from nothing as it began.
    const auto struckAgain = [] (int h, double t) {
        return t < 0.8 ? buildUp (h, t) * std::pow (10.0, -8.0 * std::max (0.0, 1.0 - std::abs (t - 0.8) / 0.05) / 20.0) : buildUp (h, t - 0.8);
    };
    std::vector<Stretch> sound;
    for (const auto& note : held)
        for (int h = 1; h <= 8; ++h)
            sound.push_back ({ note.start, note.seconds, note.key, note.key, { { static_cast<double> (h), 1.0 / h } }, [&tremolo, &struckAgain, h, note] (double t) {
                                  return note.tremolo ? tremolo (h, t) : struckAgain (h, t);
                              } });
    StageTake take (sound);
    take.notes.clear();
    for (const auto& note : held)
        take.notes.push_back (heldNote (note.start, note.start + note.seconds, note.key));
    runStage (take);
    ASSERT_EQ (take.notes.size(), 4u) << describeStageNotes (take.notes);
    EXPECT_NEAR (take.notes[1].end, 3.5, 0.01) << "the short note kept whole";
    EXPECT_NEAR (take.notes[3].start, 4.5, 0.03) << "the key struck again";
}
TEST (AudioNoteStartsOver, ASlowTremoloDeepeningAsTheKeyIsHeldStaysOneNote)
{
    // A synth brass's tremolo on a beat of 320 ms whose odd partials dip 12 dB at first and
    // deepen to 30 dB as the key is held (its even ones 3 dB to 8 dB), the loudness dipping 10 dB
    // and then 14: the first dip is far shallower than those after it, the later ones deeper than
    // a gentle ripple, and each climbs out the way the note began. A key struck again after it
    // still cuts.
    const auto tremolo = [] (int h, double t) {
        const double deeper = std::min (1.0, t / 1.2);
        const double decibels = h % 2 == 1 ? 12.0 + 18.0 * deeper : 3.0 + 5.0 * deeper;
        return std::min (1.0, t / 0.05) * std::pow (10.0, -decibels * 0.5 * (1.0 + std::cos (2.0 * M_PI * t / 0.32)) / 20.0);
    };
    const auto struckAgain = [] (int h, double t) {
        return t < 0.8 ? buildUp (h, t) * std::pow (10.0, -8.0 * std::max (0.0, 1.0 - std::abs (t - 0.8) / 0.05) / 20.0) : buildUp (h, t - 0.8);
    };
    std::vector<Stretch> sound;
    for (int h = 1; h <= 8; ++h)
    {
        sound.push_back ({ 0.1, 2.0, 62.0, 62.0, { { static_cast<double> (h), 1.0 / h } }, [&tremolo, h] (double t) { return tremolo (h, t); } });
        sound.push_back ({ 2.3, 1.6, 60.0, 60.0, { { static_cast<double> (h), 1.0 / h } }, [&struckAgain, h] (double t) { return struckAgain (h, t); } });
    }
    StageTake take (sound);
    take.notes = { heldNote (0.1, 2.1, 62.0), heldNote (2.3, 3.9, 60.0) };
    runStage (take);
    ASSERT_EQ (take.notes.size(), 3u) << describeStageNotes (take.notes);
    EXPECT_NEAR (take.notes[0].end, 2.1, 0.01) << "the tremolo's note kept whole";
    EXPECT_NEAR (take.notes[2].start, 3.1, 0.03) << "the key struck again";
}
TEST (AudioNoteStartsOver, APadsAttackGivingWayToItsSwellIsNoStroke)
{
    // A soft pad fading in over 100 ms, 200 ms in: its attack's brightness gives way to the
    // swell under it (the odd partials dipping 8 dB, the upper partials growing 6 dB over the
    // lower as it climbs back) and climbs out only nearly as the note began. The same dip
    // climbing out as the note began is a key bowed again so soon, and cuts.
    struct Case
    {
        const char* name;
        std::function<double (int, double)> gain; ///< partial h's gain over the seconds into the note (held from 0.1 s to 1.6 s)
        size_t notes;
    };
    const auto fadeIn = [] (double t) { return std::clamp (t / 0.1, 0.0, 1.0); };
    const auto dipAt = [] (double t) { return std::max (0.0, 1.0 - std::abs (t - 0.2) / 0.08); };
    const std::vector<Case> cases {
        { "the attack giving way to the swell", [&] (int h, double t) {
              const double decibels = (h % 2 == 1 ? 8.0 : 1.0) * dipAt (t) - 6.0 * (h - 4.5) / 3.5 * std::clamp ((t - 0.2) / 0.3, 0.0, 1.0);
              return fadeIn (t) * std::pow (10.0, -decibels / 20.0);
          }, 1 },
        { "the same dip climbing out as the note began, its partials in step again", [&] (int h, double t) {
              return fadeIn (t) * std::pow (10.0, -(h % 2 == 1 ? 8.0 : 1.0) * dipAt (t) / 20.0);
          }, 2 },
    };
    for (const auto& c : cases)
    {
        const double key = 57.0;
        std::vector<Stretch> sound;
        for (int h = 1; h <= 8; ++h)
            sound.push_back ({ 0.1, 1.5, key, key, { { static_cast<double> (h), 1.0 / h } }, [&c, h] (double t) { return c.gain (h, t); } });
        StageTake take (sound);
        take.notes = { heldNote (0.1, 1.6, key) };
        runStage (take);
        EXPECT_EQ (take.notes.size(), c.notes) << c.name << ": " << describeStageNotes (take.notes);
    }
}
TEST (AudioNoteStartsOver, TwoDetunedVoicesBeatingStayOneNote)
{
    // A lead's two square voices 0.03 semitones apart: each partial cancels for a moment at its
    // own pace, the short level plunging under the loudness; no voice starts again.
    std::vector<StagePartial> square;
    for (int h = 1; h <= 15; h += 2)
        square.push_back ({ static_cast<double> (h), 1.0 / h });
    for (const double second : { 1.0, 0.95 })
    {
        auto detuned = square;
        for (auto& p : detuned)
            p.amplitude *= second;
        StageTake take ({ { 0.1, 1.6, 64, 64, square }, { 0.1, 1.6, 64.03, 0, detuned } });
        take.notes = { heldNote (0.1, 1.7, 64) };
        runStage (take);
        EXPECT_EQ (take.notes.size(), 1u) << "second voice at " << second << ": " << describeStageNotes (take.notes);
    }
}

TEST (AudioNoteStartsOver, DetunedLayersBeatingSlowlyStayOneNoteAtAnyKey)
{
    // A pad of two layers 17 cents apart, the second at 40 % in antiphase: the level dips 7 dB on
    // a beat of 380 ms at C4, each partial on a beat of its own (the second twice as fast), and
    // every trough climbs out the way the note began. A long note shows three dips on the beat
    // and no fourth; a short one at F4 shows two, the beat faster by the keys' ratio. A key struck
    // again after them still cuts.
    const double detune = 12.0 * std::log2 (1.0 + 1.0 / (0.38 * vt::audionotes::hzOfKey (60.0)));
    std::vector<StagePartial> layer, under;
    for (int h = 1; h <= 8; ++h)
    {
        layer.push_back ({ static_cast<double> (h), 1.0 / h });
        under.push_back ({ static_cast<double> (h), -0.4 / h });
    }
    const auto struckAgain = [] (int h, double t) {
        return t < 0.8 ? buildUp (h, t) * std::pow (10.0, -8.0 * std::max (0.0, 1.0 - std::abs (t - 0.8) / 0.05) / 20.0) : buildUp (h, t - 0.8);
    };
    std::vector<Stretch> sound;
    for (const auto& [start, seconds, key] : { std::tuple { 0.1, 1.5, 60.0 }, std::tuple { 1.9, 0.84, 65.0 } })
    {
        sound.push_back ({ start, seconds, key, key, layer });
        sound.push_back ({ start, seconds, key + detune, 0.0, under });
    }
    for (int h = 1; h <= 8; ++h)
        sound.push_back ({ 3.0, 1.6, 62.0, 62.0, { { static_cast<double> (h), 1.0 / h } }, [&struckAgain, h] (double t) { return struckAgain (h, t); } });
    StageTake take (sound);
    take.notes = { heldNote (0.1, 1.6, 60.0), heldNote (1.9, 2.74, 65.0), heldNote (3.0, 4.6, 62.0) };
    runStage (take);
    ASSERT_EQ (take.notes.size(), 4u) << describeStageNotes (take.notes);
    EXPECT_NEAR (take.notes[0].end, 1.6, 0.01) << "the long note kept whole";
    EXPECT_NEAR (take.notes[1].end, 2.74, 0.01) << "the short note at another key kept whole";
    EXPECT_NEAR (take.notes[3].start, 3.8, 0.03) << "the key struck again";
}

TEST (AudioNoteStartsOver, APluckedNotesOwnDipAsItRingsStaysOneNote)
{
    // A plucked note ringing away, its odd partials dipping 14 dB and its even ones 4 dB over
    // 60 ms each way at 0.8 s (its courses beating), no onset there: no stroke. Building up
    // again partial by partial out of a dip, as a new attack does, still is one.
    const auto dipOf = [] (double t, double decibels, double seconds) {
        return std::pow (10.0, -decibels * std::max (0.0, 1.0 - std::abs (t - 0.8) / seconds) / 20.0);
    };
    const auto plucked = [] (double t) { return std::min (1.0, t / 0.001) * std::exp (-t / 0.8); };
    struct Case
    {
        const char* name;
        std::function<double (int, double)> gain;
        size_t notes;
    };
    const std::vector<Case> cases {
        { "its courses beating", [&] (int h, double t) { return plucked (t) * (h % 2 == 1 ? dipOf (t, 14, 0.06) : dipOf (t, 4, 0.06)); }, 1 },
        { "building up again out of an 8 dB dip", [&] (int h, double t) { return t < 0.8 ? plucked (t) * dipOf (t, 8, 0.05) : plucked (t) * buildUp (h, t - 0.8); }, 2 },
    };
    for (const auto& c : cases)
    {
        std::vector<Stretch> sound;
        for (int h = 1; h <= 8; ++h)
            sound.push_back ({ 0.1, 1.6, 57, 57, { { static_cast<double> (h), 1.0 / h } }, [&c, h] (double t) { return c.gain (h, t); } });
        StageTake take (sound);
        take.notes = { heldNote (0.1, 1.7, 57) };
        runStage (take);
        EXPECT_EQ (take.notes.size(), c.notes) << c.name << ": " << describeStageNotes (take.notes);
    }
}
} // namespace starts_over_test
