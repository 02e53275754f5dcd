// Each hold of a fast run that the tracker followed as one sound is a note; a glide, a swing
// out and back and a slip to the octave are not.
#include "StageTakes.h"
#include "analysis/AudioNoteFastRuns.h"

#include <gtest/gtest.h>

#include <vector>

namespace fast_runs_test
{
using namespace vt::test::stages;

/** A pitch holding each of `keys` for `holdSeconds` from 0.1 s, moving to the next over
    `moveSeconds`. */
double runPitch (const std::vector<double>& keys, double holdSeconds, double moveSeconds, double t)
{
    const double stride = holdSeconds + moveSeconds;
    const auto k = static_cast<size_t> (std::clamp ((t - 0.1) / stride, 0.0, static_cast<double> (keys.size()) - 1.0));
    const double into = t - 0.1 - static_cast<double> (k) * stride;
    if (into <= holdSeconds || k + 1 >= keys.size())
        return keys[k];
    return keys[k] + (keys[k + 1] - keys[k]) * (into - holdSeconds) / moveSeconds;
}

TEST (AudioNoteFastRuns, EachHoldOfAFastRunIsANoteAndAGlideOrASlipIsNot)
{
    struct Case
    {
        const char* name;
        std::vector<double> keys;
        double holdSeconds, moveSeconds;
        size_t notes; ///< into how many notes the run is split
    };
    const std::vector<Case> cases {
        { "three steps of 90 ms", { 60, 62, 64 }, 0.09, 0.01, 3 },
        // Never: a glide slower than a run's step, a swing out and back that does not stay on
        // the key it came back to, a slip to the octave.
        { "a glide of a tone over 300 ms", { 60, 62 }, 0.2, 0.3, 1 },
        { "a swing out and back, again and again", { 60, 62, 60, 62, 60, 62 }, 0.07, 0.01, 1 },
        { "a slip to the octave", { 60, 72, 60 }, 0.1, 0.01, 1 },
    };
    for (const auto& c : cases)
    {
        const double end = 0.1 + (c.holdSeconds + c.moveSeconds) * static_cast<double> (c.keys.size());
        const auto frames = trackedFrames (end + 0.1, [] (double) { return 0.0; }, [] (double) { return 0.3; });
        std::vector<FoundNote> notes { trackedNote (0.1, end, [&] (double t) { return runPitch (c.keys, c.holdSeconds, c.moveSeconds, t); }) };
        vt::audionotes::splitFastRuns (notes, frames);
        ASSERT_EQ (notes.size(), c.notes) << c.name << ": " << describeStageNotes (notes);
        if (c.notes == c.keys.size())
            for (size_t k = 0; k < c.notes; ++k)
                EXPECT_EQ (std::lround (vt::audionotes::keyOf (notes[k])), std::lround (c.keys[k])) << c.name;
    }
}
} // namespace fast_runs_test
