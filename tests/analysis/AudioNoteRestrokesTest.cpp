// A held tone that sinks and swells with no new attack is one note; a key played again out of
// a gap is two.
#include "ConvertedSamples.h"
#include "RecordingRenders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace restrokes_test
{
namespace rec = vt::test::recordings;

TEST (AudioNoteRestrokes, ADipWithNoAttackIsOneNoteAndAKeyPlayedAgainIsTwo)
{
    struct Case
    {
        const char* name;
        rec::Wave wave;
        std::function<double (double)> gain; ///< over the 2 s of a key held from 0.3 s
        size_t notes;
    };
    // The level sinks `decibels` into a trough at 1.2 s and climbs back, each way over `seconds`.
    const auto dip = [] (double decibels, double seconds) {
        return [decibels, seconds] (double t) {
            const double away = std::min (1.0, std::abs (t - 1.2) / seconds);
            return std::pow (10.0, -decibels * (1.0 - away) / 20.0);
        };
    };
    const auto gap = [] (double t) { return t >= 1.15 && t < 1.2 ? 0.0 : 1.0; };
    const std::vector<Case> cases {
        { "a saw played again out of a 50 ms gap", rec::Wave::saw, gap, 2 },
        { "a voice sung again out of a 50 ms gap", rec::Wave::voice, gap, 2 },
        // Never: a dip alone, with no new attack, however deep.
        { "a saw sinking 10 dB over 200 ms and back", rec::Wave::saw, dip (10, 0.2), 1 },
        { "a square sinking 8 dB over 200 ms and back", rec::Wave::square, dip (8, 0.2), 1 },
        { "a voice sinking 10 dB over 150 ms and back", rec::Wave::voice, dip (10, 0.15), 1 },
    };
    for (const auto& c : cases)
    {
        auto samples = rec::silence (0.3);
        rec::addAt (samples, rec::lead (c.wave, 1.8, [] (double) { return 64.0; }, [&] (double t) { return c.gain (t + 0.3); }), 0.3);
        rec::addAt (samples, rec::silence (0.4), 2.1);
        const auto notes = vt::test::analysis::convertSamples (samples);
        EXPECT_EQ (notes.size(), c.notes) << c.name << ": " << vt::test::analysis::describeStarts (notes);
        for (const auto& n : notes)
            EXPECT_EQ (n.nn, 64) << c.name;
    }
}
} // namespace restrokes_test
