// A struck piece at the key before, then the key it leapt to with no stroke of its own, is the
// leap's start; a leap of another interval, or a note struck on its own, stays apart.
#include "StageTakes.h"
#include "analysis/AudioNoteLeaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace leaps_test
{
using namespace vt::test::stages;

TEST (AudioNoteLeaps, ALeapReadAtTheKeyBeforeStartsWhereItWasStruck)
{
    struct Case
    {
        const char* name;
        double pieceKey, leapTo, pieceSeconds;
        bool leapStruck;
        std::string heard;
    };
    const std::vector<Case> cases {
        { "an octave up, read at the key before for 100 ms", 60, 72, 0.1, false, "60 100-500; 72 500-1100; " },
        { "a twelfth up", 60, 79, 0.1, false, "60 100-500; 79 500-1100; " },
        // Never: a leap that shares only some harmonics (a fifth), a note struck on its own,
        // a piece at another key than the note before, a piece held longer than the leap allows.
        { "a fifth up", 60, 67, 0.1, false, "60 100-500; 60 500-600; 67 600-1100; " },
        { "the octave struck on its own", 60, 72, 0.1, true, "60 100-500; 60 500-600; 72 600-1100; " },
        { "a piece a tone over the note before", 62, 74, 0.1, false, "60 100-500; 62 500-600; 74 600-1100; " },
        { "a piece of 200 ms", 60, 72, 0.2, false, "60 100-500; 60 500-700; 72 700-1100; " },
    };
    for (const auto& c : cases)
    {
        const double leap = 0.5 + c.pieceSeconds;
        std::vector<FoundNote> notes { heldNote (0.1, 0.5, 60), heldNote (0.5, leap, c.pieceKey), heldNote (leap, 1.1, c.leapTo) };
        vt::audionotes::joinLeapsHeldBack (notes, 0.15, 0.5 * stageFrameSeconds, [&] (size_t i) { return i == 1 || (i == 2 && c.leapStruck); }, {});
        EXPECT_EQ (describeStageNotes (notes), c.heard) << c.name;
    }
}
} // namespace leaps_test
