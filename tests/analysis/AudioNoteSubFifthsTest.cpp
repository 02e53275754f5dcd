// Ranks an octave under the key and a fifth over it, the key's own rank faint, move up to the
// key; a low tone that sounds its fifth partial keeps the pitch tracked.
#include "StageTakes.h"
#include "analysis/AudioNoteSubFifths.h"

#include <gtest/gtest.h>

#include <vector>

namespace sub_fifths_test
{
using namespace vt::test::stages;

TEST (AudioNoteSubFifths, ARankUnderTheKeyAndItsFifthComeUpAndALowToneStays)
{
    struct Case
    {
        const char* name;
        std::vector<StagePartial> partials; ///< over the tracked pitch, G2
        int heard;
    };
    const std::vector<Case> cases {
        { "ranks under the key, a fifth and an octave over it", { { 1, 0.5 }, { 2, 0.15 }, { 3, 1.0 }, { 4, 0.6 } }, 55 },
        // Never: a low tone whose series goes on to its fifth partial.
        { "the same with its fifth partial", { { 1, 0.5 }, { 2, 0.15 }, { 3, 1.0 }, { 4, 0.6 }, { 5, 0.3 } }, 43 },
        // Never: a tone whose own octave sounds.
        { "a struck tone, its fundamental 10 dB under its octave", { { 1, 0.32 }, { 2, 1.0 }, { 3, 0.5 }, { 4, 0.3 } }, 43 },
    };
    for (const auto& c : cases)
    {
        StageTake take ({ { 0.1, 0.4, 43, 43, c.partials } });
        vt::audionotes::liftSubFifthRanks (take.notes, take.frames, take.signal);
        EXPECT_EQ (stageKeys (take.notes), std::to_string (c.heard) + " ") << c.name;
    }
}
} // namespace sub_fifths_test
