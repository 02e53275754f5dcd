// A note read between its neighbours where the two sound together belongs to the one that
// sounds through it; a passing note that sounds its own key stays.
#include "StageTakes.h"
#include "analysis/AudioNoteBlends.h"

#include <gtest/gtest.h>

#include <vector>

namespace blends_test
{
using namespace vt::test::stages;

TEST (AudioNoteBlends, ABlendOfTwoNeighboursJoinsTheOneThatSoundsAndAPassingNoteStays)
{
    const std::vector<StagePartial> series { { 1, 1.0 }, { 2, 0.6 }, { 3, 0.4 }, { 4, 0.3 } };
    struct Case
    {
        const char* name;
        double between; ///< the key sounding in the 150 ms between C4 and E4 besides their overlap (0: none)
        std::string heard;
    };
    const std::vector<Case> cases {
        { "C4 ringing on under E4's swell", 0, "60 100-500; 64 500-1000; " },
        { "C4 ringing on under an Eb4 read as D4", 63, "60 100-500; 63 500-650; 64 650-1000; " },
        // Never: a passing note that sounds its own key.
        { "a D4 played between", 62, "60 100-500; 62 500-650; 64 650-1000; " },
    };
    for (const auto& c : cases)
    {
        std::vector<Stretch> sound { { 0.1, 0.4, 60, 60, series },
                                     { 0.5, 0.15, 60, 0, series, [] (double) { return 0.3; } },
                                     { c.between > 0.0 ? 0.65 : 0.5, c.between > 0.0 ? 0.35 : 0.5, 64, 64, series } };
        if (c.between > 0.0)
            sound.push_back ({ 0.5, 0.15, c.between, c.between, series });
        StageTake take (sound);
        take.notes = { heldNote (0.1, 0.5, 60), heldNote (0.5, 0.65, 62), heldNote (0.65, 1.0, 64) };
        vt::audionotes::resolveBlends (take.notes, take.frames, take.signal, {});
        EXPECT_EQ (describeStageNotes (take.notes), c.heard) << c.name;
    }
}
} // namespace blends_test
