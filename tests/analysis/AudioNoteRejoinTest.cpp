// A cut with the same key on both sides and no stroke at it is mended; a stroke, a gap or
// another key keeps the notes apart.
#include "StageTakes.h"
#include "analysis/AudioNoteRejoin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace rejoin_test
{
using namespace vt::test::stages;

TEST (AudioNoteRejoin, ASlipAtOneKeyJoinsAndAStrokeGapOrNewKeyStays)
{
    struct Case
    {
        const char* name;
        double secondKey, gap;
        bool struck;
        std::string heard;
    };
    const std::vector<Case> cases {
        { "a slip back to the key", 60, 0.0, false, "60 100-700; " },
        // Never: a cut where the key is struck again, nor across a gap, nor between two keys.
        { "the key struck again", 60, 0.0, true, "60 100-400; 60 400-700; " },
        { "the key after a gap", 60, 0.05, false, "60 100-400; 60 450-750; " },
        { "another key", 62, 0.0, false, "60 100-400; 62 400-700; " },
    };
    for (const auto& c : cases)
    {
        std::vector<FoundNote> notes { heldNote (0.1, 0.4, 60), heldNote (0.4 + c.gap, 0.7 + c.gap, c.secondKey) };
        std::vector<size_t> dropped;
        vt::audionotes::rejoinSameKeys (notes, 0.5 * stageFrameSeconds, [&] (size_t) { return ! c.struck; }, [&] (size_t i) { dropped.push_back (i); });
        EXPECT_EQ (describeStageNotes (notes), c.heard) << c.name;
        EXPECT_EQ (dropped.size(), 2 - notes.size()) << c.name;
    }
}

// The key's stroke lands where the sliver starts; a second stroke where the note after starts
// makes the sliver a grace note.
TEST (AudioNoteRejoin, AnAttacksSliverJoinsItsNoteAndALongerPieceStays)
{
    struct Case
    {
        const char* name;
        double sliverSeconds, sliverKey;
        bool struckAgain;
        std::string heard;
    };
    const std::vector<Case> cases {
        { "a 40 ms sliver at the key", 0.04, 60, false, "60 100-540; " },
        { "a 55 ms lean a semitone sharp", 0.055, 61, false, "60 100-555; " },
        { "a 40 ms lean a semitone flat", 0.04, 59, false, "60 100-540; " },
        // Never: a piece longer than an attack's lean, nor one further off, nor one a semitone
        // off with a stroke of its own before the note.
        { "a 100 ms piece at the key", 0.1, 60, false, "60 100-200; 60 200-600; " },
        { "a 100 ms piece a semitone sharp", 0.1, 61, false, "61 100-200; 60 200-600; " },
        { "a 40 ms sliver a tone off", 0.04, 62, false, "62 100-140; 60 140-540; " },
        { "a 40 ms grace note a semitone sharp", 0.04, 61, true, "61 100-140; 60 140-540; " },
    };
    for (const auto& c : cases)
    {
        const double at = 0.1 + c.sliverSeconds;
        std::vector<FoundNote> notes { heldNote (0.1, at, c.sliverKey), heldNote (at, at + 0.4, 60) };
        std::vector<vt::audionotes::Onset> onsets { { static_cast<int> (std::lround (0.1 / stageFrameSeconds)), 1.0f, 20.0f } };
        if (c.struckAgain)
            onsets.push_back ({ static_cast<int> (std::lround (at / stageFrameSeconds)), 1.0f, 3.0f });
        vt::audionotes::joinAttackSlivers (notes, stageFrameSeconds, onsets);
        EXPECT_EQ (describeStageNotes (notes), c.heard) << c.name;
    }
}
} // namespace rejoin_test
