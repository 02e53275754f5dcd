// A note whose attack overshoots for a moment before it settles converts as one note from its
// stroke, not as a sliver of the attack and the rest of the note; a short note struck again at
// the same key stays two notes.
#include "ConvertedSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
namespace rec = vt::test::recordings;
using vt::test::analysis::convertSamples;
using vt::test::analysis::describeStarts;
} // namespace

// Key 64 struck at 0.3 s: the first `head` seconds at full level and `lean` semitones off the
// key, a moment at `dip`, then the note held at 0.8 until 0.8 s. When `again` is set the note
// is cut short after `head` and struck afresh at 0.8 of the level once `head` is over.
TEST (ConvertHeads, AnAttackOvershootingForAMomentIsPartOfItsNote)
{
    struct Case
    {
        const char* name;
        rec::Wave wave;
        double head, lean, dip;
        bool again;
    };
    const Case cases[] {
        { "saw settling after 50 ms", rec::Wave::saw, 0.05, 0.0, 0.5, false },
        { "saw leaning 0.45 up for 50 ms", rec::Wave::saw, 0.05, 0.45, 1.0, false },
        { "square leaning 0.45 down for 50 ms", rec::Wave::square, 0.05, -0.45, 0.2, false },
        { "voice leaning 0.45 up for 50 ms", rec::Wave::voice, 0.05, 0.45, 0.5, false },
        { "saw 150 ms long struck again", rec::Wave::saw, 0.15, 0.0, 0.0, true },
    };
    constexpr double first = 0.3, end = 0.8;
    for (const auto& c : cases)
    {
        const auto samples = rec::lead (
            c.wave, end + 0.5, [&] (double t) { return 64.0 + (t - first < c.head ? c.lean : 0.0); },
            [&] (double t) {
                const double s = t - first;
                if (s < 0.0 || t > end)
                    return 0.0;
                if (s < c.head)
                    return 1.0;
                if (s < c.head + (c.again ? 0.03 : 0.01))
                    return c.dip;
                return 0.8;
            });
        const auto notes = convertSamples (samples);
        if (c.again)
        {
            EXPECT_EQ (notes.size(), 2u) << c.name << ": " << describeStarts (notes);
            continue;
        }
        if (notes.size() != 1)
        {
            ADD_FAILURE() << c.name << ": " << describeStarts (notes);
            continue;
        }
        EXPECT_EQ (notes[0].nn, 64) << c.name << ": " << describeStarts (notes);
        EXPECT_NEAR (notes[0].start / 2.0, first, 0.03) << c.name << ": " << describeStarts (notes);
        EXPECT_GE (notes[0].len / 2.0, end - first - 0.05) << c.name << ": " << describeStarts (notes);
    }
}
