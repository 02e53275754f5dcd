// A held note's release that leans off its key and swells back a little as it dies away, well
// under the note, stays part of that note; the same key sounded again only a few dB softer is a
// note of its own.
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

// Two notes, each held 0.4 s at full level, then released for 150 ms at `tail` of it while the
// pitch leans `lean` semitones off the key; halfway through the release the level swells back
// up by a quarter. Each release ends the note it follows, or, loud enough, sounds as a third
// and fourth note at the same keys.
TEST (ConvertTails, AQuietReleaseSwellingBackIsPartOfItsNote)
{
    struct Case
    {
        const char* name;
        rec::Wave wave;
        double tail, lean;
        bool ownNote;
    };
    const Case cases[] {
        { "saw, 14 dB down, leaning 0.45 down", rec::Wave::saw, 0.2, -0.45, false },
        { "saw, 20 dB down, leaning 0.4 down", rec::Wave::saw, 0.1, -0.4, false },
        { "voice, 14 dB down, leaning 0.48 up", rec::Wave::voice, 0.2, 0.48, false },
        { "voice, 14 dB down, leaning 0.48 down", rec::Wave::voice, 0.2, -0.48, false },
        { "saw, 4 dB down, at its key", rec::Wave::saw, 0.6, 0.0, true },
    };
    const std::vector<int> keys { 68, 64 };
    constexpr double first = 0.3, held = 0.4, release = 0.15, stride = 0.7;
    const auto since = [&] (double t, size_t& k) {
        k = t < first + stride ? 0 : 1;
        return t - first - stride * static_cast<double> (k);
    };
    for (const auto& c : cases)
    {
        const auto samples = rec::lead (
            c.wave, first + stride * 2.0 + 0.3,
            [&] (double t) {
                size_t k = 0;
                const double s = since (t, k);
                return keys[k] + (s > held ? c.lean * std::min (1.0, (s - held) / 0.03) : 0.0);
            },
            [&] (double t) {
                size_t k = 0;
                const double s = since (t, k);
                if (s < 0.0 || s > held + release)
                    return 0.0;
                if (s < held)
                    return 1.0;
                return c.tail * (s - held < release / 2.0 ? 1.0 : 1.25);
            });
        const auto notes = convertSamples (samples);
        if (c.ownNote)
        {
            EXPECT_EQ (notes.size(), 2 * keys.size()) << c.name << ": " << describeStarts (notes);
            continue;
        }
        if (notes.size() != keys.size())
        {
            ADD_FAILURE() << c.name << ": " << describeStarts (notes);
            continue;
        }
        for (size_t i = 0; i < keys.size(); ++i)
        {
            EXPECT_EQ (notes[i].nn, keys[i]) << c.name << ": " << describeStarts (notes);
            EXPECT_GE (notes[i].len / 2.0, held + 0.05) << c.name << ": " << keys[i] << " ends early, after " << notes[i].len / 2.0 << " s: " << describeStarts (notes);
        }
    }
}
