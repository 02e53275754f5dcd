// An organ's ranks an octave below the key, tracked at the lowest rank, move up to the key; a
// low tone that sounds the partials between the ranks keeps its pitch.
#include "StageTakes.h"
#include "analysis/AudioNoteSubRanks.h"

#include <gtest/gtest.h>

#include <vector>

namespace sub_ranks_test
{
using namespace vt::test::stages;

TEST (AudioNoteSubRanks, RanksUnderTheKeyComeUpAndALowToneStays)
{
    struct Case
    {
        const char* name;
        std::vector<StagePartial> partials; ///< over the tracked pitch, G2
        int heard;
    };
    const std::vector<Case> cases {
        { "ranks an octave under the key and over it", { { 1, 0.5 }, { 2, 1.0 }, { 3, 0.6 }, { 4, 0.7 }, { 6, 0.4 }, { 8, 0.3 }, { 10, 0.2 }, { 12, 0.15 } }, 55 },
        // Never: a low tone whose series goes on through 5 and 7 times its pitch.
        { "a struck tone, its fundamental 10 dB under its octave",
          { { 1, 0.32 }, { 2, 1.0 }, { 3, 0.5 }, { 4, 0.3 }, { 5, 0.2 }, { 6, 0.1 }, { 7, 0.08 } },
          43 },
        { "a reed, its odd partials loud", { { 1, 1.0 }, { 2, 0.2 }, { 3, 0.7 }, { 4, 0.2 }, { 5, 0.5 }, { 6, 0.1 }, { 7, 0.3 } }, 43 },
    };
    for (const auto& c : cases)
    {
        StageTake take ({ { 0.1, 0.4, 43, 43, c.partials } });
        vt::audionotes::liftSubOctaveRanks (take.notes, take.frames, take.signal);
        EXPECT_EQ (stageKeys (take.notes), std::to_string (c.heard) + " ") << c.name;
    }
}
} // namespace sub_ranks_test
