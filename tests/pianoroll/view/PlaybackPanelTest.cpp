#include "core/VeltrancioAudioProcessor.h"
#include "services/Fonts.h"
#include "pianoroll/view/BottomBarLayout.h"
#include "pianoroll/tools/ChromePressTestSupport.h"
#include "pianoroll/view/ChromeLayout.h"
#include "pianoroll/view/ChromeTestSupport.h"

#include <gtest/gtest.h>

using vt::test::ChromeFixture;

namespace
{
/** Pixels inside r where the two images differ. */
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<float> r)
{
    int n = 0;
    const auto area = r.getSmallestIntegerContainer().getIntersection (a.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}
} // namespace

TEST (PlaybackPanel, IsDrawnWhereItsPressesAreTested)
{
    ChromeFixture f;
    const auto bare = vt::test::paintLayers (f.roll, {}, 1400, 800);

    // Collapsed: a 280 × 22 bar at the bottom centre, and nothing drawn above it.
    auto image = vt::test::paintLayers (f.roll, { RollLayer::playbackPanel }, 1400, 800);
    EXPECT_TRUE (f.roll.playbackPanelDrawn);
    auto panel = f.roll.getPlaybackPanelBounds();
    EXPECT_EQ (panel, juce::Rectangle<int> (560, 770, 280, 22));
    const auto area = panel.toFloat().reduced (4.0f);
    EXPECT_GT (differingPixels (image, bare, area), area.getWidth() * area.getHeight() * 0.9f);
    EXPECT_EQ (differingPixels (image, bare, panel.toFloat().translated (0.0f, -40.0f)), 0);

    // Open: the selected mode's button is lit in its colour, the other is not.
    f.roll.playbackPanelExpanded = true;
    image = vt::test::paintLayers (f.roll, { RollLayer::playbackPanel }, 1400, 800);
    panel = f.roll.getPlaybackPanelBounds();
    const auto body = panel.toFloat().withTrimmedTop (30.0f).reduced (4.0f);
    EXPECT_GT (differingPixels (image, bare, body), body.getWidth() * body.getHeight() * 0.9f);
    const auto buttons = vt::roll::playbackPanelModeButtons (panel);
    const auto lit = [&image] (juce::Rectangle<float> r, bool (*hue) (juce::Colour)) { return vt::test::countPixels (image, r.reduced (3.0f), hue); };
    EXPECT_GT (lit (buttons[0], vt::test::isAccent), 200);
    EXPECT_EQ (lit (buttons[1], vt::test::isAccent2), 0);

    f.roll.playbackMode = 1;
    image = vt::test::paintLayers (f.roll, { RollLayer::playbackPanel }, 1400, 800);
    EXPECT_EQ (lit (buttons[0], vt::test::isAccent), 0);
    EXPECT_GT (lit (buttons[1], vt::test::isAccent2), 200);
}

TEST (PlaybackPanel, PressesAfterAPaintFoldItAndChooseTheMode)
{
    VeltrancioAudioProcessor processor;
    ChromeFixture f;
    f.roll.attachProcessor (processor);
    f.paint();
    ASSERT_TRUE (f.roll.playbackPanelDrawn);

    const auto header = [&f] { return vt::roll::playbackPanelHeader (f.roll.getPlaybackPanelBounds()).toFloat(); };
    f.pressAt (header());
    EXPECT_TRUE (f.roll.playbackPanelExpanded);
    f.paint();

    const auto buttons = vt::roll::playbackPanelModeButtons (f.roll.getPlaybackPanelBounds());
    f.pressAt (buttons[1]);
    EXPECT_EQ (f.roll.playbackMode, 1);
    EXPECT_TRUE (processor.triggerEnabled.load());
    EXPECT_EQ (processor.playbackMode.load(), 1);
    f.pressAt (buttons[0]);
    EXPECT_EQ (f.roll.playbackMode, 0);
    EXPECT_EQ (processor.playbackMode.load(), 0);

    // The header's last row still folds it; the row below is the body.
    const auto open = f.roll.getPlaybackPanelBounds();
    f.click (static_cast<float> (open.getCentreX()), static_cast<float> (open.getY() + 24));
    EXPECT_TRUE (f.roll.playbackPanelExpanded);
    f.click (static_cast<float> (open.getCentreX()), static_cast<float> (open.getY() + 23));
    EXPECT_FALSE (f.roll.playbackPanelExpanded);
}

TEST (PlaybackPanel, APaintThatSkipsItLeavesItDeaf)
{
    ChromeFixture f;
    ASSERT_TRUE (f.roll.playbackPanelDrawn);
    // A paint in which the panel's layer did not run (a test hook, a roll too short for it).
    vt::test::paintLayers (f.roll, { RollLayer::toolbar }, 1400, 800);
    EXPECT_FALSE (f.roll.playbackPanelDrawn);
    f.pressAt (vt::roll::playbackPanelHeader (f.roll.getPlaybackPanelBounds()).toFloat());
    EXPECT_FALSE (f.roll.playbackPanelExpanded);

    f.roll.playbackPanelExpanded = true;
    vt::test::paintToImage (f.roll, 400, 100);
    EXPECT_FALSE (f.roll.playbackPanelDrawn) << "the open panel does not fit a 100-pixel roll";
}

TEST (PlaybackPanel, ItsHeaderTextsStayWholeAtItsLeastWidth)
{
    // The header's parts at the panel's own width and at the least a narrow roll gives it: the
    // title and the mode's name fit their boxes whole, the chevron after them.
    const auto font = vt::fonts::make (vt::fonts::Weight::bold, 14.0f);
    for (const int width : { vt::roll::playbackPanelWidth, vt::roll::playbackPanelMinWidth })
    {
        const auto parts = vt::roll::playbackPanelHeaderParts ({ 100, 500, width, 22 });
        EXPECT_LE (font.getStringWidthFloat ("PLAYBACK"), parts.title.getWidth()) << width;
        for (const char* mode : { "AUTO", "TRIGGER" })
            EXPECT_LE (font.getStringWidthFloat (mode), parts.mode.getWidth()) << width << " " << mode;
        EXPECT_LE (parts.title.getRight(), parts.mode.getX()) << width;
        EXPECT_LE (parts.mode.getRight(), parts.chevron.getX()) << width;
        EXPECT_FLOAT_EQ (parts.title.getX(), 110.0f) << "the title keeps its place";
        EXPECT_FLOAT_EQ (parts.mode.getRight(), 100.0f + static_cast<float> (width) - 28.0f) << "so does the mode's right edge";
    }
}
