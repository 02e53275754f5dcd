// A step a semitone off a held key and back, which the tracker read as the held key, is cut
// out as a note of its own; a longer stay, a step late in the note, or a trill is not.
#include "StageTakes.h"
#include "analysis/AudioNoteNeighbourSteps.h"

#include <gtest/gtest.h>

#include <vector>

namespace neighbour_steps_test
{
using namespace vt::test::stages;

TEST (AudioNoteNeighbourSteps, AStepOffTheKeyAndBackIsANoteAndALongerStayIsNot)
{
    const std::vector<StagePartial> series { { 1, 1.0 }, { 2, 0.6 }, { 3, 0.4 }, { 4, 0.3 }, { 5, 0.2 }, { 6, 0.15 }, { 7, 0.1 }, { 8, 0.1 } };
    struct Case
    {
        const char* name;
        double stepFrom, stepSeconds, neighbour; ///< the step off D4 (s, s, key)
        std::string heard;
    };
    const std::vector<Case> cases {
        { "up a semitone for 100 ms, 150 ms in", 0.25, 0.1, 63, "62 63 62 " },
        { "down a semitone for 120 ms, 150 ms in", 0.25, 0.12, 61, "62 61 62 " },
        // Never: a neighbour held longer than a run's step, a step late in the note.
        { "up a semitone for 300 ms", 0.25, 0.3, 63, "62 " },
        { "up a semitone for 100 ms, 500 ms in", 0.6, 0.1, 63, "62 " },
    };
    for (const auto& c : cases)
    {
        const double back = c.stepFrom + c.stepSeconds;
        StageTake take ({ { 0.1, c.stepFrom - 0.1, 62, 62, series }, { c.stepFrom, c.stepSeconds, c.neighbour, 62, series }, { back, 1.1 - back, 62, 62, series } });
        take.notes = { heldNote (0.1, 1.1, 62) };
        vt::audionotes::measureFromFrames (take.notes.front(), take.frames);
        vt::audionotes::splitNeighbourSteps (take.notes, take.frames, take.signal);
        EXPECT_EQ (stageKeys (take.notes), c.heard) << c.name << ": " << describeStageNotes (take.notes);
    }
}
} // namespace neighbour_steps_test
