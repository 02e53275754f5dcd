// A note tracked between two keys takes the one whose harmonics sound; a note tracked near its
// key keeps it.
#include "StageTakes.h"
#include "analysis/AudioNoteKeyCentres.h"

#include <gtest/gtest.h>

#include <vector>

namespace key_centres_test
{
using namespace vt::test::stages;

TEST (AudioNoteKeyCentres, ANoteTrackedBetweenKeysTakesTheOneThatSounds)
{
    const std::vector<StagePartial> series { { 1, 1.0 }, { 2, 0.7 }, { 3, 0.5 }, { 4, 0.4 }, { 5, 0.3 }, { 6, 0.2 } };
    struct Case
    {
        const char* name;
        double played, tracked;
        int heard;
    };
    const std::vector<Case> cases {
        { "C4 tracked 55 cents up", 60, 60.55, 60 },
        { "C#4 tracked 45 cents down", 61, 60.55, 61 },
        // Never: a note tracked near a key (a detuned ensemble a little sharp), whatever sounds.
        { "C4 tracked 85 cents up", 60, 60.85, 61 },
    };
    for (const auto& c : cases)
    {
        StageTake take ({ { 0.1, 0.5, c.played, c.tracked, series } });
        vt::audionotes::centreEnsembleKeys (take.notes, take.frames, take.signal);
        EXPECT_EQ (stageKeys (take.notes), std::to_string (c.heard) + " ") << c.name;
    }
}
} // namespace key_centres_test
