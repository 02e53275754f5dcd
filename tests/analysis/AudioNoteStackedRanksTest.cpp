// A few ranks stacked on a rank an octave below the key, their series ending at a cliff, move
// up to the key; a series that thins out as it climbs keeps the pitch tracked.
#include "StageTakes.h"
#include "analysis/AudioNoteStackedRanks.h"

#include <gtest/gtest.h>

#include <vector>

namespace stacked_ranks_test
{
using namespace vt::test::stages;

TEST (AudioNoteStackedRanks, AStackEndingAtACliffComesUpAndAThinningSeriesStays)
{
    struct Case
    {
        const char* name;
        double tracked;
        std::vector<StagePartial> partials; ///< over the tracked pitch
        int heard;
    };
    const std::vector<Case> cases {
        { "four ranks and nothing above", 45, { { 1, 0.5 }, { 2, 1.0 }, { 3, 0.7 }, { 4, 0.5 } }, 57 },
        // Never: a struck tone's series that thins out above its fourth partial.
        { "a struck tone, its fundamental 10 dB under its octave", 45,
          { { 1, 0.32 }, { 2, 1.0 }, { 3, 0.5 }, { 4, 0.4 }, { 5, 0.25 }, { 6, 0.15 }, { 7, 0.1 }, { 8, 0.06 } }, 45 },
        // Never: a plucked string, its third partial weak under its fourth.
        { "a plucked string", 45, { { 1, 0.6 }, { 2, 1.0 }, { 3, 0.3 }, { 4, 0.5 } }, 45 },
        // Never: the same stack tracked at A3 or above (a voice's or a reed's formants end there).
        { "the stack tracked at C4", 60, { { 1, 0.5 }, { 2, 1.0 }, { 3, 0.7 }, { 4, 0.5 } }, 60 },
    };
    for (const auto& c : cases)
    {
        StageTake take ({ { 0.1, 0.4, c.tracked, c.tracked, c.partials } });
        vt::audionotes::liftStackedRanks (take.notes, take.frames, take.signal);
        EXPECT_EQ (stageKeys (take.notes), std::to_string (c.heard) + " ") << c.name;
    }
}
} // namespace stacked_ranks_test
