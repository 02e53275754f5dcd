// A held note whose release rings away before the key is blown again is two notes, where a
// breath fading the sound out for a moment keeps the note whole.
#include "ConvertedSamples.h"
#include "analysis/AudioNoteReleases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace rec = vt::test::recordings;
using vt::test::analysis::convertSamples;
using vt::test::analysis::describeStarts;

std::vector<float> levelsOf (const std::vector<double>& decibels)
{
    std::vector<float> v;
    for (const double db : decibels)
        v.push_back (static_cast<float> (std::pow (10.0, db / 20.0)));
    return v;
}
} // namespace

// The short level frame by frame, held at 0 dB, falling into its lowest frame (the last).
TEST (AudioNoteReleases, ARingingReleaseFallsAtASteadyRate)
{
    struct Case
    {
        const char* name;
        std::vector<double> decibels;
        bool rings;
    };
    const Case cases[] {
        { "4 dB a frame down to 40 dB", { 0, 0, 0, -0.5, -3, -7, -11, -15, -19, -23, -27, -31, -35, -40 }, true },
        { "a linear fade plunging as it nears nothing", { 0, 0, 0, -1, -4.6, -10.9, -25.8, -47, -70, -90 }, false },
        { "a linear fade over four times as long", { 0, 0, 0, -1, -3, -6, -8.4, -11.4, -16.5, -28, -60 }, false },
        { "a steady fall that stops 20 dB down", { 0, 0, 0, -0.5, -4, -8, -12, -16, -20 }, false },
        { "a fall of 3 and 7 dB steps in turn", { 0, 0, 0, -3, -10, -13, -20, -23, -30, -33, -40 }, false },
        { "a steady fall broken by a swell", { 0, 0, 0, -4, -8, -12, -10, -14, -18, -22, -26, -30 }, false },
    };
    for (const auto& c : cases)
    {
        const auto level = levelsOf (c.decibels);
        EXPECT_EQ (vt::audionotes::ringsAwaySteadily (level, 0, static_cast<int> (level.size()) - 1, 1.0f), c.rings) << c.name;
    }
}

// A recorder's key blown again three times, 0.5 s from stroke to stroke: each note's release
// rings away for 60 ms at a steady 0.7 dB a millisecond, 42 dB down, and the next attack climbs
// out of it back to the level held, steadily in decibels, within 40 ms.
TEST (AudioNoteReleases, AKeyBlownAgainAfterItsReleaseRangAwayIsANoteOfItsOwn)
{
    constexpr double lead = 0.3, attack = 0.04, held = 0.4, release = 0.06, stroke = attack + held + release;
    const auto gate = [] (double t) {
        const double at = t - lead;
        if (at < 0.0 || at >= 3.0 * stroke)
            return 0.0;
        const double into = std::fmod (at, stroke);
        const auto decibels = [] (double db) { return std::pow (10.0, db / 20.0); };
        if (into < attack)
            return at < attack ? into / attack : decibels (-42.0 * (1.0 - into / attack));
        if (into < attack + held)
            return 1.0;
        return decibels (-0.7 * (into - attack - held) * 1000.0);
    };
    for (const double key : { 76.0, 82.0 })
    {
        const auto samples = rec::lead (rec::Wave::voice, 2.0, [key] (double) { return key; }, gate);
        const auto notes = convertSamples (samples);
        ASSERT_EQ (notes.size(), 3u) << key << ": " << describeStarts (notes);
        for (size_t k = 0; k < notes.size(); ++k)
        {
            EXPECT_EQ (notes[k].nn, static_cast<int> (key)) << describeStarts (notes);
            EXPECT_NEAR (notes[k].start / 2.0, lead + static_cast<double> (k) * stroke, 0.05) << key << ": " << describeStarts (notes);
        }
    }
}

// A struck tone's loudness rings down quarter by quarter; a held tone holds it or swings it.
TEST (AudioNoteReleases, AStruckToneRingsDownAndAHeldOneDoesNot)
{
    struct Case
    {
        const char* name;
        std::function<double (int)> decibels; ///< over 40 frames
        bool ringsDown;
    };
    const std::vector<Case> cases {
        { "a bell dying away 12 dB", [] (int t) { return -0.3 * t; }, true },
        { "a string plucked, ringing down 8 dB after its attack", [] (int t) { return t < 3 ? -6.0 + 2.0 * t : -0.3 * t; }, true },
        { "a bell's partials beating, holding its level a while as it dies away", [] (int t) { return t < 15 ? -0.6 * t : t < 25 ? -9.0 : -9.0 - 0.3 * (t - 25); }, true },
        // Never: a held level, a swing up and down, a fall under 6 dB, a level climbing back.
        { "an organ holding its level", [] (int) { return 0.0; }, false },
        { "a lead's tremolo swinging 8 dB", [] (int t) { return -4.0 + 4.0 * std::cos (t * 0.6); }, false },
        { "a fall of 4 dB", [] (int t) { return -0.1 * t; }, false },
        { "a fall of 12 dB that climbs back in its last half", [] (int t) { return t < 20 ? -0.6 * t : -12.0 + 0.6 * (t - 20); }, false },
        { "an organ's percussion falling 9 dB in its first quarter to the level the key holds", [] (int t) { return t < 10 ? -0.9 * t : -9.0; }, false },
        { "a held tone dipping 6 dB and swelling back, let go in its last quarter",
          [] (int t) { return t < 5 ? -1.2 * t : t < 10 ? -6.0 + 1.1 * (t - 5) : t < 25 ? -0.5 - 0.1 * (t - 10) : -2.0 - 1.5 * (t - 25); }, false },
    };
    for (const auto& c : cases)
    {
        std::vector<double> db;
        for (int t = 0; t < 40; ++t)
            db.push_back (c.decibels (t));
        EXPECT_EQ (vt::audionotes::ringsDown (levelsOf (db), 0, 40, 17), c.ringsDown) << c.name;
    }
    // A span too short to tell.
    EXPECT_FALSE (vt::audionotes::ringsDown (levelsOf ({ 0.0, -3.0, -6.0, -9.0, -12.0, -15.0, -18.0 }), 0, 7, 2));
}
