// A reed's second harmonic, nearly pure over faint partials at half and one and a half times
// it, moves down to the key the tone repeats at; a pure tone without them keeps its pitch.
#include "StageTakes.h"
#include "analysis/AudioNoteHollowOctaves.h"

#include <gtest/gtest.h>

#include <vector>

namespace hollow_octaves_test
{
using namespace vt::test::stages;

TEST (AudioNoteHollowOctaves, AReedsLoudOctaveComesDownAndAPureToneStays)
{
    struct Case
    {
        const char* name;
        std::vector<StagePartial> partials; ///< over the tracked pitch, A4
        int heard;
    };
    const std::vector<Case> cases {
        { "a reed's formant over its faint series", { { 0.5, 0.1 }, { 1, 1.0 }, { 1.5, 0.08 }, { 2, 0.1 }, { 2.5, 0.03 }, { 3, 0.05 } }, 57 },
        // Never: a tone whose own octave sounds.
        { "its own octave sounding", { { 0.5, 0.1 }, { 1, 1.0 }, { 1.5, 0.08 }, { 2, 0.5 }, { 2.5, 0.03 }, { 3, 0.05 } }, 69 },
        // Never: a flute's breath under a pure tone, far fainter than a reed's fundamental.
        { "a pure tone over a faint undertone", { { 0.5, 0.02 }, { 1, 1.0 }, { 1.5, 0.02 }, { 2, 0.1 } }, 69 },
        // Never: a series under the tone that stops at one and a half times it.
        { "no partial at two and a half times", { { 0.5, 0.1 }, { 1, 1.0 }, { 1.5, 0.08 }, { 2, 0.1 }, { 3, 0.05 } }, 69 },
    };
    for (const auto& c : cases)
    {
        StageTake take ({ { 0.1, 0.4, 69, 69, c.partials } });
        vt::audionotes::lowerHollowOctaves (take.notes, take.frames, take.signal);
        EXPECT_EQ (stageKeys (take.notes), std::to_string (c.heard) + " ") << c.name;
    }
}
} // namespace hollow_octaves_test
