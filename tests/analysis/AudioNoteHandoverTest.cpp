// A sung note takes over from the one before where the next one's harmonics rise, though its
// pitch is found only later; a pause, or the note before sounding on, hands nothing over.
#include "StageTakes.h"
#include "analysis/AudioNoteHandover.h"
#include "analysis/AudioNoteWindows.h"

#include <gtest/gtest.h>

#include <vector>

namespace handover_test
{
using namespace vt::test::stages;

TEST (AudioNoteHandover, ANoteTakesOverWhereItsHarmonicsRiseAndNotAcrossAPause)
{
    const std::vector<StagePartial> series { { 1, 1.0 }, { 2, 0.6 }, { 3, 0.4 }, { 4, 0.3 } };
    struct Case
    {
        const char* name;
        double beforeEnds, nextStarts; ///< where C4 stops sounding and E4 starts (s); the pitch is lost from 0.6 s to 0.7 s
        bool handsOver;
    };
    const std::vector<Case> cases {
        { "E4 coming in as C4 stops", 0.6, 0.6, true },
        // Never: across a pause, nor where the note before sounds on past where its pitch was lost.
        { "a pause of 100 ms", 0.6, 0.7, false },
        { "C4 sounding on until E4 comes in", 0.7, 0.7, false },
    };
    const vt::audionotes::NoteWindows w (stageFrameSeconds);
    const auto frameOf = [] (double seconds) { return static_cast<int> (std::lround (seconds / stageFrameSeconds)); };
    for (const auto& c : cases)
    {
        StageTake take ({ { 0.1, c.beforeEnds - 0.1, 60, 60, series }, { c.nextStarts, 1.1 - c.nextStarts, 64, 64, series } });
        for (int f = frameOf (0.6); f < frameOf (0.7); ++f)
            take.frames.pitch[static_cast<size_t> (f)] = 0.0f;
        const int at = vt::audionotes::handoverFrame (take.signal, take.frames, frameOf (0.6), frameOf (0.7), 60.0, 64.0, w.slowAttack, w.holdBefore);
        EXPECT_EQ (at, c.handsOver ? frameOf (0.6) : -1) << c.name;
    }
}
} // namespace handover_test
