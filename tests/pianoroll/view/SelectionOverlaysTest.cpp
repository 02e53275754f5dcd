/*
 * Checks the marks drawn over the notes: the boxes round selected notes and points, the cut line
 * and the camera path. The bounds functions turn a selection into beats and pitches, and the paint
 * tests draw one layer at a time and count pixels of its colour. The fixture puts its note
 * straight into the roll's copy, so the store must stay unchanged or a sync would replace it.
 * Tool, box mode, marquee and playback decide what is shown.
 */
#include "pianoroll/ToolPressSupport.h"
#include "pianoroll/view/ChromeTestSupport.h"
#include "pianoroll/view/SelectionBounds.h"

#include <gtest/gtest.h>

namespace
{
bool isMagenta (juce::Colour c) { return c.getRed() > 150 && c.getBlue() > 150 && c.getGreen() < 120; }
bool isSelectBlue (juce::Colour c) { return c.getBlue() > 150 && c.getRed() < 140 && c.getGreen() > 90; }
bool isRedLine (juce::Colour c) { return c.getRed() > c.getGreen() + 40 && c.getRed() > c.getBlue() + 40; }

struct OverlayFixture : vt::test::RollFixture
{
    OverlayFixture()
    {
        roll.helpOverlayOpen = false;
        roll.syncFromStore(); // the copy is current; the notes below stay until the store changes
        NoteData n;
        n.id = 1;
        n.nn = 64;
        n.start = 2.0;
        n.len = 4.0;
        // Each point is a place along the note, 0 to 1, and an offset in semitones. The middle one
        // is at beat 2 + 0.5 × 4 = 4 and pitch 66, the last at beat 6 and pitch 63.
        n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.5, 2.0), PitchPoint (1.0, -1.0) };
        roll.setRollNotes ({ n });
        // The top row becomes 127 - 40 = 87, and 25 rows reach down to 63, the curve's lowest
        // point.
        roll.scrollY = 40.0f;
    }
    // Paints the given layer without the others, so their colours cannot add to the count.
    int count (RollLayer layer, bool (*pred) (juce::Colour))
    {
        const auto image = vt::test::paintLayers (roll, { layer });
        return vt::test::countPixels (image, image.getBounds().toFloat(), pred);
    }
};
} // namespace

TEST (SelectionOverlays, BoundsCoverNotesWithTheirCurvesAndPoints)
{
    OverlayFixture f;
    const auto notes = vt::roll::selectedNotesBounds (f.roll.notes, { 1 });
    ASSERT_TRUE (notes.has_value());
    EXPECT_DOUBLE_EQ (notes->minBeat, 2.0);
    EXPECT_DOUBLE_EQ (notes->maxBeat, 6.0);
    // The box follows the bent curve and not just the note's own row.
    EXPECT_GT (notes->maxPitch, 64.5);
    EXPECT_LT (notes->minPitch, 64.0);
    // An unknown id leaves nothing to enclose, which gives no bounds instead of an empty box.
    EXPECT_FALSE (vt::roll::selectedNotesBounds (f.roll.notes, { 9 }).has_value());

    // Pairs are note id and point index. Point 7 and note 3 do not exist and are passed over, so
    // the box spans points 1 and 2.
    const auto points = vt::roll::selectedPointsBounds (f.roll.notes, { { 1, 1 }, { 1, 2 }, { 1, 7 }, { 3, 0 } });
    ASSERT_TRUE (points.has_value());
    EXPECT_DOUBLE_EQ (points->minBeat, 4.0);
    EXPECT_DOUBLE_EQ (points->maxBeat, 6.0);
    EXPECT_DOUBLE_EQ (points->minPitch, 63.0);
    EXPECT_DOUBLE_EQ (points->maxPitch, 66.0);
}

TEST (SelectionOverlays, PointsBoxNeedsThreePointsAndIsAtLeastTwelvePixels)
{
    OverlayFixture f;
    vt::test::pickTool (f.roll, RollTool::point);
    f.roll.selectedPoints = { { 1, 0 }, { 1, 1 } };
    EXPECT_EQ (f.count (RollLayer::selectedPointsBox, isMagenta), 0);

    // Three points on one beat: the box is widened to 12 px.
    f.roll.editRollNotes ([] (auto& notes) { notes[0].PP = { PitchPoint (0.5, 0.0), PitchPoint (0.5, 1.0), PitchPoint (0.5, 2.0) }; });
    f.roll.selectedPoints = { { 1, 0 }, { 1, 1 }, { 1, 2 } };
    const auto image = vt::test::paintLayers (f.roll, { RollLayer::selectedPointsBox });
    // The start values lie outside the image, so right stays at -1 when nothing is drawn and the
    // assertion below stops the test.
    int left = 10000, right = -1;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); y += 1)
            if (isMagenta (image.getPixelAt (x, y)))
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }
    ASSERT_GE (right, 0);
    const float beatX = f.roll.beatToX (4.0);
    EXPECT_NEAR ((left + right) / 2.0f, beatX, 4.0f);
    EXPECT_GE (right - left, 12);

    f.roll.noteBoxMode = true;
    EXPECT_EQ (f.count (RollLayer::selectedPointsBox, isMagenta), 0) << "a group selection hides the points box";
    // Box mode is switched off again so that the last check depends on the tool alone.
    f.roll.noteBoxMode = false;
    vt::test::pickTool (f.roll, RollTool::select);
    EXPECT_EQ (f.count (RollLayer::selectedPointsBox, isMagenta), 0);
}

TEST (SelectionOverlays, NotesBoxOnlyForSelectStampOrPencilInBoxMode)
{
    OverlayFixture f;
    f.roll.selectedNoteIds = { 1 };
    struct Case { RollTool tool; bool boxMode; bool shown; };
    // Select and stamp show the box without box mode, the pencil needs it, and the point tool
    // stays without a box even when it is on.
    for (const auto c : { Case { RollTool::select, false, true }, Case { RollTool::stamp, false, true }, Case { RollTool::pencil, false, false },
                          Case { RollTool::pencil, true, true }, Case { RollTool::point, true, false }, Case { RollTool::cut, false, false } })
    {
        vt::test::pickTool (f.roll, c.tool);
        f.roll.noteBoxMode = c.boxMode;
        EXPECT_EQ (f.count (RollLayer::selectedNotesBox, isSelectBlue) > 0, c.shown) << static_cast<int> (c.tool) << c.boxMode;
    }
    vt::test::pickTool (f.roll, RollTool::select);
    f.roll.marqueeActive = true;
    EXPECT_EQ (f.count (RollLayer::selectedNotesBox, isSelectBlue), 0) << "hidden while a marquee is dragged";
}

TEST (SelectionOverlays, NotesBoxScrolledLeftStartsAtTheGridEdgeWithoutLeftHandles)
{
    OverlayFixture f;
    f.roll.selectedNoteIds = { 1 };
    vt::test::pickTool (f.roll, RollTool::select);
    f.roll.scrollX = 4.0f; // the note starts two beats left of the view
    const auto image = vt::test::paintLayers (f.roll, { RollLayer::selectedNotesBox });
    const float kw = static_cast<float> (f.roll.keyboardWidth);
    // Makes sure of the setup: the box's true left edge must be well outside the grid.
    ASSERT_LT (f.roll.beatToX (2.0), kw - 20.0f);
    // Handles are nearly white, so brightness finds them. The strip ends 8 px before the grid to
    // leave out handles that may still touch its edge.
    EXPECT_EQ (vt::test::countPixels (image, { 0.0f, 0.0f, kw - 8.0f, 650.0f }, [] (juce::Colour c) { return c.getBrightness() > 0.9f; }), 0)
        << "left handles more than 4 px outside the grid are skipped";
    // Blue in the grid's first 20 px shows that the box is cut at the edge and not dropped.
    EXPECT_GT (vt::test::countPixels (image, { kw, 0.0f, 20.0f, 650.0f }, isSelectBlue), 0);
}

TEST (SelectionOverlays, CutLineNeedsThreePixels)
{
    OverlayFixture f;
    f.roll.cutLineActive = true;
    f.roll.cutLineStart = { 300.5f, 300.0f };
    f.roll.cutLineEnd = { 300.5f, 302.0f };
    // The line is 2 px long here, below the least length; the next one is 100 px.
    EXPECT_EQ (f.count (RollLayer::cutLine, isRedLine), 0);
    f.roll.cutLineEnd = { 300.5f, 400.0f };
    EXPECT_GT (f.count (RollLayer::cutLine, isRedLine), 20);
}

TEST (SelectionOverlays, CameraPathHiddenWhilePlayingAndDotsWithoutACurveForOneKey)
{
    OverlayFixture f;
    f.roll.selectTool (RollTool::camera);
    f.roll.cameraPath = { PitchPoint (4.0, 0.0) };
    // One key gives the base count, which the curve between two keys must clearly exceed.
    const int dots = f.count (RollLayer::cameraPath, isMagenta);
    EXPECT_GT (dots, 0);
    f.roll.cameraPath.push_back (PitchPoint (12.0, 3.0));
    EXPECT_GT (f.count (RollLayer::cameraPath, isMagenta), dots + 40) << "two keys draw the curve";
    f.roll.isPlaying = true;
    EXPECT_EQ (f.count (RollLayer::cameraPath, isMagenta), 0);
}
