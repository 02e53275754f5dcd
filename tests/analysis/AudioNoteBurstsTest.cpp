// A note's loud first moment read an octave over it, its own odd harmonics sounding through,
// belongs to the note; a grace note an octave up, a stroke of its own or a burst at a fifth
// stays a note.
#include "StageTakes.h"
#include "analysis/AudioNoteBursts.h"

#include <gtest/gtest.h>

#include <vector>

namespace bursts_test
{
using namespace vt::test::stages;

TEST (AudioNoteBursts, ABurstReadOverItsNoteJoinsItAndAGraceNoteStays)
{
    const std::vector<StagePartial> choir { { 1, 1.0 }, { 2, 0.7 }, { 3, 0.5 }, { 4, 0.3 }, { 5, 0.2 } };
    const std::vector<StagePartial> lowestMissing { { 1, 0.05 }, { 2, 1.0 }, { 3, 0.5 }, { 4, 0.5 }, { 5, 0.2 } };
    struct Case
    {
        const char* name;
        double burstKey, burstRead; ///< what sounds from 0.1 s to 0.25 s, and where it is read
        std::vector<StagePartial> burst;
        bool onset;
        std::string heard;
    };
    const std::vector<Case> cases {
        { "C4's lowest harmonic missing for 150 ms, read at C5", 60, 72, lowestMissing, false, "60 " },
        { "the same read at G5", 60, 79, lowestMissing, false, "60 " },
        // Never: a grace note an octave up (none of C4's own harmonics), a burst struck with an
        // onset of its own, a burst read at a fifth.
        { "a C5 grace note", 72, 72, choir, false, "72 60 " },
        { "C4's burst struck at an onset", 60, 72, lowestMissing, true, "72 60 " },
        { "a burst read at G4", 60, 67, lowestMissing, false, "67 60 " },
    };
    for (const auto& c : cases)
    {
        StageTake take ({ { 0.1, 0.15, c.burstKey, c.burstRead, c.burst }, { 0.25, 0.75, 60, 60, choir } });
        std::vector<vt::audionotes::Onset> onsets;
        if (c.onset)
            onsets.push_back ({ static_cast<int> (std::lround (0.1 / stageFrameSeconds)), 1.0f, 5.0f });
        vt::audionotes::joinAttackBursts (take.notes, stageFrameSeconds, take.frames, take.signal, onsets, [] (size_t) { return false; }, {}, {});
        EXPECT_EQ (stageKeys (take.notes), c.heard) << c.name << ": " << describeStageNotes (take.notes);
        EXPECT_NEAR (take.notes.front().start, 0.1, 0.01) << c.name;
    }
}
} // namespace bursts_test
