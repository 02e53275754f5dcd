/*
 * Drives the Expression tab of Note Design through real presses and checks what lands in the
 * stored note. The fixture opens a note, switches to the third tab and turns colouring on,
 * painting after each press. Tests then pick modes, presets, gradient stops, CC lanes and saved
 * gradients. Results are read from the store for the note and from the roll for selection and
 * saved lists. Layouts are fetched again after a change, because the rectangles depend on the
 * panel's state.
 */
#include "pianoroll/panels/design/DesignTestSupport.h"

#include "model/SketchStore.h"

namespace
{
using namespace vt::test;
using namespace vt::roll;

/** A note opened in Note Design on the Expression tab with colouring on ("Vel"). */
struct ExpressionFixture : DesignFixture
{
    ExpressionFixture()
    {
        note = addNote (60, 0.0, 1.0);
        roll.openNoteDesign (note, false);
        paint();
        pressAt (noteDesign().tabs[2]);
        paint();
        pressAt (noteDesign().exprOn);
        paint();
    }
    NoteDesignLayout l() const { return noteDesign(); }
    void pressThenPaint (juce::Rectangle<float> r, juce::ModifierKeys m = {})
    {
        // The rectangle was worked out by the caller before the press. Code that needs positions
        // after it must ask l() again.
        pressAt (r, m);
        paint();
    }
    int note = -1;
};
} // namespace

TEST (NoteDesignExpression, ModesPresetsAndReset)
{
    ExpressionFixture f;
    EXPECT_EQ (f.stored (f.note).exprCol, 1);
    EXPECT_FALSE (f.roll.autoColour);
    f.pressThenPaint (f.l().modeButtons[1]);
    // The button's index is not the stored mode: button 1 stores 3, and button 5 stores 7 in the
    // CC test below.
    EXPECT_EQ (f.stored (f.note).exprCol, 3) << "\"Pitch\"";
    f.pressThenPaint (f.l().global);
    EXPECT_TRUE (f.roll.gradientMappingGlobal);

    f.pressThenPaint (f.l().presetTiles[3]); // Sunset
    const auto n = f.stored (f.note);
    EXPECT_EQ (n.exprGrad, -1) << "the note owns a copy, no preset is highlighted";
    EXPECT_EQ (n.ExprGS, f.roll.notePaint.gradientPresets[3].stops);
    EXPECT_EQ (n.exprCol, 3);

    f.pressThenPaint (f.l().reset);
    // Reset goes back to preset 0 by index and drops the note's own stops, so what is displayed
    // has to come from the preset table.
    EXPECT_EQ (f.stored (f.note).exprGrad, 0);
    EXPECT_TRUE (f.stored (f.note).ExprGS.empty());
    EXPECT_EQ (displayedStops (&f.roll.notes[0], f.roll).size(), f.roll.notePaint.gradientPresets[0].stops.size())
        << "preset 0's stops are shown";

    f.pressThenPaint (f.l().exprOff);
    EXPECT_EQ (f.stored (f.note).exprCol, 0);
    EXPECT_TRUE (f.l().modeButtons[0].isEmpty()) << "with colouring off the rest is gone";
}

TEST (NoteDesignExpression, BarClicksAddStopsAndRightClicksRemoveThem)
{
    ExpressionFixture f;
    f.pressThenPaint (f.l().presetTiles[5]); // Mono Fade: two stops
    const auto bar = f.l().gradientBar;
    // The bar's left edge would be position 0. Held at 0.01, the new stop sorts behind the first
    // one, which is why it is found, and selected, at index 1.
    f.click (bar.getX() - 0.0f, bar.getCentreY());
    f.paint();
    auto stops = f.stored (f.note).ExprGS;
    ASSERT_EQ (stops.size(), 3u);
    EXPECT_FLOAT_EQ (stops[1].p, 0.01f) << "the far left adds at 0.01, not 0";
    EXPECT_EQ (f.roll.selectedGradientStop, 1);

    // With three stops a right click removes one, with two it keeps both.
    f.pressThenPaint (f.l().stopHits[1], juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (f.stored (f.note).ExprGS.size(), 2u);
    f.pressThenPaint (f.l().stopHits[0], juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (f.stored (f.note).ExprGS.size(), 2u);
}

TEST (NoteDesignExpression, ADraggedStopPassingAnotherStaysSelected)
{
    ExpressionFixture f;
    f.pressThenPaint (f.l().presetTiles[4]); // Ocean: 0, 0.5, 1
    const auto l = f.l();
    const auto start = l.stopHits[0].getCentre();
    f.press (start.x, start.y);
    ASSERT_EQ (f.roll.selectedGradientStop, 0);
    const auto colour = f.stored (f.note).ExprGS[0].c;
    // Three quarters along the bar passes the stop at 0.5 but not the one at 1, so the dragged
    // stop moves from index 0 to 1. Its colour, noted before the drag, proves that the selection
    // followed the same stop and not the old index.
    f.drag (l.x0 + l.W * 0.75f, start.y);
    const auto stops = f.stored (f.note).ExprGS;
    ASSERT_EQ (f.roll.selectedGradientStop, 1);
    EXPECT_EQ (stops[1].c, colour);
    EXPECT_NEAR (stops[1].p, 0.75f, 1e-4f);
    EXPECT_LE (stops[0].p, stops[1].p);
    // The picker now recolours the selected stop, in the store at once, with no undo step.
    const auto depth = f.store.getUndoDepth();
    f.release (start.x, start.y);
    f.paint();
    const auto sq = f.l().square;
    f.click (sq.getX() + 2.0f, sq.getY() + 2.0f);
    EXPECT_NE (f.stored (f.note).ExprGS[1].c, colour);
    EXPECT_EQ (f.store.getUndoDepth(), depth);
}

TEST (NoteDesignExpression, CcModeWithoutLanes)
{
    ExpressionFixture f;
    f.pressThenPaint (f.l().modeButtons[5]);
    EXPECT_EQ (f.stored (f.note).exprCol, 7);
    ASSERT_FALSE (f.l().ccRow.isEmpty());
    f.pressAt (f.l().ccRow);
    ASSERT_EQ (f.world->menusShown, 1);
    const auto items = menuItems (f.world->lastMenu);
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].text, "(No CC lanes)");
    EXPECT_FALSE (items[0].enabled);

    const int lane = f.store.addLane (74, "Bright");
    f.roll.syncFromStore();
    f.pressAt (f.l().ccRow);
    // Menu answers are the lane number plus one, because JUCE reports 0 for a menu dismissed
    // without a choice.
    f.world->answerLastMenu (lane + 1);
    EXPECT_EQ (f.stored (f.note).exprCCLane, lane);
}

TEST (NoteDesignExpression, SavedGradients)
{
    ExpressionFixture f;
    f.pressThenPaint (f.l().presetTiles[2]);
    f.roll.noteDesignScroll = 1000.0f; // the saved list lies below the visible part; the painter stops the scroll
    f.paint();
    ASSERT_TRUE (f.l().tabArea.contains (f.l().gradientSave.getCentre()));
    f.pressThenPaint (f.l().gradientSave);
    // Return accepts the suggested name, so nothing is typed before "Gradient 1" appears in the
    // list.
    f.key (juce::KeyPress::returnKey);
    ASSERT_EQ (f.roll.savedExprGradients.size(), 1u);
    EXPECT_EQ (f.roll.savedExprGradients[0].name, "Gradient 1");
    EXPECT_EQ (f.roll.savedExprGradients[0].stops, f.roll.notePaint.gradientPresets[2].stops);
    f.paint();
    // Reset empties the note's stops first, so the match below can only come from the saved row.
    f.pressThenPaint (f.l().reset);
    f.roll.noteDesignScroll = 1000.0f;
    f.paint();
    f.pressThenPaint (f.l().gradientRows[0]);
    EXPECT_EQ (f.stored (f.note).ExprGS, f.roll.notePaint.gradientPresets[2].stops);
    f.pressThenPaint (f.l().gradientDeletes[0]);
    EXPECT_TRUE (f.roll.savedExprGradients.empty());
}
