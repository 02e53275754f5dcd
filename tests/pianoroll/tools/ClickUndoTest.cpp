/*
 * Runs a table of presses, each of which starts some drag on a pitch curve, through two tests: one
 * releases at once, the other drags first. For each case a new ClickFixture builds two curved
 * notes and a pending redo, pressCase() picks the tool, lets the case set its selection and point,
 * and sends the press, and the case's predicate confirms which gesture began. The tests then
 * compare undo depth, redo and notes with what they were before the press.
 */
#include "CurveTestSupport.h"

#include <functional>

using namespace vt::test;

// A press that can start a curve drag, released where it began, changes nothing: it must push
// no undo step and keep the redo history. The same press dragged pushes exactly one step,
// and undoing it gives back the sketch as it was.

namespace
{
const juce::ModifierKeys middleButton { juce::ModifierKeys::middleButtonModifier };

struct ClickCase
{
    const char* name;
    RollTool tool;
    /** Prepares the selection and returns where to press (and which buttons and keys). */
    std::function<std::pair<juce::Point<float>, juce::ModifierKeys> (CurveFixture&, int plain, int shaped)> setUp;
    /** The gesture the press began. */
    std::function<bool (const PianoRollEditor&)> started;
};

// These read the roll's own gesture flags. Pulling a new handle out of a point counts as a handle
// drag, and dragging a group of selected points counts as a point drag.
bool pointDrag (const PianoRollEditor& r) { return r.draggingPitchPoint; }
bool handleDrag (const PianoRollEditor& r) { return r.draggingBezierHandle; }
bool bend (const PianoRollEditor& r) { return r.bendingSegment; }
bool box (const PianoRollEditor& r) { return r.pointBoxDragging; }

/** The out handle of point 1 of the shaped note. */
juce::Point<float> outHandle (CurveFixture& f, int shaped)
{
    const auto p = f.pointAt (shaped, 1);
    // Follows the out handle that ClickFixture sets, (0.1, -1.0): a tenth of the 4-beat note to
    // the right, and one semitone down, which is one row further down the screen. Change the two
    // together, or the press misses the handle.
    return { p.x + 0.1f * 4.0f * f.roll.getPixelsPerBeat(), p.y + f.roll.getRowHeight() };
}

/** Halfway along the first segment of the plain note (from (0, 0) to (0.5, 2)). */
juce::Point<float> onFirstSegment (CurveFixture& f, int plain)
{
    // The midpoint is (0.25, 1): beat 1 of the 4-beat note, one semitone above its row and well
    // away from both points.
    return (f.pointAt (plain, 0) + f.pointAt (plain, 1)) * 0.5f;
}

std::vector<ClickCase> clickCases()
{
    using P = std::pair<juce::Point<float>, juce::ModifierKeys>;
    // The set-up functions run only when a case is pressed, against that run's own fixture, so the
    // points follow its current scroll and zoom.
    return {
        { "Pencil on a point", RollTool::pencil, [] (CurveFixture& f, int plain, int) { return P { f.pointAt (plain, 1), {} }; }, pointDrag },
        { "Pencil on the automatic end point", RollTool::pencil,
          [] (CurveFixture& f, int plain, int) { return P { f.pointAt (plain, 2), {} }; }, pointDrag },
        { "Pencil on a handle", RollTool::pencil, [] (CurveFixture& f, int, int shaped) { return P { outHandle (f, shaped), {} }; }, handleDrag },
        { "Pencil with Alt on a handle", RollTool::pencil,
          [] (CurveFixture& f, int, int shaped) { return P { outHandle (f, shaped), alt }; }, handleDrag },
        { "Pencil with Alt on a point (pull)", RollTool::pencil,
          [] (CurveFixture& f, int plain, int) { return P { f.pointAt (plain, 1), alt }; }, handleDrag },
        { "Pencil with Alt on a segment (bend)", RollTool::pencil,
          [] (CurveFixture& f, int plain, int) { return P { onFirstSegment (f, plain), alt }; }, bend },
        { "Pencil on a segment whose ends are selected (group)", RollTool::pencil,
          [] (CurveFixture& f, int plain, int) {
              // With both ends selected, a plain press on the segment moves the two points
              // together; the same spot with Alt bends the segment instead.
              f.roll.selectedPoints = { { plain, 0 }, { plain, 1 } };
              return P { onFirstSegment (f, plain), {} };
          },
          pointDrag },
        { "Middle button on a point (pull)", RollTool::pencil,
          [] (CurveFixture& f, int plain, int) { return P { f.pointAt (plain, 1), middleButton }; }, handleDrag },
        { "Middle button on a segment (bend)", RollTool::pencil,
          [] (CurveFixture& f, int plain, int) { return P { onFirstSegment (f, plain), middleButton }; }, bend },
        { "Point tool on a point", RollTool::point, [] (CurveFixture& f, int plain, int) { return P { f.pointAt (plain, 1), {} }; }, pointDrag },
        { "Point tool on a point of the selection", RollTool::point,
          [] (CurveFixture& f, int plain, int shaped) {
              // The selection reaches over both notes, so the drag that follows edits two curves
              // and must still make one undo step.
              f.roll.selectedPoints = { { plain, 1 }, { shaped, 1 } };
              return P { f.pointAt (plain, 1), {} };
          },
          pointDrag },
        { "Point tool on a handle", RollTool::point, [] (CurveFixture& f, int, int shaped) { return P { outHandle (f, shaped), {} }; }, handleDrag },
        { "Point tool with Alt on a point (pull)", RollTool::point,
          [] (CurveFixture& f, int plain, int) { return P { f.pointAt (plain, 1), alt }; }, handleDrag },
        { "Point tool with Alt on a segment (bend)", RollTool::point,
          [] (CurveFixture& f, int plain, int) { return P { onFirstSegment (f, plain), alt }; }, bend },
        { "Point tool with Shift on the body of a note that owns selected points", RollTool::point,
          [] (CurveFixture& f, int plain, int) {
              // On the curve between two points: a body press (Shift keeps it off the segment).
              f.roll.selectedPoints = { { plain, 2 } };
              // The plain note's curve lies flat at +2 from beat 2 to beat 4, so beat 3, two rows
              // above pitch 60, is on the curve and midway between its points.
              return P { juce::Point<float> { f.xAt (3.0), f.yAt (60) - 2.0f * f.roll.getRowHeight() }, shift };
          },
          pointDrag },
        { "Point tool on the selection box's centre", RollTool::point,
          [] (CurveFixture& f, int plain, int shaped) {
              // These points span beats 0 to 4 and pitches 60 to 66, so the centre is beat 2 at
              // pitch 63. That is one row from the nearest selected point, the plain note's at 62,
              // so the press takes hold of the box and not of a point.
              f.roll.selectedPoints = { { plain, 0 }, { plain, 1 }, { plain, 2 }, { shaped, 1 } };
              const auto b = f.roll.getSelectedPointsBounds();
              const float x = f.roll.beatToX ((b.minBeat + b.maxBeat) * 0.5);
              const float y = f.roll.getGeometry().continuousPitchToY ((b.minPitch + b.maxPitch) * 0.5);
              return P { juce::Point<float> { x, y }, {} };
          },
          box },
    };
}

struct ClickFixture : CurveFixture
{
    ClickFixture()
    {
        roll.pitchSnapOn = false;
        // The plain note ends on an automatic point; the shaped one has handles on point 1.
        PitchPoint end (1.0, 2.0);
        end.org = true;
        plain = curvedNote (60, 0.0, 4.0, { { 0.0, 0.0 }, { 0.5, 2.0 }, end });
        shaped = curvedNote (66, 0.0, 4.0, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
        // The offsets are relative to the point, in fractions of the note's length and in
        // semitones: first the handle before it, then the one after it.
        store.setPitchPointHandles (shaped, 1, -0.1, 1.0, 0.1, -1.0);
        // An edit that was undone: its redo must survive a click.
        store.pushUndoSnapshot();
        store.addNote (48, 6.0, 1.0);
        // Takes the extra note away again but leaves it waiting in the redo history.
        store.undo();
        roll.syncFromStore();
        // Taken after the undo, so it lacks the extra note; a redo must therefore give one note
        // more than this.
        before = store.getNotes();
    }

    /** Sends a press (with the case's buttons) and returns whether the case's gesture began. */
    void pressCase (const ClickCase& c, juce::Point<float>& at, juce::ModifierKeys& mods)
    {
        roll.selectTool (c.tool);
        // The plain note is made active in every case, including those that press a handle of the
        // shaped note.
        roll.activeNoteId = plain;
        // Called last before the press, so the selection it makes and the positions it measures
        // are the ones the press meets.
        std::tie (at, mods) = c.setUp (*this, plain, shaped);
        // A case names its keys, and a button only when that is the middle one; any other press
        // gets the left button added here. The result goes back through mods, so the drag and
        // release carry the same buttons as the press.
        const auto buttons = mods.isMiddleButtonDown() ? mods : mods.withFlags (mods.getRawFlags() | juce::ModifierKeys::leftButtonModifier);
        roll.onPress ({ at, buttons, 1 });
        mods = buttons;
    }

    int plain = -1, shaped = -1;
    std::vector<NoteData> before;
};
} // namespace

TEST (ClickUndo, APressReleasedWithoutMovingPushesNothingAndKeepsRedo)
{
    for (const auto& c : clickCases())
    {
        SCOPED_TRACE (c.name);
        ClickFixture f;
        const auto depth = f.store.getUndoDepth();
        ASSERT_TRUE (f.store.canRedo());
        juce::Point<float> at;
        juce::ModifierKeys mods;
        f.pressCase (c, at, mods);
        // Without this check, a press that missed its target would also change nothing and the
        // case would pass for the wrong reason.
        ASSERT_TRUE (c.started (f.roll)) << "the press begins the gesture this case is about";
        f.roll.onRelease ({ at, mods, 1 });

        EXPECT_EQ (f.store.getUndoDepth(), depth);
        EXPECT_EQ (f.store.getNotes(), f.before) << "nothing of the sketch changed, automatic points included";
        // Checked before the redo below, which is run last because it changes the notes that were
        // just compared.
        ASSERT_TRUE (f.store.canRedo());
        f.store.redo();
        EXPECT_EQ (f.store.getNumNotes(), f.before.size() + 1) << "Redo still brings back the undone note";
    }
}

TEST (ClickUndo, TheSamePressDraggedPushesOneStepThatUndoesExactly)
{
    for (const auto& c : clickCases())
    {
        SCOPED_TRACE (c.name);
        ClickFixture f;
        const auto depth = f.store.getUndoDepth();
        juce::Point<float> at;
        juce::ModifierKeys mods;
        f.pressCase (c, at, mods);
        ASSERT_TRUE (c.started (f.roll));
        // Moves in three steps to (30, -36), right and up, so a snapshot pushed on every move
        // would show as a depth of more than one. The release lands on the last of these points
        // and adds no movement of its own.
        for (int step = 1; step <= 3; ++step)
            f.roll.onDrag ({ at + juce::Point<float> (10.0f * static_cast<float> (step), -12.0f * static_cast<float> (step)), mods, 1 });
        f.roll.onRelease ({ at + juce::Point<float> (30.0f, -36.0f), mods, 1 });

        // Must come before the undo: if the drag had edited nothing, the final comparison would
        // hold without proving anything.
        EXPECT_NE (f.store.getNotes(), f.before) << "the drag edited the curve";
        EXPECT_EQ (f.store.getUndoDepth(), depth + 1) << "one step for the whole gesture";
        // A real edit drops the redo that the fixture left waiting, where a mere click keeps it.
        EXPECT_FALSE (f.store.canRedo());
        f.store.undo();
        EXPECT_EQ (f.store.getNotes(), f.before);
    }
}
