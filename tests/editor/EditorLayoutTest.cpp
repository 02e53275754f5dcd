#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

using namespace vt::editor;

TEST (EditorLayout, SavedSizesAreRaisedToTheScaledMinimumAndKeptUnderTheMaximum)
{
    struct Case
    {
        int w, h;
        float scale;
        int wantW, wantH;
    };
    const Case cases[] = {
        { 1400, 850, 1.0f, 1400, 850 }, // the fresh processor's size
        { 500, 300, 1.0f, 600, 400 },
        { 500, 300, 1.5f, 900, 600 },
        { 9000, 7000, 1.0f, 2000, 1200 },
        { 9000, 7000, 1.5f, 2000, 1200 }, // the maximum does not scale
    };
    for (const auto& c : cases)
    {
        const auto size = initialWindowSize (c.w, c.h, c.scale);
        EXPECT_EQ (size, juce::Point<int> (c.wantW, c.wantH)) << c.w << "x" << c.h << " at " << c.scale;
    }
}

TEST (EditorLayout, TempoTextAndWidthFollowTheFractionalPart)
{
    EXPECT_EQ (tempoText (120.0), "120");
    EXPECT_EQ (tempoText (120.0004), "120");
    EXPECT_EQ (tempoText (120.5), "120.5");
    EXPECT_EQ (tempoText (125.8026), "125.8026");
    EXPECT_EQ (tempoDisplayWidth (120.0, 1.0f), 92);
    EXPECT_EQ (tempoDisplayWidth (125.8026, 1.0f), 112); // 8 characters: 4 * 8 + 80
    EXPECT_EQ (tempoDisplayWidth (125.8026, 1.5f), 168);
    EXPECT_EQ (tempoDisplayWidth (120.5, 1.0f), 100);

    EXPECT_TRUE (tempoChangeNeedsLayout (120.0, 120.5));
    EXPECT_FALSE (tempoChangeNeedsLayout (120.0, 121.0));
    EXPECT_FALSE (tempoChangeNeedsLayout (120.5, 121.25));
}

TEST (EditorLayout, HeaderPlacesTheRightClusterAndCentresTheTransportBlock)
{
    HeaderInput in;
    in.width = 1400;
    in.height = 850;
    in.pillTextWidth = 60.0f;
    const auto h = layoutHeader (in);
    EXPECT_EQ (h.headerHeight, 48);
    EXPECT_EQ (h.settings, juce::Rectangle<int> (1362, 10, 28, 28));
    EXPECT_EQ (h.synthTab, juce::Rectangle<int> (1258, 10, 100, 28));
    EXPECT_EQ (h.file, juce::Rectangle<int> (1206, 10, 48, 28));
    EXPECT_EQ (h.undo, juce::Rectangle<int> (1148, 10, 26, 28));
    EXPECT_EQ (h.redo, juce::Rectangle<int> (1176, 10, 26, 28));
    EXPECT_TRUE (h.followRevealShown);
    // Transport group: sound, play, record, metronome side by side; tempo after a gap of 6.
    EXPECT_EQ (h.play.getX(), h.sound.getRight());
    EXPECT_EQ (h.record.getX(), h.play.getRight());
    EXPECT_EQ (h.metronome.getX(), h.record.getRight());
    EXPECT_EQ (h.transportGroup, juce::Rectangle<int> (h.sound.getX(), 10, 112, 28).toFloat());
    EXPECT_EQ (h.tempo.getX(), h.metronome.getRight() + 6);
    EXPECT_EQ (h.follow.getX(), h.tempo.getRight() + 6);
    EXPECT_EQ (h.reveal.getX(), h.follow.getRight());
    // The block (112 + 92 + 2 * (72 + 6)) is centred on the middle of the window.
    EXPECT_EQ (h.sound.getX(), 700 - 360 / 2);
    EXPECT_EQ (h.pill, juce::Rectangle<int> (h.sound.getX() - 8 - 84, 12, 84, 24));
}

TEST (EditorLayout, NarrowWindowsHideFollowAndRevealAndMpeRecordingWidensRecord)
{
    HeaderInput in;
    in.width = 700;
    in.height = 400;
    EXPECT_FALSE (layoutHeader (in).followRevealShown);
    in.width = 1400;
    const auto normal = layoutHeader (in);
    EXPECT_TRUE (normal.followRevealShown);

    in.recordMpeMode = true;
    const auto mpe = layoutHeader (in);
    EXPECT_EQ (mpe.record.getWidth(), 2 * normal.record.getWidth());
    EXPECT_EQ (mpe.sound.getX(), normal.sound.getX() - 14) << "the block is centred again";

    in.recordMpeMode = false;
    in.shownTempo = 125.8026;
    EXPECT_EQ (layoutHeader (in).tempo.getWidth(), 112);
}

TEST (EditorLayout, BodyKeepsHeightsNonNegativeAndMakesRoomForTheBanner)
{
    const auto plain = layoutBody (800, 500, 1.0f, false);
    EXPECT_EQ (plain.roll, juce::Rectangle<int> (6, 48, 788, 446));
    const auto banner = layoutBody (800, 500, 1.0f, true);
    EXPECT_EQ (banner.banner, juce::Rectangle<int> (6, 48, 788, 26));
    EXPECT_EQ (banner.roll, juce::Rectangle<int> (6, 78, 788, 416));
    EXPECT_EQ (plain.mappingStrip.getHeight(), 40);
    EXPECT_EQ (plain.synthView, juce::Rectangle<int> (6, 88, 788, 406));

    // Too small for the header: everything below it is empty, never negative.
    const auto tiny = layoutBody (10, 30, 1.0f, true);
    EXPECT_EQ (tiny.banner, juce::Rectangle<int> (6, 30, 0, 0));
    EXPECT_EQ (tiny.roll, juce::Rectangle<int> (6, 30, 0, 0));
    EXPECT_EQ (tiny.mappingStrip, juce::Rectangle<int> (6, 30, 0, 0));
    EXPECT_EQ (tiny.synthView, juce::Rectangle<int> (6, 30, 0, 0));
    // Room for part of the banner only: the banner takes it and the roll is left empty.
    const auto low = layoutBody (200, 60, 1.0f, true);
    EXPECT_EQ (low.banner, juce::Rectangle<int> (6, 48, 188, 6));
    EXPECT_EQ (low.roll, juce::Rectangle<int> (6, 54, 188, 0));
    EXPECT_EQ (low.synthView, juce::Rectangle<int> (6, 54, 188, 0));
}

TEST (EditorLayout, HostedEditorSizesFollowTheDisplayScale)
{
    const auto big = hostedEditorWindowSize (1600, 1000, 1.5);
    EXPECT_EQ (big.size, juce::Point<int> (1078, 758));
    EXPECT_EQ (big.minimum, juce::Point<int> (600, 400));
    EXPECT_EQ (big.maximum, juce::Point<int> (2000, 1200));
    EXPECT_EQ (hostedEditorWindowSize (500, 300, 1.5).size, juce::Point<int> (900, 400));
    EXPECT_EQ (hostedEditorWindowSize (1600, 1000, 1.0).size, juce::Point<int> (1612, 1092)) << "no scale: taken as is";
}
