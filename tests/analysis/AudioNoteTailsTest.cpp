// A held note's release that leans off its key and swells back a little as it dies away, well
// under the note, stays part of that note; the same key sounded again only a few dB softer is a
// note of its own. A loud release that only falls, read for a while an octave under its key,
// stays part of its note too.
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

// Two notes on a section of two layers, the key and an octave under it at `sub` of its level,
// each held 0.4 s, then let go: the key's layer falls from `from` of it to a tenth over `upper`
// seconds, the lower layer to a quarter over 0.3 s, and the tracker reads the release at the
// lower layer. It only falls, only a few dB under the note, and ends the note it follows. The
// lower layer bowed up again as the key's fades is a note an octave down.
TEST (ConvertTails, ALoudReleaseThatOnlyFallsIsPartOfItsNote)
{
    struct Case
    {
        const char* name;
        double from, upper, sub;
        bool bowedAgain;
        std::vector<int> heard;
    };
    const Case cases[] {
        { "released from 3 dB down", 0.7, 0.2, 0.25, false, { 66 } },
        { "the lower layer bowed up again", 0.7, 0.2, 0.25, true, { 66, 54 } },
    };
    const std::vector<int> keys { 66, 61 };
    constexpr double first = 0.3, held = 0.4, release = 0.3, stride = 0.8;
    const auto since = [&] (double t, size_t& k) {
        k = t < first + stride ? 0 : 1;
        return t - first - stride * static_cast<double> (k);
    };
    for (const auto& c : cases)
    {
        const auto layer = [&] (double offset, double amount, double fallsTo, double over) {
            return rec::lead (
                rec::Wave::saw, first + stride * 2.0 + 0.3,
                [&] (double t) {
                    size_t k = 0;
                    since (t, k);
                    return keys[k] + offset;
                },
                [&] (double t) {
                    size_t k = 0;
                    const double s = since (t, k);
                    if (s < 0.0 || s > held + release)
                        return 0.0;
                    return s < held ? amount : amount * c.from * std::pow (fallsTo, std::min (1.0, (s - held) / over));
                });
        };
        auto samples = layer (0.0, 1.0, 0.1, c.upper);
        const auto lower = layer (-12.0, c.sub, c.bowedAgain ? 4.0 : 0.25, release);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] += lower[i];
        const auto notes = convertSamples (samples);
        // The first note and what follows it until the second is played (starts in beats, two a second).
        std::vector<int> heard;
        for (const auto& n : notes)
            if (n.start / 2.0 < first + stride - 0.05)
                heard.push_back (n.nn);
        EXPECT_EQ (heard, c.heard) << c.name << ": " << describeStarts (notes);
    }
}
