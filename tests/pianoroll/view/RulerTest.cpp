/*
 * Checks the ruler's label texts, how bar numbers are thinned, and when beat numbers appear. The
 * first two tests call the label functions with plain numbers; the last counts drawn pixels around
 * beat 1 at two zooms.
 */
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/view/RulerLabels.h"

#include <gtest/gtest.h>

using namespace vt::roll;

TEST (Ruler, LabelsCountFromTheStartBar)
{
    EXPECT_EQ (rulerBeatLabel (1.0, 1.0), "1.2");
    // Beats count from 0 in bars of four: beat 7 is the fourth beat of the second bar.
    EXPECT_EQ (rulerBeatLabel (7.0, 1.0), "2.4");
    EXPECT_EQ (rulerBarLabel (0.0, 3.0), "3");
    EXPECT_EQ (rulerBarLabel (4.0, 3.0), "4");
    // Half a bar is two beats, so beat 0 lies on the third beat of bar 1.
    EXPECT_EQ (rulerBarLabel (0.0, 1.5), "1.3");
    EXPECT_EQ (rulerBarLabel (4.0, 1.5), "2.3");
}

TEST (Ruler, CrowdedBarNumbersAreThinned)
{
    EXPECT_EQ (rulerBarLabelStep (30.0f), 1);
    EXPECT_EQ (rulerBarLabelStep (7.0f), 1);
    EXPECT_EQ (rulerBarLabelStep (3.0f), 4); // 12 px bars: every 4th (48 px)
    // Bars are 4 px wide here: a step of 4 gives 16 px, still too tight, and 8 gives 32.
    EXPECT_EQ (rulerBarLabelStep (1.0f), 8);
    // Even a zero width must give a usable step.
    EXPECT_GE (rulerBarLabelStep (0.0f), 1);
}

TEST (Ruler, BeatNumbersOnlyWhenZoomedIn)
{
    vt::test::RollFixture f;
    f.roll.helpOverlayOpen = false;
    const auto inkBetweenBars = [&f] {
        const auto image = vt::test::paintToImage (f.roll, 1000, 650);
        const int x0 = static_cast<int> (f.roll.beatToX (1.0)) - 8;
        const int x1 = static_cast<int> (f.roll.beatToX (1.0)) + 8;
        const auto bg = image.getPixelAt (x0 - 20, f.roll.gridTop - 20);
        int ink = 0;
        for (int y = f.roll.gridTop - 24; y < f.roll.gridTop - 8; ++y)
            for (int x = x0; x < x1; ++x)
                ink += image.getPixelAt (x, y) != bg ? 1 : 0;
        return ink;
    };
    f.roll.zoomX = 0.75f; // about 11 px per beat: bar numbers only
    EXPECT_EQ (inkBetweenBars(), 0);
    f.roll.zoomX = 2.0f; // 30 px per beat: "1.2" above beat 1
    EXPECT_GT (inkBetweenBars(), 0);
}
