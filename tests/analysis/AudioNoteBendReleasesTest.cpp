// A bent note's ringing that falls back to the key it was bent from is no note; a key played
// again after the bend, or a note that was never bent, stays.
#include "StageTakes.h"
#include "analysis/AudioNoteBendReleases.h"

#include <gtest/gtest.h>

#include <vector>

namespace bend_releases_test
{
using namespace vt::test::stages;

TEST (AudioNoteBendReleases, ABendsReleaseFallingBackIsNoNoteAndAKeyPlayedAgainStays)
{
    struct Case
    {
        const char* name;
        double bentTo;       ///< where the note before holds for its last 150 ms
        double gap;          ///< between the note and what follows (s)
        double releaseLevel; ///< the sound after the note against the level it was held at
        std::string heard;
    };
    const std::vector<Case> cases {
        { "bent up a tone, ringing on 6 dB down", 62, 0.0, 0.5, "60 100-600; " },
        // Never: a key played again as loud as the note was held, a note that kept its key, a
        // note after a gap.
        { "bent up a tone, the key played again", 62, 0.0, 1.0, "60 100-600; 60 600-1000; " },
        { "held on its key, ringing on 6 dB down", 60, 0.0, 0.5, "60 100-600; 60 600-1000; " },
        { "bent up a tone, 60 ms of silence before the next", 62, 0.06, 0.5, "60 100-600; 60 660-1060; " },
    };
    for (const auto& c : cases)
    {
        const double next = 0.6 + c.gap;
        const auto frames = trackedFrames (
            1.2, [] (double) { return 0.0; },
            [&] (double t) { return t < 0.1 ? 0.0 : t < 0.6 ? 0.3 : t < next ? 0.0 : t < next + 0.4 ? 0.3 * c.releaseLevel : 0.0; });
        std::vector<FoundNote> notes { trackedNote (0.1, 0.6, [&] (double t) { return t < 0.45 ? 60.0 : c.bentTo; }), heldNote (next, next + 0.4, 60) };
        notes[0].level = 0.3f;
        notes[1].level = static_cast<float> (0.3 * c.releaseLevel);
        vt::audionotes::dropBendReleases (notes, frames);
        EXPECT_EQ (describeStageNotes (notes), c.heard) << c.name;
    }
}
} // namespace bend_releases_test
