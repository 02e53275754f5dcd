// Two ranks a fifth apart read at the period they share move up to the key heard; a low tone
// that sounds its own odd partials keeps the pitch tracked.
#include "StageTakes.h"
#include "analysis/AudioNoteRanks.h"

#include <gtest/gtest.h>

#include <vector>

namespace fifth_ranks_test
{
using namespace vt::test::stages;

TEST (AudioNoteRanks, RanksAFifthApartSoundTheKeyAndALowToneStays)
{
    struct Case
    {
        const char* name;
        std::vector<StagePartial> partials; ///< over the tracked pitch, A2
        int heard;
    };
    const std::vector<Case> cases {
        { "a rank and its fifth, an octave over the period", { { 2, 1.0 }, { 3, 0.6 }, { 4, 0.4 } }, 57 },
        { "a rank and its fifth, two octaves over the period", { { 4, 1.0 }, { 6, 0.6 }, { 8, 0.4 } }, 69 },
        // Never: a tone that sounds its own fundamental, however faint under its octave.
        { "a struck tone, its fundamental 10 dB under its octave", { { 1, 0.32 }, { 2, 1.0 }, { 3, 0.5 }, { 4, 0.3 }, { 5, 0.2 }, { 6, 0.1 } }, 45 },
        // Never: a low tone whose fundamental is missing but whose odd partials sound.
        { "a low tone missing its fundamental", { { 2, 1.0 }, { 3, 0.6 }, { 4, 0.4 }, { 5, 0.3 }, { 7, 0.2 } }, 45 },
    };
    for (const auto& c : cases)
    {
        StageTake take ({ { 0.1, 0.4, 45, 45, c.partials } });
        vt::audionotes::liftFifthRanks (take.notes, take.frames, take.signal);
        EXPECT_EQ (stageKeys (take.notes), std::to_string (c.heard) + " ") << c.name;
    }
}
} // namespace fifth_ranks_test
