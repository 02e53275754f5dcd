/*
 * Double-clicks on a plain note and in the ruler band, then checks the curve, the time range and
 * the undo depth. On a note the click adds a pitch point together with the end points the curve
 * lacks, as a single undo step. In the ruler it clears the time range and leaves notes and undo
 * history alone.
 */
#include "PointerTestSupport.h"

using namespace vt::test;

TEST (DoubleClick, OnAPlainNoteGivesTheCurveItsEndsOnceWithOneUndoStep)
{
    struct Case
    {
        const char* name;
        double t;
        double value;
        bool alt; ///< no time snapping
        // A click at t 0.5 with value 0.4 gives a start point at value 0, the clicked point, and
        // an automatic end point that repeats 0.4. At 0.005 from either end the clicked point
        // itself serves as that end, so no second point appears beside it.
        std::vector<std::tuple<double, double, bool>> curve; ///< t, value, automatic
    } cases[] = {
        // Values within the note's own row, where the double click finds the note.
        { "at its very start", 0.0, 0.25, false, { { 0.0, 0.25, false }, { 1.0, 0.25, true } } },
        { "in the middle", 0.5, 0.4, false, { { 0.0, 0.0, false }, { 0.5, 0.4, false }, { 1.0, 0.4, true } } },
        { "just after the start", 0.005, 0.3, true, { { 0.005, 0.3, false }, { 1.0, 0.3, true } } },
        { "just before the end", 0.995, -0.3, true, { { 0.0, 0.0, false }, { 0.995, -0.3, false } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PointerFixture f;
        // With pitch snapping on, fractional values such as 0.25 could be rounded before they
        // reach the curve.
        f.roll.pitchSnapOn = false;
        const int id = f.addNote (60, 1.0, 2.0);
        f.roll.activeNoteId = id;
        f.roll.selectedNoteIds = { id };
        const auto depth = f.store.getUndoDepth();
        // The note covers beats 1 to 3, so t 0.5 is beat 2. At t 0 the extra 0.4 pixel puts the
        // click just inside the note's left edge.
        const float x = f.xAt (1.0 + 2.0 * c.t) + (c.t == 0.0 ? 0.4f : 0.0f);
        const float y = f.yAt (60) - static_cast<float> (c.value) * f.roll.getRowHeight();
        f.roll.onDoubleClick (PointerFixture::event (x, y, c.alt ? alt : juce::ModifierKeys(), 2));

        const auto n = f.stored (id);
        ASSERT_EQ (n.PP.size(), c.curve.size());
        for (size_t k = 0; k < c.curve.size(); ++k)
        {
            const auto [t, v, automatic] = c.curve[k];
            // The tolerance is tighter than 0.005, so a point moved onto the start or end of the
            // note would fail here.
            EXPECT_NEAR (n.PP[k].t, t, 1e-3) << "point " << k;
            EXPECT_NEAR (n.PP[k].value, v, 0.01) << "point " << k;
            EXPECT_EQ (n.PP[k].org, automatic) << "point " << k;
        }
        EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
        f.store.undo();
        EXPECT_TRUE (f.stored (id).PP.empty()) << "undo gives back the plain note";
    }
}

TEST (DoubleClick, InTheRulerBandClearsTheTimeRangeAndNothingElse)
{
    PointerFixture f;
    f.roll.selectTool (RollTool::pencil);
    const int id = f.addNote (60, 1.0, 2.0);
    f.roll.activeNoteId = id;
    f.roll.selectedNoteIds = { id };
    const float rulerY = (static_cast<float> (f.roll.toolbarHeight) + static_cast<float> (f.roll.gridTop)) * 0.5f;
    // Holds only if the grid begins below the toolbar, which proves that the ruler band has some
    // height to click in.
    ASSERT_LT (static_cast<float> (f.roll.toolbarHeight), rulerY);

    f.roll.timeRangeOn = true;
    f.roll.timeRangeStart = 2.0;
    f.roll.timeRangeEnd = 4.0;
    // On the grid the range stays: only the ruler band clears it.
    f.roll.onDoubleClick (PointerFixture::event (f.xAt (6.0), f.yAt (50), {}, 2));
    EXPECT_TRUE (f.roll.timeRangeOn);

    f.roll.onDoubleClick (PointerFixture::event (f.xAt (3.0), rulerY, {}, 2));
    EXPECT_FALSE (f.roll.timeRangeOn);
    EXPECT_EQ (f.roll.timeRangeStart, 0.0);
    EXPECT_EQ (f.roll.timeRangeEnd, 0.0);
    EXPECT_TRUE (f.stored (id).PP.empty()) << "no point was added through the ruler";
    EXPECT_EQ (f.store.getUndoDepth(), 0u);

    // Left of the grid (the keyboard's corner) it does nothing.
    f.roll.timeRangeOn = true;
    // The clear above left the start at 0, so setting the end to 1 makes a real range again that a
    // wrong clear would wipe.
    f.roll.timeRangeEnd = 1.0;
    f.roll.onDoubleClick (PointerFixture::event (static_cast<float> (f.roll.keyboardWidth) - 5.0f, rulerY, {}, 2));
    EXPECT_TRUE (f.roll.timeRangeOn);
}
