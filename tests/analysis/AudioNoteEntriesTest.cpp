// A key an octave up coming in over a note still ringing, read at the note before's period,
// moves up to the octave; the same key struck again, or a note after a gap, stays.
#include "StageTakes.h"
#include "analysis/AudioNoteEntries.h"

#include <gtest/gtest.h>

#include <vector>

namespace entries_test
{
using namespace vt::test::stages;

TEST (AudioNoteEntries, AnOctaveComingInOverTheNoteBeforeIsHeardAndTheKeyStruckAgainIsNot)
{
    const std::vector<StagePartial> before { { 1, 1.0 }, { 2, 0.2 }, { 3, 0.2 } };
    const auto ringing = [] (double t) { return 0.4 * std::exp (-t / 0.3); };
    struct Case
    {
        const char* name;
        std::vector<Stretch> after; ///< what sounds from 0.5 s besides the note before's ringing
        double start;               ///< where the second note was found, read at C4
        std::string heard;
    };
    const std::vector<Case> cases {
        { "C5 coming in as C4 rings on", { { 0.5, 0.5, 72, 0, { { 1, 1.0 }, { 2, 0.5 } } } }, 0.5, "60 72 " },
        // Never: the lower key struck again (its fundamental grows), a note after a gap.
        { "C4 struck again", { { 0.5, 0.5, 60, 0, { { 1, 1.3 }, { 2, 0.3 }, { 3, 0.3 } } } }, 0.5, "60 60 " },
        { "C5 coming in 60 ms after C4 stops", { { 0.56, 0.44, 72, 0, { { 1, 1.0 }, { 2, 0.5 } } } }, 0.56, "60 60 " },
    };
    for (const auto& c : cases)
    {
        std::vector<Stretch> sound { { 0.1, 0.4, 60, 60, before } };
        if (c.start == 0.5)
            sound.push_back ({ 0.5, 0.5, 60, 0, { { 1, 1.0 } }, ringing });
        sound.insert (sound.end(), c.after.begin(), c.after.end());
        StageTake take (sound);
        take.notes = { heldNote (0.1, 0.5, 60), heldNote (c.start, 1.0, 60) };
        vt::audionotes::hearEnteringOctaves (take.notes, take.frames, take.signal);
        EXPECT_EQ (stageKeys (take.notes), c.heard) << c.name;
    }
}
} // namespace entries_test
