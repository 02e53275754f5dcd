// A held tone that sinks and swells with no new attack is one note; a key played again out of
// a gap is two.
#include "ConvertedSamples.h"
#include "RecordingRenders.h"
#include "StageTakes.h"
#include "analysis/AudioNoteRestrokes.h"
#include "analysis/AudioNoteWindows.h"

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

// The voiceless kind on its own: a ringing note, then a moment with no pitch and a sharp attack
// back at the key, is the key played again; with no attack, after a steady sound, or into
// another pitch, it is not.
TEST (AudioNoteRestrokes, AVoicelessGapWithAnAttackIsAStrokeAndABreathIsNot)
{
    using namespace vt::test::stages;
    struct Case
    {
        const char* name;
        bool ringsAway, attack;
        double after; ///< the key after the gap
        size_t cuts;
    };
    const std::vector<Case> cases {
        { "struck again as it rings away", true, true, 74, 1 },
        // Never: no attack, a steady sound breathed out and back in, another pitch after.
        { "no attack as it rings away", true, false, 74, 0 },
        { "a steady sound breathed out and in", false, true, 74, 0 },
        { "a tone up after the gap", true, true, 76, 0 },
    };
    const vt::audionotes::NoteWindows w (stageFrameSeconds);
    const auto frameOf = [] (double seconds) { return static_cast<int> (std::lround (seconds / stageFrameSeconds)); };
    for (const auto& c : cases)
    {
        const auto frames = trackedFrames (
            1.2, [&] (double t) { return t < 0.1 || t >= 1.1 || std::abs (t - 0.6) < 0.012 ? 0.0 : t < 0.6 ? 74.0 : c.after; },
            [&] (double t) {
                if (t < 0.1 || t >= 1.1)
                    return 0.0;
                if (std::abs (t - 0.6) < 0.012)
                    return 0.01;
                return t < 0.6 && c.ringsAway ? 0.3 * std::exp (-(t - 0.1) / 0.3) : 0.3;
            });
        const std::vector<double> p (frames.pitch.begin(), frames.pitch.end());
        std::vector<vt::audionotes::Onset> onsets;
        if (c.attack)
            onsets.push_back ({ frameOf (0.61), 1.0f, 5.0f });
        const auto cuts = vt::audionotes::voicelessRestrokes (frames, p, frameOf (0.1), frameOf (1.1), w, onsets);
        ASSERT_EQ (cuts.size(), c.cuts) << c.name;
        for (const int cut : cuts)
            EXPECT_NEAR (cut * stageFrameSeconds, 0.6, 0.03) << c.name;
    }
}
} // namespace restrokes_test
