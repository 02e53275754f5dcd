#include "pianoroll/RollTestSupport.h"
#include "pianoroll/view/RollColours.h"

#include <gtest/gtest.h>

namespace
{
struct GridFixture : vt::test::RollFixture
{
    GridFixture()
    {
        roll.helpOverlayOpen = false;
        roll.navigatorShown = false;
        roll.updateLayoutMetrics();
    }

    juce::Image paint() { return vt::test::paintToImage (roll, 1000, 650); }

    /** The middle of a pitch's row at a beat. */
    juce::Point<int> at (double beat, int pitch) const
    {
        return { static_cast<int> (roll.beatToX (beat)), static_cast<int> (roll.pitchToY (pitch) + roll.getRowHeight() * 0.5f) };
    }

    juce::Colour pixel (const juce::Image& image, double beat, int pitch) const
    {
        const auto p = at (beat, pitch);
        return image.getPixelAt (p.x, p.y);
    }
};
} // namespace

TEST (GridPainter, LinesFadeInWithTheZoom)
{
    EXPECT_EQ (vt::roll::gridBarFade (4.9f), 0.0f);
    EXPECT_FLOAT_EQ (vt::roll::gridBarFade (7.5f), 0.5f);
    EXPECT_EQ (vt::roll::gridBarFade (10.0f), 1.0f);
    EXPECT_EQ (vt::roll::gridBeatFade (12.0f), 0.0f);
    EXPECT_FLOAT_EQ (vt::roll::gridBeatFade (16.0f), 0.5f);
    EXPECT_EQ (vt::roll::gridBeatFade (20.0f), 1.0f);
    EXPECT_EQ (vt::roll::gridSubBeatAlpha (1, 30.0f), 0.0f);
    EXPECT_NEAR (vt::roll::gridSubBeatAlpha (1, 31.0f), 0.08f + 0.32f / 30.0f, 1.0e-6f);
    EXPECT_EQ (vt::roll::gridSubBeatAlpha (2, 60.0f), 0.0f);
    EXPECT_GT (vt::roll::gridSubBeatAlpha (2, 61.0f), 0.0f);
    EXPECT_GT (vt::roll::gridSubBeatAlpha (3, 121.0f), 0.0f);
    EXPECT_GT (vt::roll::gridSubBeatAlpha (4, 241.0f), 0.0f);
    EXPECT_EQ (vt::roll::gridSubBeatAlpha (4, 240.0f), 0.0f);
}

TEST (GridPainter, BelowFivePixelsPerBeatOnlyFourBarLinesRemain)
{
    GridFixture f;
    f.roll.zoomX = 0.25f; // the timeline grows with the view; the span stays 256 beats
    const auto image = f.paint();
    ASSERT_LT (f.roll.getPixelsPerBeat(), 5.0f);
    const int y = f.at (0.0, 60).y;
    const auto plain = image.getPixelAt (static_cast<int> (f.roll.beatToX (6.5)), y);
    EXPECT_EQ (image.getPixelAt (static_cast<int> (f.roll.beatToX (4.0)), y), plain) << "no bar line";
    EXPECT_NE (image.getPixelAt (static_cast<int> (f.roll.beatToX (16.0)), y), plain) << "four-bar line";
}

TEST (GridPainter, BeatLinesAppearWhenZoomedIn)
{
    GridFixture f;
    f.roll.zoomX = 2.0f; // 30 px per beat
    const auto image = f.paint();
    const int y = f.at (0.0, 60).y;
    const auto plain = image.getPixelAt (static_cast<int> (f.roll.beatToX (2.5)) + 3, y);
    EXPECT_NE (image.getPixelAt (static_cast<int> (f.roll.beatToX (1.0)), y), plain);
}

TEST (GridPainter, RowsFollowTheDivisionAndTheScale)
{
    GridFixture f;
    f.roll.gridVisible = false;
    auto image = f.paint();
    EXPECT_NE (f.pixel (image, 2.0, 61), f.pixel (image, 2.0, 60)) << "C# is a black row with 12 divisions";

    f.roll.pitchDivision = 24;
    image = f.paint();
    EXPECT_EQ (f.pixel (image, 2.0, 61), f.pixel (image, 2.0, 60)) << "every step is even with 24";

    f.roll.pitchDivision = 12;
    f.roll.setScaleHighlight (true, 0, 0);
    image = f.paint();
    EXPECT_EQ (f.pixel (image, 2.0, 61).getARGB(), 0xff0c1018u) << "out of the scale";
    EXPECT_NE (f.pixel (image, 2.0, 62).getARGB(), 0xff0c1018u);
}

TEST (GridPainter, StartBarShadesTheTimeBeforeIt)
{
    GridFixture f;
    f.roll.gridVisible = false;
    const auto before = f.paint();
    f.roll.loopStartBar = 2.5;
    const auto after = f.paint();
    EXPECT_NE (f.pixel (after, 5.5, 60), f.pixel (before, 5.5, 60)) << "beats 0..6 shaded";
    EXPECT_EQ (f.pixel (after, 6.5, 60), f.pixel (before, 6.5, 60));
}
