/*
 * Checks the navigator in two stages. The free functions pitchRange and viewBox are called with
 * plain numbers, while the later tests paint a fixture's roll and then read the rectangles,
 * position and cached image that painting stored in it. Those fields hold results only after a
 * paint, so paintLayers has to run before they are checked. The pixel sums rely on a roll 1000 px
 * wide and 650 px high.
 */
#include "pianoroll/view/ChromeTestSupport.h"
#include "pianoroll/view/NavigatorMap.h"

#include <gtest/gtest.h>

namespace nav = vt::roll::navigator;

namespace
{
NoteData note (int pitch, double start, double len, bool ghost = false)
{
    NoteData n;
    n.nn = pitch;
    n.start = start;
    n.len = len;
    n.ghosted = ghost;
    return n;
}
} // namespace

// With no notes the view decides, and its rows count down from pitch 127: scroll 55 puts 127 - 55
// = 72 on top, 25 rows lower is 47, and the spare rows give 74 and 45.
TEST (Navigator, PitchRangeFromNotesCurvesGhostsOrTheView)
{
    auto bent = note (60, 0.0, 4.0);
    bent.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.5, 2.4), PitchPoint (1.0, -1.2) };
    // The bend counts: 60 + 2.4 = 62.4 is the highest point and 50 the lowest. Three rows are
    // added on either side, giving 47 and 65.4, which rounds up to 66.
    EXPECT_EQ (nav::pitchRange ({ bent, note (50, 1.0, 1.0) }, 5.12f, 55.0f), std::make_pair (47, 66));
    EXPECT_EQ (nav::pitchRange ({ note (60, 0.0, 1.0, true) }, 5.12f, 55.0f), std::make_pair (0, 127)) << "ghosts only";
    // The margin would reach -2 and 129, so both ends are clamped to valid pitches.
    EXPECT_EQ (nav::pitchRange ({ note (1, 0.0, 1.0), note (126, 0.0, 1.0) }, 5.12f, 55.0f), std::make_pair (0, 127));
    // No notes: the visible rows (25 from row 55) with two to spare.
    EXPECT_EQ (nav::pitchRange ({}, 5.12f, 55.0f), std::make_pair (45, 74));
}

TEST (Navigator, ViewBoxUnderOnePixelIsEmpty)
{
    const nav::MapSpan span { { 58.0f, 53.0f, 900.0f, 20.0f }, 0.0, 64.0, 40, 80 };
    // Zoom 2 shows 32 of the timeline's 64 beats, and the map fits 64 beats into 900 px, hence a
    // width of 450.
    const auto docked = nav::viewBox (span, { 0.0f, 55.0f, 2.0f, 5.12f, 64, false });
    EXPECT_FLOAT_EQ (docked.getX(), 58.0f);
    EXPECT_FLOAT_EQ (docked.getWidth(), 450.0f);
    EXPECT_FLOAT_EQ (docked.getHeight(), 20.0f) << "the docked box spans the strip";
    const auto floating = nav::viewBox (span, { 0.0f, 55.0f, 2.0f, 5.12f, 64, true });
    // Floating, the box maps pitch as well: 25 visible rows out of the 41 from 40 to 80 fill only
    // part of the height.
    EXPECT_LT (floating.getHeight(), 20.0f);
    EXPECT_TRUE (nav::viewBox (span, { 64.0f, 55.0f, 2.0f, 5.12f, 64, false }).isEmpty()) << "scrolled past the map";
    // 900 px / 200000 is 0.0045 px.
    EXPECT_TRUE (nav::viewBox (span, { 0.0f, 55.0f, 2.0e5f, 5.12f, 64, false }).isEmpty()) << "narrower than a pixel";
    EXPECT_TRUE (nav::viewBox ({ span.map, 0.0, 0.001, 40, 80 }, { 0.0f, 55.0f, 2.0f, 5.12f, 64, false }).isEmpty());
}

TEST (Navigator, DockedStripDrawsNotesAndStoresItsRectangles)
{
    vt::test::RollFixture f;
    f.roll.helpOverlayOpen = false;
    f.store.addNote (60, 0.0, 4.0);
    f.store.addNote (64, 8.0, 0.001); // thinner than a map pixel: still one pixel wide
    auto image = vt::test::paintLayers (f.roll, { RollLayer::dockedNavigator });
    EXPECT_EQ (f.roll.navigatorStripMapBounds.getX(), static_cast<float> (f.roll.keyboardWidth));
    EXPECT_EQ (f.roll.navigatorPopOutBounds.getWidth(), static_cast<float> (f.roll.keyboardWidth));
    EXPECT_FALSE (f.roll.navigatorViewBox.isEmpty());
    EXPECT_EQ (f.roll.navigatorPitchLow, 57);
    EXPECT_EQ (f.roll.navigatorPitchHigh, 67);

    // The map has an 18 px margin on both sides, which is why 36 is taken off the width below.
    const float mx = static_cast<float> (f.roll.keyboardWidth) + 18.0f;
    const float ppb = (1000.0f - static_cast<float> (f.roll.keyboardWidth) - 36.0f) / static_cast<float> (f.roll.computeTimelineLength());
    const juce::Rectangle<float> strip (0.0f, static_cast<float> (f.roll.toolbarHeight), 1000.0f, 22.0f);
    auto accentIn = [&] (float beat) {
        return vt::test::countPixels (image, strip.withX (mx + beat * ppb).withWidth (1.0f), vt::test::isAccent);
    };
    EXPECT_GT (accentIn (2.0f), 0);
    EXPECT_GT (accentIn (8.0f), 0);

    // The map is cached: a second paint with the same sketch reuses the image.
    const auto cached = f.roll.dockedMapCache.image;
    vt::test::paintLayers (f.roll, { RollLayer::dockedNavigator });
    // JUCE compares images by their shared pixel data, not by colour, so equality means that
    // nothing was redrawn. Holding the old image also keeps its data alive, so a new one cannot
    // reuse the address.
    EXPECT_TRUE (f.roll.dockedMapCache.image == cached);
    f.store.addNote (62, 12.0, 1.0);
    vt::test::paintLayers (f.roll, { RollLayer::dockedNavigator });
    EXPECT_FALSE (f.roll.dockedMapCache.image == cached) << "a change in the sketch redraws the map";

    EXPECT_FALSE (f.roll.getNavigatorMarkerBounds (4.0).isEmpty());
    EXPECT_TRUE (f.roll.getNavigatorMarkerBounds (-1.0).isEmpty());
    f.roll.navigatorFloating = true;
    // The flag alone removes the marker; no repaint is needed first.
    EXPECT_TRUE (f.roll.getNavigatorMarkerBounds (4.0).isEmpty());
}

TEST (Navigator, FloatingWindowIsKeptInsideAndOffersDock)
{
    vt::test::RollFixture f;
    f.roll.helpOverlayOpen = false;
    f.roll.navigatorFloating = true;
    f.roll.navigatorFloatX = 900.0f;
    f.roll.navigatorFloatY = 600.0f;
    vt::test::paintLayers (f.roll, { RollLayer::floatingNavigator });
    // Painting writes the corrected position back to the fields: a window at 900 would cross the
    // right edge at 1000.
    EXPECT_FLOAT_EQ (f.roll.navigatorFloatX, 1000.0f - f.roll.navigatorFloatW);
    EXPECT_FLOAT_EQ (f.roll.navigatorFloatY, 650.0f - 34.0f - f.roll.navigatorFloatH) << "above the bottom bar";
    EXPECT_EQ (f.roll.navigatorDockBounds.getRight(), f.roll.navigatorFloatX + f.roll.navigatorFloatW - 6.0f);
    EXPECT_EQ (f.roll.navigatorMapBounds.getY(), f.roll.navigatorFloatY + 24.0f);
    EXPECT_TRUE (f.roll.navigatorFloatBackBounds.isEmpty());
}
