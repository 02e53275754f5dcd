// A key bent up a tone and held there is one note at the key it was bent from, its curve
// climbing with the bend; the same key stepped up a tone is two notes.
#include "ConvertedSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace rec = vt::test::recordings;
using vt::test::analysis::convertSamples;
using vt::test::analysis::describeStarts;
} // namespace

// Held from 0.3 s to 1.3 s, bent a tone up over 0.3 s from 0.6 s (or stepped a tone up at
// 0.75 s): a voice with vibrato, and a square and a voice sounded by two voices a few cents
// apart, whose beating blurs the tracker's view of the glide.
TEST (ConvertBends, ANoteBentUpAToneIsOneNoteAndAStepIsTwo)
{
    struct Case
    {
        const char* name;
        rec::Wave wave;
        double key;
        bool vibrato, twoVoices, bent;
    };
    const Case cases[] {
        { "voice with vibrato", rec::Wave::voice, 45.0, true, false, true },    { "square in two voices", rec::Wave::square, 55.0, false, true, true },
        { "voice in two voices", rec::Wave::voice, 62.0, false, true, true },   { "voice with vibrato", rec::Wave::voice, 45.0, true, false, false },
        { "voice in two voices", rec::Wave::voice, 62.0, false, true, false },  { "square", rec::Wave::square, 55.0, false, false, false },
        { "saw with vibrato", rec::Wave::saw, 66.0, true, false, false },
    };
    constexpr double from = 0.3, to = 1.3, bendFrom = 0.6, bendFor = 0.3, stepAt = 0.75;
    for (const auto& c : cases)
        {
            const bool bent = c.bent;
            const auto keyAt = [&] (double detune) {
                return [&c, bent, detune] (double t) {
                    const double vibrato = c.vibrato ? 0.2 * std::sin (2.0 * 3.14159265 * 5.5 * t) : 0.0;
                    const double up = bent ? 2.0 * std::clamp ((t - bendFrom) / bendFor, 0.0, 1.0) : (t >= stepAt ? 2.0 : 0.0);
                    return c.key + detune + vibrato + up;
                };
            };
            const auto gate = [] (double t) { return t >= from && t < to ? 1.0 : 0.0; };
            auto samples = rec::lead (c.wave, 2.0, keyAt (c.twoVoices ? 0.08 : 0.0), gate);
            if (c.twoVoices)
            {
                const auto other = rec::lead (c.wave, 2.0, keyAt (-0.08), gate);
                for (size_t i = 0; i < samples.size(); ++i)
                    samples[i] = 0.5f * (samples[i] + other[i]);
            }
            const auto notes = convertSamples (samples);
            const std::string name = std::string (c.name) + (bent ? " bent" : " stepped") + " from " + std::to_string (static_cast<int> (c.key));
            if (bent)
            {
                if (notes.size() != 1u)
                {
                    ADD_FAILURE() << name << ": " << describeStarts (notes);
                    continue;
                }
                EXPECT_EQ (notes[0].nn, static_cast<int> (c.key)) << name;
                EXPECT_NEAR (notes[0].start / 2.0, from, 0.03) << name;
                EXPECT_GE ((notes[0].start + notes[0].len) / 2.0, to - 0.05) << name;
                // The curve holds the key, then climbs the tone with the bend.
                const auto offsetAt = [&] (double t) { return notes[0].pitchOffsetAtFraction ((t - notes[0].start / 2.0) / (notes[0].len / 2.0)); };
                EXPECT_NEAR (offsetAt (0.5), 0.0, 0.4) << name;
                EXPECT_NEAR (offsetAt (1.1), 2.0, 0.4) << name;
            }
            else
            {
                if (notes.size() != 2u)
                {
                    ADD_FAILURE() << name << ": " << describeStarts (notes);
                    continue;
                }
                EXPECT_EQ (notes[0].nn, static_cast<int> (c.key)) << name;
                EXPECT_EQ (notes[1].nn, static_cast<int> (c.key) + 2) << name;
                EXPECT_NEAR (notes[1].start / 2.0, stepAt, 0.05) << name;
            }
        }
}
