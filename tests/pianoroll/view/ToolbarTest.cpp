#include "pianoroll/view/ChromeLayout.h"
#include "pianoroll/view/ChromeTestSupport.h"

#include <gtest/gtest.h>

using vt::test::countPixels;

TEST (Toolbar, LayoutDropsPlaybackThenSpaceThenSlidesTheGearLeftAsTheRollNarrows)
{
    const auto wide = vt::roll::toolbarLayout (1100.0f, 52.0f, 1.0f);
    EXPECT_FLOAT_EQ (wide.rightLimit, 812.0f);
    EXPECT_FLOAT_EQ (wide.groupsEnd, 783.0f);
    EXPECT_FALSE (wide.midiToggle.isEmpty());
    EXPECT_FALSE (wide.spaceToggle.isEmpty());
    EXPECT_LT (wide.spaceToggle.getRight(), wide.rightLimit + 30.0f);

    struct Case { float width; bool playback, space, centred; };
    for (const auto c : { Case { 1042.0f, true, true, true }, Case { 1041.0f, false, true, true }, Case { 881.0f, false, true, true },
                          Case { 880.0f, false, false, true }, Case { 730.0f, false, false, true }, Case { 729.0f, false, false, false },
                          Case { 588.0f, false, false, false } })
    {
        const auto l = vt::roll::toolbarLayout (c.width, 52.0f, 1.0f, 30.0f);
        EXPECT_EQ (! l.midiToggle.isEmpty(), c.playback) << c.width;
        EXPECT_EQ (! l.playbackLabel.isEmpty(), c.playback) << c.width;
        EXPECT_EQ (! l.spaceToggle.isEmpty(), c.space) << c.width;
        EXPECT_EQ (! l.spaceLabel.isEmpty(), c.space) << c.width;
        EXPECT_FALSE (l.autoSegment.isEmpty());
        EXPECT_FALSE (l.gear.isEmpty());
        // Centred while it has room, else left of the centre; never into the tool buttons nor
        // over the scale's name.
        const float total = l.groupsEnd - 30.0f - l.autoSegment.getX();
        const bool centred = std::abs (l.autoSegment.getX() - ((c.width - total) / 2.0f - 31.0f)) < 0.01f;
        EXPECT_EQ (centred, c.centred) << c.width;
        const float toolsStart = vt::roll::toolButtonRects (c.width, 52.0f, 1.0f)[0].getX();
        const float end = c.space ? l.spaceToggle.getRight() : l.gear.getRight();
        EXPECT_LE (end, toolsStart) << c.width;
        EXPECT_GE (l.autoSegment.getX(), l.scaleName.getRight()) << c.width;
        EXPECT_FLOAT_EQ (l.scaleName.getWidth(), 34.0f) << c.width;
    }

    // A name too long for the narrowest roll is shortened; the gear keeps clear of the tools.
    const auto tight = vt::roll::toolbarLayout (588.0f, 52.0f, 1.0f, 200.0f);
    EXPECT_LT (tight.scaleName.getWidth(), 204.0f);
    EXPECT_LE (tight.scaleName.getRight(), tight.autoSegment.getX());
    EXPECT_LE (tight.gear.getRight(), vt::roll::toolButtonRects (588.0f, 52.0f, 1.0f)[0].getX());
}

TEST (Toolbar, PaintStoresTheRectanglesOfWhatIsShown)
{
    vt::test::RollFixture f;
    vt::test::paintLayers (f.roll, { RollLayer::toolbar }, 1100, 650);
    const auto l = vt::roll::toolbarLayout (1100.0f, static_cast<float> (f.roll.toolbarHeight), 1.0f);
    EXPECT_EQ (f.roll.midiOutputToggleBounds, l.midiToggle);
    EXPECT_EQ (f.roll.spaceModeToggleBounds, l.spaceToggle);
    EXPECT_EQ (f.roll.autoModeBounds, l.autoSegment);
    EXPECT_EQ (f.roll.playbackSettingsButtonBounds, l.gear);
    EXPECT_FALSE (f.roll.gridButtonBounds.isEmpty());

    vt::test::paintLayers (f.roll, { RollLayer::toolbar }, 700, 650);
    EXPECT_TRUE (f.roll.midiOutputToggleBounds.isEmpty());
    EXPECT_TRUE (f.roll.spaceModeToggleBounds.isEmpty());
    EXPECT_FALSE (f.roll.triggerModeBounds.isEmpty());
}

TEST (Toolbar, SnapIconIsGreyOnlyWhenNothingSnaps)
{
    vt::test::RollFixture f;
    auto saturated = [&f] {
        const auto image = vt::test::paintLayers (f.roll, { RollLayer::toolbar }, 1100, 650);
        return countPixels (image, f.roll.snapButtonBounds, [] (juce::Colour c) { return c.getSaturation() > 0.45f && c.getBrightness() > 0.3f; });
    };
    struct Case { bool time, pitch, tuning; };
    for (const auto c : { Case { true, true, false }, Case { false, false, true }, Case { true, false, false }, Case { false, true, false } })
    {
        f.roll.timeSnapOn = c.time;
        f.roll.pitchSnapOn = c.pitch;
        f.roll.tuningSnapOn = c.tuning;
        EXPECT_GT (saturated(), 20) << c.time << c.pitch << c.tuning;
    }
    f.roll.timeSnapOn = f.roll.pitchSnapOn = f.roll.tuningSnapOn = false;
    EXPECT_EQ (saturated(), 0);
}

TEST (Toolbar, ScaleNameOnlyWithHighlightAndAmberPadlockWithTheLock)
{
    EXPECT_EQ (vt::roll::shortScaleName (0, 0), "C Maj");
    EXPECT_EQ (vt::roll::shortScaleName (6, 2), "F# Dor");
    EXPECT_EQ (vt::roll::shortScaleName (11, 11), "B Blu");
    EXPECT_EQ (vt::roll::shortScaleName (99, -3), "B Maj") << "out-of-range indices clamp";

    vt::test::RollFixture f;
    auto paint = [&f] { return vt::test::paintLayers (f.roll, { RollLayer::toolbar }, 1100, 650); };
    auto nameArea = [&f] { return f.roll.scaleButtonBounds.withX (f.roll.scaleButtonBounds.getRight() + 2.0f).withWidth (40.0f); };
    auto lit = [] (juce::Colour c) { return c.getBrightness() > 0.6f && c.getSaturation() > 0.3f; };

    auto image = paint();
    const auto off = image;
    EXPECT_EQ (countPixels (image, nameArea(), lit), 0) << "no name without the highlight";
    EXPECT_EQ (countPixels (image, f.roll.scaleButtonBounds, vt::test::isAmber), 0);

    f.roll.scaleHighlightOn = true;
    image = paint();
    EXPECT_GT (countPixels (image, nameArea(), lit), 10);
    EXPECT_EQ (countPixels (image, f.roll.scaleButtonBounds, vt::test::isAmber), 0) << "accent key without the lock";

    f.roll.scaleLock = true;
    image = paint();
    EXPECT_GT (countPixels (image, f.roll.scaleButtonBounds, vt::test::isAmber), 20);
    EXPECT_GT (countPixels (image, nameArea(), vt::test::isAmber), 10);

    // The lock without the highlight locks nothing: the button looks as when both are off.
    f.roll.scaleHighlightOn = false;
    image = paint();
    const auto button = f.roll.scaleButtonBounds.getUnion (nameArea()).toNearestInt();
    for (int y = button.getY(); y < button.getBottom(); ++y)
        for (int x = button.getX(); x < button.getRight(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y), off.getPixelAt (x, y)) << x << ", " << y;
}

TEST (Toolbar, OutputToggleLitWhenTheFlagIsAbsentOrOn)
{
    vt::test::RollFixture f;
    auto litPixels = [&f] {
        const auto image = vt::test::paintLayers (f.roll, { RollLayer::toolbar }, 1100, 650);
        return countPixels (image, f.roll.midiOutputToggleBounds.reduced (3.0f), vt::test::isAccent);
    };
    EXPECT_GT (litPixels(), 100) << "no flag counts as on";
    std::atomic<bool> enabled { false };
    f.roll.outputEnabledFlag = &enabled;
    EXPECT_EQ (litPixels(), 0);
    enabled = true;
    EXPECT_GT (litPixels(), 100);
    f.roll.outputEnabledFlag = nullptr;
}

TEST (Toolbar, TriggerModeLightsTheTriggerSegment)
{
    vt::test::RollFixture f;
    auto pinkIn = [&f] (juce::Rectangle<float> r) {
        const auto image = vt::test::paintLayers (f.roll, { RollLayer::toolbar }, 1100, 650);
        return countPixels (image, r.reduced (4.0f), vt::test::isAccent2);
    };
    EXPECT_EQ (pinkIn (vt::roll::toolbarLayout (1100.0f, 52.0f, 1.0f).triggerSegment), 0);
    f.roll.playbackMode = 1;
    EXPECT_GT (pinkIn (f.roll.triggerModeBounds), 100);
}

TEST (Toolbar, PlaybackPanelBoundsFollowItsExpandedFlag)
{
    vt::test::RollFixture f;
    f.roll.setSize (1000, 650);
    EXPECT_EQ (f.roll.getPlaybackPanelBounds(), juce::Rectangle<int> (360, 620, 280, 22));
    f.roll.playbackPanelExpanded = true;
    EXPECT_EQ (f.roll.getPlaybackPanelBounds(), juce::Rectangle<int> (360, 542, 280, 100));
}
