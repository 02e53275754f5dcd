/*
 * Checks the notices and marks the roll draws over its canvas by setting the state behind each
 * one, painting, and counting pixels of its colour inside a small box. Some paints draw a single
 * layer, so that nothing else can add to the count; others draw the whole roll, where an open
 * overlay or panel can suppress a layer. Painting also fills in the bounds of the buttons and of
 * the keyboard warning, so these are read only after a paint.
 */
#include "core/InstanceRegistry.h"
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/tools/SegmentHold.h"
#include "pianoroll/view/ChromeTestSupport.h"

#include <gtest/gtest.h>

TEST (CanvasNotices, LinkButtonFollowsTheCachedInstanceCount)
{
    // Declared before the fixture, so it outlives the roll that is attached to it.
    VeltrancioAudioProcessor self;
    vt::test::RollFixture f;
    f.roll.helpOverlayOpen = false;
    f.roll.attachProcessor (self);
    f.roll.setPreviewSink (&f.sink);
    auto paint = [&f] { return vt::test::paintLayers (f.roll, { RollLayer::cornerButtons }); };
    // The count is cached and refreshed from the timer, so a change in the instances shows only
    // after some callbacks; eight are enough for a refresh.
    auto tick = [&f] {
        for (int i = 0; i < 8; ++i)
            f.roll.timerCallback();
    };

    tick();
    EXPECT_EQ (f.roll.otherInstanceCount, 0);
    auto image = paint();
    EXPECT_EQ (vt::test::countPixels (image, f.roll.linkButtonBounds, vt::test::isAccent), 0) << "grey with no other instance";
    EXPECT_FALSE (f.roll.helpButtonBounds.isEmpty());

    {
        // Both live only in this block. The count leaves out the roll's own processor, so it reads
        // 2 here and falls back to 0 after they are destroyed and the timer has run again.
        VeltrancioAudioProcessor a, b;
        tick();
        EXPECT_EQ (f.roll.otherInstanceCount, 2);
        image = paint();
        const auto badge = juce::Rectangle<float> (f.roll.linkButtonBounds.getRight() - 8.0f, f.roll.linkButtonBounds.getY() - 1.0f, 14.0f, 14.0f);
        EXPECT_GT (vt::test::countPixels (image, badge, vt::test::isAccent), 40) << "accent badge";
        EXPECT_GT (vt::test::countPixels (image, badge, [] (juce::Colour c) { return c.getBrightness() > 0.9f && c.getSaturation() < 0.2f; }), 2)
            << "the count in white";
    }
    tick();
    EXPECT_EQ (f.roll.otherInstanceCount, 0);

    // The help overlay hides the buttons but their rectangles stay.
    f.roll.helpOverlayOpen = true;
    // Emptied first, so that a paint which still drew the buttons would be seen filling it in
    // again.
    f.roll.linkButtonBounds = {};
    vt::test::paintToImage (f.roll, 1000, 650);
    EXPECT_TRUE (f.roll.linkButtonBounds.isEmpty()) << "the layer is skipped while the overlay is open";
}

TEST (CanvasNotices, VeilShowsWhileTheHostSuspendsProcessing)
{
    VeltrancioAudioProcessor p;
    vt::test::RollFixture f;
    f.roll.helpOverlayOpen = false;
    f.roll.attachProcessor (p);
    f.roll.setPreviewSink (&f.sink);
    const auto centre = f.roll.getGridBounds().getCentre().toInt();
    // Counts the veil's red text in a box of 140 x 30 whose centre lies 14 px above the grid's. No
    // timer runs between setting the flag and painting, so the paint itself must pick up the
    // change.
    auto redText = [&] {
        const auto image = vt::test::paintToImage (f.roll, 1000, 650);
        return vt::test::countPixels (image, juce::Rectangle<float> (140.0f, 30.0f).withCentre (centre.toFloat().translated (0.0f, -14.0f)),
                                      [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 140; });
    };
    EXPECT_EQ (redText(), 0);
    p.processingSuspended = true;
    EXPECT_GT (redText(), 30);
    p.processingSuspended = false;
}

TEST (CanvasNotices, HoldRingAppearsHalfWayAndClosesWhenTheHoldActs)
{
    // Times before the press and long after the hold are clamped to 0 and 1.
    EXPECT_EQ (vt::roll::segmentHoldProgress (-5), 0.0f);
    EXPECT_EQ (vt::roll::segmentHoldProgress (vt::roll::segmentHoldRingStartMs), 0.5f);
    EXPECT_EQ (vt::roll::segmentHoldProgress (vt::roll::segmentHoldMs), 1.0f);
    EXPECT_EQ (vt::roll::segmentHoldProgress (1 << 30), 1.0f);

    vt::test::RollFixture f;
    f.roll.segmentHoldPending = true;
    f.roll.holdNoteId = 4;
    f.roll.holdPressX = 400.0f;
    f.roll.holdPressY = 300.0f;
    f.roll.holdPressTime = f.world->nowMs;
    // The box reaches 40 px right of the press point, from 30 px above it to 10 px below, so the
    // count grows with the part of the ring drawn there.
    auto cyan = [&f] {
        const auto image = vt::test::paintLayers (f.roll, { RollLayer::segmentHoldRing });
        return vt::test::countPixels (image, { 400.0f, 270.0f, 40.0f, 40.0f }, [] (juce::Colour c) { return c.getBlue() > c.getRed() + 40 && c.getGreen() > c.getRed() + 30; });
    };
    f.world->nowMs += vt::roll::segmentHoldRingStartMs - 1;
    EXPECT_EQ (cyan(), 0);
    // Now 99 ms past the ring's start; the next step makes it 299 ms, and more of the ring must be
    // drawn.
    f.world->nowMs += 100;
    const int partial = cyan();
    EXPECT_GT (partial, 0);
    f.world->nowMs += 200;
    EXPECT_GT (cyan(), partial);
    // Without a note there is no ring, even with segmentHoldPending still true.
    f.roll.holdNoteId = -1;
    EXPECT_EQ (cyan(), 0);
}

TEST (CanvasNotices, KeyboardWarningHidesUnderPanelsAndEmptiesItsRectangle)
{
    vt::test::RollFixture f;
    f.roll.helpOverlayOpen = false;
    f.roll.keyboardMidiActive = true;
    vt::test::paintLayers (f.roll, { RollLayer::keyboardWarning });
    EXPECT_FLOAT_EQ (f.roll.keyboardWarningBounds.getWidth(), 320.0f);
    // A rectangle that is not empty proves that the paint under the open panel clears it, so no
    // stale bounds are left behind.
    f.roll.keyboardWarningBounds = { 1, 1, 1, 1 };
    f.roll.designPanelOpen = true;
    vt::test::paintToImage (f.roll, 1000, 650);
    EXPECT_TRUE (f.roll.keyboardWarningBounds.isEmpty());
}

TEST (CanvasNotices, CrosshairLeftOfTheKeyboardDrawsOnlyTheHorizontalLine)
{
    vt::test::RollFixture f;
    f.roll.crosshairShown = true;
    f.roll.crosshairX = 10.0f;
    f.roll.crosshairY = 300.0f;
    auto isCyan = [] (juce::Colour c) { return c.getBlue() > 150 && c.getGreen() > 150 && c.getRed() < 100; };
    auto image = vt::test::paintLayers (f.roll, { RollLayer::crosshair });
    EXPECT_GT (vt::test::countPixels (image, { 0.0f, 300.0f, 1000.0f, 1.0f }, isCyan), 100);
    // The strip ends 10 px above the horizontal line at y 300, so that line cannot be counted as
    // part of a vertical one.
    EXPECT_EQ (vt::test::countPixels (image, { 10.0f, 0.0f, 1.0f, 290.0f }, isCyan), 0);
    f.roll.crosshairX = 500.0f;
    image = vt::test::paintLayers (f.roll, { RollLayer::crosshair });
    // The same strip at x 500 does find the vertical line, which shows that the zero above comes
    // from the pointer's position.
    EXPECT_GT (vt::test::countPixels (image, { 500.0f, 0.0f, 1.0f, 290.0f }, isCyan), 100);
}
