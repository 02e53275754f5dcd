/*
 * Checks where a playhead stands and when it is drawn. The first test feeds numbers straight to
 * the trigger position function; the others paint a roll and look for the playhead's colour along
 * one pixel row. Active trigger voices come from the attached processor and take the place of the
 * roll's own playhead.
 */
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/view/TriggerPosition.h"

#include <gtest/gtest.h>

TEST (Playhead, TriggerVoicePositionWrapsInsideItsLoop)
{
    const vt::roll::TriggerVoicePlace place { 10.0, 8.0, 4.0, 1.0 };
    // The voice starts at 10 with its cue at 8, and its loop runs from 1 to 4 beats after the cue.
    // At 13, 3 beats have passed: 8 + 3 = 11. At 14 the end is reached and it returns to 8 + 1 =
    // 9. At 16.5, 6.5 - 3 = 3.5 gives 11.5.
    EXPECT_EQ (vt::roll::triggerVoicePosition (place, 13.0), 11.0);
    EXPECT_EQ (vt::roll::triggerVoicePosition (place, 14.0), 9.0);
    EXPECT_EQ (vt::roll::triggerVoicePosition (place, 16.5), 11.5);
    EXPECT_FALSE (vt::roll::triggerVoicePosition (place, 9.0).has_value());

    const vt::roll::TriggerVoicePlace whole { 0.0, 8.0, 4.0, 6.0 }; // offset past the length
    // An offset of 6 cannot lie in a length of 4, so the loop restarts from 0: 5 - 4 = 1, giving
    // 9.
    EXPECT_EQ (vt::roll::triggerVoicePosition (whole, 5.0), 9.0);
}

namespace
{
struct PlayheadFixture : vt::test::RollFixture
{
    PlayheadFixture()
    {
        roll.helpOverlayOpen = false;
        roll.playheadColour = 0xffff0000;
    }

    // Counts red pixels along the grid's middle row; a vertical line adds its width in columns.
    int redColumns (const juce::Image& image) const
    {
        const int y = static_cast<int> (roll.getGridBounds().getCentreY());
        int n = 0;
        for (int x = roll.keyboardWidth + 1; x < image.getWidth(); ++x)
            n += image.getPixelAt (x, y).getRed() > 200 && image.getPixelAt (x, y).getGreen() < 60 ? 1 : 0;
        return n;
    }
};
} // namespace

TEST (Playhead, DrawnOnlyWhilePlayingAndInsideTheTimeline)
{
    PlayheadFixture f;
    f.roll.playheadBeat = 4.0;
    EXPECT_EQ (f.redColumns (vt::test::paintToImage (f.roll, 1000, 650)), 0) << "stopped";
    f.roll.isPlaying = true;
    EXPECT_GT (f.redColumns (vt::test::paintToImage (f.roll, 1000, 650)), 0);
    f.roll.playheadBeat = -0.5;
    EXPECT_EQ (f.redColumns (vt::test::paintToImage (f.roll, 1000, 650)), 0);
}

TEST (Playhead, ActiveTriggerVoicesReplaceTheMainPlayhead)
{
    // Declared before the fixture so that it outlives the roll attached to it.
    VeltrancioAudioProcessor processor;
    PlayheadFixture f;
    f.roll.attachProcessor (processor);
    f.roll.setPreviewSink (&f.sink);
    processor.triggerPolyMode = 1;
    f.roll.isPlaying = true;
    f.roll.playheadBeat = 2.0;
    EXPECT_GT (f.redColumns (vt::test::paintToImage (f.roll, 1000, 650)), 0) << "no active voice: the main playhead";

    for (int i : { 0, 1 })
    {
        auto& v = processor.triggerVoiceViews[static_cast<size_t> (i)];
        v.active = true;
        v.start = 0.0;
        // The voices cue at 8 and 16. With start 0 and the playhead at 2, they stand at 10 and 18.
        v.cueBeat = 8.0 * (i + 1);
        v.colorIndex = 1;
    }
    const auto image = vt::test::paintToImage (f.roll, 1000, 650);
    EXPECT_EQ (f.redColumns (image), 0);
    const int y = static_cast<int> (f.roll.getGridBounds().getCentreY());
    for (const double beat : { 10.0, 18.0 })
    {
        const auto c = image.getPixelAt (static_cast<int> (f.roll.beatToX (beat)), y);
        EXPECT_GT (c.getRed(), c.getBlue()) << "amber playhead at beat " << beat;
    }
}
