/*
 * Checks how single notes are painted: what is visible, in which order notes stack, and when
 * handles, labels and chop gaps show. Most tests call paintNote through paintNotes and compare the
 * result with an empty image, with a second painting or at one pixel. The stacking test uses
 * paintNoteLayer, because the order is decided there and not in paintNote. Tool, zoom and playback
 * state are set on the roll before each painting.
 */
#include "pianoroll/ToolPressSupport.h"
#include "pianoroll/RollTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Paints in the order given, with the selected flag taken from each pair and not from the roll's
// selection, so later notes cover earlier ones.
juce::Image paintNotes (PianoRollEditor& roll, const std::vector<std::pair<NoteData, bool>>& notes)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    for (const auto& [n, selected] : notes)
        roll.paintNote (g, n, selected);
    return image;
}

NoteData noteAt (int pitch, double start, double len, int id = 1)
{
    NoteData n;
    n.nn = pitch;
    n.start = start;
    n.len = len;
    n.id = id;
    return n;
}

// Exact comparison over the size of a; the callers make both images at the roll's size, so no part
// is left out.
bool imagesEqual (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Searches a square around the point, as rounding and smoothed edges can shift or tint a small
// mark. Each channel may be off by less than 12, and faint pixels do not count.
bool hasColourNear (const juce::Image& img, juce::Point<float> centre, juce::Colour c, int radius)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
        {
            const auto p = img.getPixelAt (juce::roundToInt (centre.x) + dx, juce::roundToInt (centre.y) + dy);
            if (std::abs (p.getRed() - c.getRed()) < 12 && std::abs (p.getGreen() - c.getGreen()) < 12
                && std::abs (p.getBlue() - c.getBlue()) < 12 && p.getAlpha() > 200)
                return true;
        }
    return false;
}
} // namespace

TEST (NotePainter, VisibleNotesPaintAndOffScreenNotesDrawNothing)
{
    vt::test::RollFixture f;
    auto& roll = f.roll;
    const auto n = noteAt (60, 1.0, 2.0);
    const auto img = paintNotes (roll, { { n, false } });
    const float midX = (roll.beatToX (1.0) + roll.beatToX (3.0)) / 2;
    const float midY = roll.pitchToY (60) + roll.getRowHeight() / 2;
    EXPECT_GT (img.getPixelAt ((int) midX, (int) midY).getAlpha(), 200);

    const juce::Image empty (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    auto far = noteAt (60, 5000.0, 2.0);
    // A selected note with a handle has the most to draw, which makes it the strictest case for
    // the early exit.
    far.PP = { PitchPoint (0.0, 1.0) };
    far.PP[0].hox = 0.2;
    far.PP[0].hoy = 1.0;
    EXPECT_TRUE (imagesEqual (paintNotes (roll, { { far, true } }), empty)); // not even its handles
}

TEST (NotePainter, GhostsHideOnlyWhilePlayingWithTheSettingOn)
{
    vt::test::RollFixture f;
    auto& roll = f.roll;
    auto n = noteAt (60, 1.0, 2.0);
    n.ghosted = true;
    const juce::Image empty (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    // The setting alone must not hide the ghost; playback has to run as well.
    roll.notePaint.hideGhostsDuringPlayback = true;
    EXPECT_FALSE (imagesEqual (paintNotes (roll, { { n, false } }), empty));
    roll.isPlaying = true;
    EXPECT_TRUE (imagesEqual (paintNotes (roll, { { n, false } }), empty));
    roll.notePaint.hideGhostsDuringPlayback = false;
    EXPECT_FALSE (imagesEqual (paintNotes (roll, { { n, false } }), empty));
    roll.isPlaying = false;
}

TEST (NotePainter, SelectedNotesPaintAboveUnselectedOnes)
{
    vt::test::RollFixture f;
    auto& roll = f.roll;
    // Both notes cover the same pixels, so the picture depends on which is painted last. The
    // selected one comes first in the list, so list order alone would give the wrong result.
    const auto a = noteAt (60, 1.0, 2.0, 1);
    const auto b = noteAt (60, 1.0, 2.0, 2);
    roll.setRollNotes ({ a, b });
    roll.selectedNoteIds = { 1 };
    // With no active note the layer adds no end knobs, which the two direct paintNote calls would
    // lack.
    roll.activeNoteId = -1;
    juce::Image layered (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (layered);
        roll.paintNoteLayer (g);
    }
    juce::Image expected (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (expected);
        // Clipped to the grid, so paint that spills outside it is not expected in the layer
        // either.
        g.reduceClipRegion (roll.getGridBounds().toNearestInt());
        roll.paintNote (g, b, false);
        roll.paintNote (g, a, true);
    }
    EXPECT_TRUE (imagesEqual (layered, expected));
}

TEST (NotePainter, HandlesShowForSelectedNotesWithPencilOrPoint)
{
    vt::test::RollFixture f;
    auto& roll = f.roll;
    auto n = noteAt (60, 1.0, 4.0);
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 0.0) };
    // A handle is offset from its point by a fraction of the note's width and by rows: 0.25 of
    // four beats to the right and three rows up.
    n.PP[0].hox = 0.25;
    n.PP[0].hoy = 3.0;
    const float w = roll.getPixelsPerBeat() * 4.0f;
    const juce::Point<float> handle (roll.beatToX (1.0) + 0.25f * w,
                                     roll.pitchToY (60) + roll.getRowHeight() / 2 - 3.0f * roll.getRowHeight());
    const juce::Colour orange (0xfff97316);
    struct Case { RollTool tool; bool selected; bool shown; };
    for (const auto c : { Case { RollTool::pencil, true, true }, Case { RollTool::point, true, true },
                          Case { RollTool::select, true, false }, Case { RollTool::pencil, false, false } })
    {
        vt::test::pickTool (roll, c.tool);
        EXPECT_EQ (hasColourNear (paintNotes (roll, { { n, c.selected } }), handle, orange, 1), c.shown)
            << static_cast<int> (c.tool) << " " << c.selected;
    }
}

TEST (NotePainter, LabelsNeedRoomInTheRowAndBeforeTheCurve)
{
    vt::test::RollFixture f;
    auto& roll = f.roll;
    // The label is found by difference: clean view leaves it out, so two equal images mean that it
    // was not drawn in the normal view. The roll is left with clean view off.
    const auto labelShows = [&roll] (const NoteData& n) {
        roll.cleanView = true;
        const auto without = paintNotes (roll, { { n, false } });
        roll.cleanView = false;
        return ! imagesEqual (without, paintNotes (roll, { { n, false } }));
    };
    const float gridH = static_cast<float> (roll.getHeight() - roll.gridTop);
    const auto n = noteAt (60, 1.0, 4.0);
    // Row height is gridH * zoomY / 128, so this zoom makes rows exactly 15 px high and the later
    // one 8 px, whatever the grid's size.
    roll.zoomY = 15.0f * 128.0f / gridH;
    // Keeps pitch 60 in view at both zooms; off screen the two images would be equal and the label
    // would seem missing.
    roll.scrollY = 60.0f;
    EXPECT_TRUE (labelShows (n));
    roll.zoomY = 8.0f * 128.0f / gridH;
    EXPECT_FALSE (labelShows (n));

    roll.zoomY = 15.0f * 128.0f / gridH;
    auto curved = n;
    curved.PP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 1.0) };
    EXPECT_FALSE (labelShows (curved)); // the curve starts at once: no room
}

TEST (NotePainter, ChoppedNoteLeavesItsGapsEmpty)
{
    vt::test::RollFixture f;
    auto& roll = f.roll;
    auto n = noteAt (60, 0.0, 8.0);
    n.chopOn = true;
    // The slices are beats 0 to 4 and 4 to 8. A gap of 0.5 empties the second half of each, so
    // beats 1 and 5 are painted and 3.5 is not.
    n.Chop.CSlice = { 0.0, 0.5, 1.0 };
    n.Chop.gap = 0.5;
    const auto img = paintNotes (roll, { { n, false } });
    const float y = roll.pitchToY (60) + roll.getRowHeight() / 2;
    EXPECT_GT (img.getPixelAt ((int) roll.beatToX (1.0), (int) y).getAlpha(), 200);
    EXPECT_EQ (img.getPixelAt ((int) roll.beatToX (3.5), (int) y).getAlpha(), 0); // in the first slice's gap
    EXPECT_GT (img.getPixelAt ((int) roll.beatToX (5.0), (int) y).getAlpha(), 200);
}

TEST (NotePainter, ARibbonThousandsOfPixelsWideStillDrawsWhereItIsSeen)
{
    vt::test::RollFixture f;
    auto& roll = f.roll;
    // At this zoom the note reaches far beyond both edges of the view, so the middle of the image
    // is reached only if sampling covers the visible part.
    roll.zoomX = 4000.0f;
    auto n = noteAt (60, 0.0, 64.0);
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 0.0) };
    n.prEd = true;
    n.PressP = { PitchPoint (0.0, 1.0), PitchPoint (1.0, 1.0) };
    roll.scrollX = 10.0f;
    // Both width sources are tried, as either must keep the ribbon whole at this size; the flat
    // curves hold it in the middle of its row.
    for (const int source : { 0, 1 })
    {
        roll.notePaint.assignWidthSource = source;
        const auto img = paintNotes (roll, { { n, false } });
        const float y = roll.pitchToY (60) + roll.getRowHeight() / 2;
        EXPECT_GT (img.getPixelAt (roll.getWidth() / 2, (int) y).getAlpha(), 200) << source;
    }
}
