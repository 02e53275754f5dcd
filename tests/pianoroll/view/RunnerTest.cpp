/*
 * Checks the running figure drawn above the active note: stride speed, pose and size from plain
 * numbers, then the painted result. The frames are loaded, cut and tinted before the paint, and
 * the figure shows while the roll plays and the playhead is inside the active note.
 */
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/view/RunnerPose.h"
#include "services/SkinManager.h"

#include <cstdlib>

#include <gtest/gtest.h>

TEST (Runner, StrideFollowsTheTempo)
{
    EXPECT_DOUBLE_EQ (vt::roll::runnerSpeed (170.0), 1.0);
    // Speed is tempo / 170, held between 0.4 and 1.2: 60 would give 0.35 and 300 would give 1.76.
    EXPECT_DOUBLE_EQ (vt::roll::runnerSpeed (60.0), 0.4);
    EXPECT_DOUBLE_EQ (vt::roll::runnerSpeed (300.0), 1.2);
    // One stride per beat at 170 BPM, one per 2.5 beats at 60.
    EXPECT_EQ (vt::roll::runnerPoseIndex (3.0, 170.0), 0);
    EXPECT_EQ (vt::roll::runnerPoseIndex (3.5, 170.0), 18);
    EXPECT_EQ (vt::roll::runnerPoseIndex (2.5, 60.0), 0);
    // 1.25 beats × 0.4 is half a stride, which is pose 18 of 36.
    EXPECT_EQ (vt::roll::runnerPoseIndex (1.25, 60.0), 18);
    // The size is 2.5 row heights but at least 28: a row of 8 would give just 20.
    EXPECT_FLOAT_EQ (vt::roll::runnerSize (8.0f), 28.0f);
    EXPECT_FLOAT_EQ (vt::roll::runnerSize (20.0f), 50.0f);
}

TEST (Runner, DrawsTheTintedFigureOnlyOnTheActiveNoteWhilePlaying)
{
    vt::test::RollFixture f;
    f.roll.helpOverlayOpen = false;
    const int id = f.store.addNote (60, 0.0, 8.0);
    f.store.insertPitchPoint (id, 0.5, 0.0);
    f.roll.syncFromStore();
    f.roll.loadRunnerFrames();
    ASSERT_EQ (f.roll.runnerFrames.size(), 36u) << "the embedded strip is cut into 36 poses";
    // Tinting works on the loaded frames, so it comes after loading. The count below looks for the
    // skin's accent colour, whatever tint is set here.
    f.roll.tintRunnerFrames (0xffff0000);
    ASSERT_EQ (f.roll.tintedRunnerFrames.size(), 36u);

    f.roll.runnerEnabled = true;
    f.roll.activeNoteId = id;
    f.roll.playheadBeat = 4.0;
    const auto inkAboveNote = [&f] {
        const auto image = vt::test::paintToImage (f.roll, 1000, 650);
        const int x = static_cast<int> (f.roll.beatToX (4.0));
        const int y = static_cast<int> (f.roll.pitchToY (60) - 30.0f);
        int ink = 0;
        for (int dy = -12; dy < 12; ++dy)
            for (int dx = -12; dx < 12; ++dx)
            {
                const auto c = image.getPixelAt (x + dx, y + dy);
                const juce::Colour accent (SkinManager::getInstance().getAccentColour());
                // A margin on each channel lets slightly blended pixels count too.
                const auto near = [] (int a, int b) { return std::abs (a - b) < 24; };
                ink += near (c.getRed(), accent.getRed()) && near (c.getGreen(), accent.getGreen()) && near (c.getBlue(), accent.getBlue()) ? 1 : 0;
            }
        return ink;
    };
    EXPECT_EQ (inkAboveNote(), 0) << "stopped";
    f.roll.isPlaying = true;
    EXPECT_GT (inkAboveNote(), 0);
    f.roll.playheadBeat = 9.0;
    EXPECT_EQ (inkAboveNote(), 0) << "past the note";
}
