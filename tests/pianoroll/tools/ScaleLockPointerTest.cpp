#include "pianoroll/tools/PointerTestSupport.h"

#include <gtest/gtest.h>

using vt::test::PointerFixture;

// With the scale lock on, pitches entered with the pointer land in the scale; with the
// highlight off the lock does nothing.

namespace
{
struct LockFixture : PointerFixture
{
    LockFixture (bool highlight = true)
    {
        roll.setScaleHighlight (highlight, 0, 0); // C major
        roll.scaleLock = true;
        roll.selectTool (RollTool::pencil);
    }

    /** The pitches of the store's notes, lowest first. */
    std::vector<int> pitches() const
    {
        std::vector<int> out;
        for (const auto& n : store.getNotes())
            out.push_back (n.nn);
        std::sort (out.begin(), out.end());
        return out;
    }
};
} // namespace

TEST (ScaleLockPointer, ThePencilDrawsAndMovesIntoTheScaleOnlyWhileTheHighlightIsOn)
{
    for (const bool highlight : { true, false })
    {
        SCOPED_TRACE (highlight ? "highlight on" : "highlight off");
        LockFixture f (highlight);
        const std::pair<int, int> draws[] = { { 61, 60 }, { 66, 67 }, { 68, 67 }, { 64, 64 } };
        double beat = 0.5;
        for (const auto& [row, landed] : draws)
        {
            f.click (f.xAt (beat), f.yAt (row));
            beat += 1.5;
            f.roll.syncFromStore();
            const auto& notes = f.store.getNotes();
            ASSERT_FALSE (notes.empty());
            int newest = notes.front().id;
            int pitch = notes.front().nn;
            for (const auto& n : notes)
                if (n.id >= newest)
                    newest = n.id, pitch = n.nn;
            EXPECT_EQ (pitch, highlight ? landed : row) << "drawn on row " << row;
        }
    }

    // Dragging a note of the scale onto F# puts it on G.
    LockFixture f;
    const int id = f.addNote (64, 1.0, 1.0);
    f.press (f.xAt (1.4), f.yAt (64));
    f.drag (f.xAt (1.4), f.yAt (66));
    f.release (f.xAt (1.4), f.yAt (66));
    EXPECT_EQ (f.stored (id).nn, 67);
}

TEST (ScaleLockPointer, TheStampsChordTonesLandInTheScale)
{
    LockFixture f;
    f.roll.selectTool (RollTool::stamp);
    f.click (f.xAt (1.0), f.yAt (61));
    ASSERT_FALSE (f.store.getNotes().empty());
    for (const int p : f.pitches())
        EXPECT_TRUE (f.roll.isPitchInScale (p)) << p;
}
