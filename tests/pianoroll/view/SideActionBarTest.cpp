/*
 * Checks the column of buttons at the grid's right edge: its layout, lighting, redraw areas and
 * the second flip button that slides out. Painting stores the button bounds in the roll and also
 * moves the animation on, so the tests paint first and then read bounds or levels. Time comes from
 * the fixture's world clock, which the tests move by hand.
 */
#include "pianoroll/view/ChromeLayout.h"
#include "pianoroll/view/ChromeTestSupport.h"
#include "../../editor/RepaintRecorder.h"

#include <gtest/gtest.h>

namespace
{
struct SideBarFixture : vt::test::RollFixture
{
    juce::Image paint() { return vt::test::paintLayers (roll, { RollLayer::sideToolbar }); }
    // Samples 3 px inside the button's left edge at mid-height. The bounds come from the latest
    // paint, so one must have run.
    bool bodyLit (const juce::Image& image, int i) const
    {
        const auto r = roll.quickBarButtonBounds[static_cast<size_t> (i)];
        return vt::test::isAccent (image.getPixelAt (static_cast<int> (r.getX() + 3.0f), static_cast<int> (r.getCentreY())));
    }
    // The clock moves first and the paint then picks up the new time; without the paint the slide
    // would not progress.
    void advance (std::int64_t ms)
    {
        world->nowMs += ms;
        paint();
    }
};
} // namespace

TEST (SideActionBar, LayoutIsUnscaledAndCollapsesToItsToggle)
{
    const auto open = vt::roll::sideBarLayout (1000.0f, 100.0f, 700.0f, false, 0.0f);
    EXPECT_EQ (open.quick[0], juce::Rectangle<float> (960.0f, 108.0f, 36.0f, 33.0f));
    // Buttons follow each other every 38 px: 108 + 6 × 38 = 336, and the first flip button comes
    // next at 374.
    EXPECT_EQ (open.quick[6], juce::Rectangle<float> (960.0f, 336.0f, 36.0f, 33.0f));
    EXPECT_EQ (open.flip1, juce::Rectangle<float> (960.0f, 374.0f, 36.0f, 33.0f));
    EXPECT_TRUE (open.flip2.isEmpty());
    EXPECT_EQ (open.toggle, juce::Rectangle<float> (962.0f, 411.0f, 32.0f, 18.0f));
    // Fully out, the second flip button is 41 px left of the first: its width of 36 and a gap of
    // 5. Barely begun, at 0.01, it has no bounds yet.
    EXPECT_EQ (vt::roll::sideBarLayout (1000.0f, 100.0f, 700.0f, false, 1.0f).flip2.getX(), 919.0f);
    EXPECT_TRUE (vt::roll::sideBarLayout (1000.0f, 100.0f, 700.0f, false, 0.01f).flip2.isEmpty());

    SideBarFixture f;
    f.world->options.uiScalePercent = 150;
    f.roll.quickBarCollapsed = true;
    f.paint();
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE (f.roll.quickBarButtonBounds[static_cast<size_t> (i)].isEmpty());
    EXPECT_TRUE (f.roll.flipButtonBounds[0].isEmpty());
    // Entry 7 is the toggle. When collapsed it moves up to where the first button was, 8 px below
    // the grid's top.
    EXPECT_EQ (f.roll.quickBarButtonBounds[7], juce::Rectangle<float> (962.0f, static_cast<float> (f.roll.gridTop) + 8.0f, 32.0f, 18.0f));

    f.roll.quickBarCollapsed = false;
    f.paint();
    EXPECT_EQ (f.roll.quickBarButtonBounds[0].getWidth(), 36.0f) << "not scaled at 150 %";
    EXPECT_FALSE (f.roll.flipButtonBounds[0].isEmpty());
}

TEST (SideActionBar, HoveredButtonLightsOnlyWithASelection)
{
    SideBarFixture f;
    f.roll.hoveredQuickBarButton = 2;
    // The level is set to full by hand, so no fade has to run before the paint.
    f.roll.quickBarHoverLevel = 1.0f;
    auto image = f.paint();
    EXPECT_FALSE (f.bodyLit (image, 2)) << "dimmed without a selection, even when hovered";

    f.roll.selectedNoteIds = { 5 };
    image = f.paint();
    EXPECT_TRUE (f.bodyLit (image, 2));
    EXPECT_FALSE (f.bodyLit (image, 1));

    f.roll.selectedNoteIds.clear();
    f.roll.activeNoteId = 3;
    EXPECT_TRUE (f.bodyLit (f.paint(), 2)) << "an active note counts as a selection";
}

TEST (SideActionBar, HoveringItsButtonsRedrawsOnlyTheBar)
{
    // A press that follows the pointer's arrival at once (a quick hand, a host's automation)
    // draws its own first frame with whatever the hover asked: the whole roll would make it late.
    SideBarFixture f;
    f.roll.setVisible (true); // a hidden component asks nothing
    f.roll.selectedNoteIds = { 5 };
    f.paint();
    // The area allowed for redraws: the bar's column and 8 px to its left, over the grid's full
    // height.
    const auto column = f.roll.getGridBounds().withLeft (f.roll.getGridBounds().getRight() - vt::roll::sideBarColumnWidth - 8.0f);
    const auto away = f.roll.getGridBounds().getCentre();
    auto* recorder = new vt::test::RepaintRecorder (f.roll);
    f.roll.setCachedComponentImage (recorder); // the roll owns it
    const struct
    {
        const char* name;
        juce::Point<float> at;
    } moves[] = {
        { "onto LFO", f.roll.quickBarButtonBounds[1].getCentre() },
        { "onto Strum", f.roll.quickBarButtonBounds[2].getCentre() },
        { "onto the toggle", f.roll.quickBarButtonBounds[7].getCentre() },
        { "off the bar", away },
    };
    // Puts the pointer off the bar first, so the first recorded move is a real change from
    // outside.
    f.roll.onMove ({ away, {}, 1 });
    for (const auto& move : moves)
    {
        SCOPED_TRACE (move.name);
        // Forgets what earlier steps and paints asked for, so each move is judged alone.
        recorder->asked.clear();
        // The world's mouse position and the event must agree on where the pointer is.
        f.world->mouse = move.at;
        f.roll.onMove ({ move.at, {}, 1 });
        EXPECT_FALSE (recorder->asked.empty()) << "the bar's look changed";
        for (const auto& area : recorder->asked)
            EXPECT_TRUE (column.contains (area.toFloat())) << "asked " << area.toString() << " beside a bar in " << column.toString();
        f.paint();
    }
}

TEST (SideActionBar, SecondFlipButtonSlidesOutAndBackAfterTheCloseDelay)
{
    SideBarFixture f;
    f.paint();
    EXPECT_TRUE (f.roll.flipButtonBounds[1].isEmpty());

    f.roll.flipHoverOpen = true;
    // The slide starts with this paint, before the clock moves, so the times below count from
    // here.
    f.paint();
    f.advance (90);
    // Halfway through the 180 ms the button is already past half, so the slide is faster at its
    // start.
    EXPECT_GT (f.roll.flipExpansion, 0.5f);
    EXPECT_LT (f.roll.flipExpansion, 1.0f);
    f.advance (100);
    EXPECT_FLOAT_EQ (f.roll.flipExpansion, 1.0f);
    EXPECT_FLOAT_EQ (f.roll.flipButtonBounds[1].getX(), f.roll.flipButtonBounds[0].getX() - 41.0f);

    // The pointer leaves: the button stays out for 150 ms, then slides back over 180 ms.
    f.roll.flipHoverClosing = true;
    f.roll.flipHoverLeftTime = static_cast<double> (f.world->nowMs);
    f.advance (140);
    EXPECT_TRUE (f.roll.flipHoverOpen);
    EXPECT_FLOAT_EQ (f.roll.flipExpansion, 1.0f);
    // 160 ms after leaving, the delay is over and the way back begins at this paint. 100 ms later
    // it is still partly out, and after 200 ms it is gone.
    f.advance (20);
    EXPECT_FALSE (f.roll.flipHoverOpen);
    f.advance (100);
    EXPECT_GT (f.roll.flipExpansion, 0.0f);
    f.advance (100);
    EXPECT_FLOAT_EQ (f.roll.flipExpansion, 0.0f);
    EXPECT_TRUE (f.roll.flipButtonBounds[1].isEmpty()) << "no longer clickable";
}
