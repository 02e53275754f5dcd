/*
 * Plays pointer gestures on the roll and checks two results side by side: the notes in the store
 * and the MIDI messages caught by the fixture's sink. A press adds or grabs a note and may sound
 * it, drags move, copy or lengthen it, and the release silences the audition. The wire strings
 * list messages in the order they were sent, so tests clear the sink between steps to look at one
 * step alone. The last tests call the audition code directly or set its state by hand.
 */
#include "PointerTestSupport.h"

#include <cmath>

using namespace vt::test;

TEST (PencilTool, ClickOnEmptyGridAddsASnappedNoteAndSoundsIt)
{
    PointerFixture f;
    ASSERT_FLOAT_EQ (f.roll.getPixelsPerBeat(), 120.0f);
    // The new note takes its length from here, not from the grid.
    f.roll.lastNoteLength = 0.5;
    f.press (f.xAt (3.37), f.yAt (62));

    ASSERT_EQ (f.store.getNumNotes(), 1u);
    const auto n = f.store.getNotes().front();
    EXPECT_NEAR (n.start, 3.375, 1e-9);
    EXPECT_EQ (n.nn, 62);
    EXPECT_DOUBLE_EQ (n.len, 0.5);
    EXPECT_EQ (n.vel, 100);
    EXPECT_EQ (f.roll.activeNoteId, n.id);
    // Bend, pan, slide and pressure go out before the note-on, so the note starts with its
    // expression already in place. The audition sounds at velocity 80 although the stored note has
    // 100.
    EXPECT_EQ (f.wire(), (std::vector<juce::String> { "bend 8192", "cc 10", "cc 74", "pressure", "on 62 80" }));
    EXPECT_TRUE (f.allOnChannel16());

    f.sink.messages.clear();
    f.release (f.xAt (3.37), f.yAt (62));
    // The bend returns to its centre before the note-off. Controllers 120 and 123, all sound off
    // and all notes off, then silence whatever might still ring on the channel.
    EXPECT_EQ (f.wire(), (std::vector<juce::String> { "bend 8192", "off 62", "cc 120", "cc 123" }));
    EXPECT_DOUBLE_EQ (f.roll.lastNoteLength, 0.5) << "a click without a Shift drag keeps the length";

    f.store.undo();
    EXPECT_EQ (f.store.getNumNotes(), 0u) << "one undo removes the new note";
}

TEST (PencilTool, AltPlacesTheNoteUnsnapped)
{
    PointerFixture f;
    f.press (f.xAt (3.37), f.yAt (62), alt);
    ASSERT_EQ (f.store.getNumNotes(), 1u);
    // The tolerance is wider than for snapped notes because the beat has been through float pixels
    // and back.
    EXPECT_NEAR (f.store.getNotes().front().start, 3.37, 1e-4);
}

TEST (PencilTool, ClickWhereANoteSoundsAddsNothingAndKeepsTheRedoHistory)
{
    PointerFixture f;
    const int id = f.addNote (60, 2.0, 2.0);
    // Snapshot, move and undo leave one redo entry behind. A click that pushed a snapshot of its
    // own would change the undo depth and drop that entry.
    f.store.pushUndoSnapshot();
    f.store.moveNote (id, 60, 2.0);
    f.store.undo();
    f.roll.syncFromStore();
    ASSERT_TRUE (f.store.canRedo());
    const auto undoDepth = f.store.getUndoDepth();

    // A click that only selects the note: no undo step, the redo history stays.
    f.click (f.xAt (2.5), f.yAt (60));
    EXPECT_EQ (f.store.getNumNotes(), 1u);
    EXPECT_EQ (f.store.getUndoDepth(), undoDepth);
    EXPECT_TRUE (f.store.canRedo());
    EXPECT_EQ (f.roll.activeNoteId, id);
}

TEST (PencilTool, ShiftDragSetsTheLengthAndTheNextClickUsesIt)
{
    PointerFixture f;
    f.press (f.xAt (1.0), f.yAt (60));
    f.drag (f.xAt (2.6), f.yAt (60), shift); // 1.6 beats: quarters at 120 px per beat → 1.625
    f.release (f.xAt (2.6), f.yAt (60), shift);
    const auto first = f.store.getNotes().front();
    EXPECT_NEAR (first.len, 1.625, 1e-9);
    EXPECT_NEAR (f.roll.lastNoteLength, 1.625, 1e-9);

    // Beat 5 lies clear of the first note, which ends at 2.625, so this click adds a note instead
    // of grabbing one.
    f.click (f.xAt (5.0), f.yAt (65));
    ASSERT_EQ (f.store.getNumNotes(), 2u);
    EXPECT_NEAR (f.store.getNotes().back().len, 1.625, 1e-9);
}

TEST (PencilTool, DraggingANewNotePlacesItAndRetriggersOnlyOnANewRow)
{
    PointerFixture f;
    f.press (f.xAt (1.0), f.yAt (60));
    f.sink.messages.clear();
    f.drag (f.xAt (1.5), f.yAt (60));
    EXPECT_TRUE (f.wire().empty()) << "same row: no new note-on";
    f.drag (f.xAt (1.5), f.yAt (62));
    // A note being placed is struck again on its new row: the old pitch is released first, then
    // the expression is sent afresh ahead of the new note-on.
    EXPECT_EQ (f.wire(), (std::vector<juce::String> { "off 60", "bend 8192", "cc 10", "cc 74", "pressure", "on 62 80" }));
    const auto n = f.store.getNotes().front();
    EXPECT_EQ (n.nn, 62);
    EXPECT_NEAR (n.start, 1.5, 1e-9);
}

TEST (PencilTool, DraggingANoteBendsThePreviewInsteadOfRetriggering)
{
    PointerFixture f;
    const int id = f.addNote (60, 2.0, 1.0);
    f.press (f.xAt (2.5), f.yAt (60));
    EXPECT_EQ (f.wire().back(), "on 60 80");
    f.sink.messages.clear();
    const float r = f.roll.getRowHeight();
    f.drag (f.xAt (2.5), f.yAt (60) - 3.0f * r);
    EXPECT_EQ (f.stored (id).nn, 63);
    // The sounding key stays 60 and is bent up to the stored pitch 63. With a range of 48
    // semitones, 3 / 48 of 8192 is 512, and 8192 + 512 = 8704.
    EXPECT_EQ (f.wire(), (std::vector<juce::String> { "bend 8704" }));
    // A tenth of a row further still rounds to pitch 63, so the bend value is the same as before.
    f.drag (f.xAt (2.5), f.yAt (60) - 3.1f * r);
    EXPECT_EQ (f.wire().size(), 1u) << "an unchanged bend is not resent";
    f.release (f.xAt (2.5), f.yAt (60) - 3.0f * r);
    EXPECT_EQ (f.wire().back(), "cc 123");

    f.store.undo();
    EXPECT_EQ (f.stored (id).nn, 60) << "one undo puts the note back";
}

TEST (PencilTool, CtrlDragBendsTheCurveByTheFractionOfASemitone)
{
    PointerFixture f;
    const int id = f.addNote (60, 2.0, 1.0);
    const float r = f.roll.getRowHeight();
    f.press (f.xAt (2.5), f.yAt (60), ctrl);
    // The 2.3 rows split into two whole semitones for the note's pitch and 0.3 for its curve
    // points.
    f.drag (f.xAt (2.5), f.yAt (60) - 2.3f * r, ctrl);
    auto n = f.stored (id);
    EXPECT_EQ (n.nn, 62);
    ASSERT_FALSE (n.PP.empty());
    for (const auto& p : n.PP)
        EXPECT_NEAR (p.value, 0.3, 1e-4);
    f.drag (f.xAt (2.5), f.yAt (60) - 2.0f * r); // Ctrl let go: whole semitones again
    n = f.stored (id);
    for (const auto& p : n.PP)
        EXPECT_NEAR (p.value, 0.0, 1e-4);
}

TEST (PencilTool, ShiftDragCopiesTheNoteOnlyFromFivePixels)
{
    PointerFixture f;
    const int id = f.addNote (60, 2.0, 1.0);
    const auto undoDepth = f.store.getUndoDepth();
    f.press (f.xAt (2.5), f.yAt (60), shift);
    EXPECT_TRUE (f.wire().empty()) << "a Shift press does not audition";
    // Three pixels is below the distance that starts a copy. The next step, at two beats, is well
    // past it and places the copy at 2.0 + 2.0 = 4.0.
    f.drag (f.xAt (2.5) + 3.0f, f.yAt (60), shift);
    EXPECT_EQ (f.store.getNumNotes(), 1u);
    f.drag (f.xAt (4.5), f.yAt (60), shift);
    ASSERT_EQ (f.store.getNumNotes(), 2u);
    f.release (f.xAt (4.5), f.yAt (60), shift);
    EXPECT_DOUBLE_EQ (f.stored (id).start, 2.0) << "the source stays";
    EXPECT_DOUBLE_EQ (f.store.getNotes().back().start, 4.0);
    EXPECT_EQ (f.store.getUndoDepth(), undoDepth + 1);
    f.store.undo();
    EXPECT_EQ (f.store.getNumNotes(), 1u);
}

TEST (PencilTool, MovingSeveralSelectedNotesIsOneStoreChangePerStep)
{
    PointerFixture f;
    const int a = f.addNote (60, 1.0, 1.0);
    const int b = f.addNote (64, 3.0, 1.0);
    f.roll.selectedNoteIds = { a, b };
    f.press (f.xAt (1.5), f.yAt (60));
    EXPECT_TRUE (f.wire().empty()) << "no audition with two selected";
    const auto before = f.store.getChangeCounter();
    // One beat right and one row up from the grab point. Both notes take the same offset,
    // including the one that was not under the pointer.
    f.drag (f.xAt (2.5), f.yAt (60) - f.roll.getRowHeight());
    EXPECT_EQ (f.store.getChangeCounter(), before + 1);
    EXPECT_EQ (f.stored (a).nn, 61);
    EXPECT_DOUBLE_EQ (f.stored (a).start, 2.0);
    EXPECT_EQ (f.stored (b).nn, 65);
    EXPECT_DOUBLE_EQ (f.stored (b).start, 4.0);
}

TEST (PointerAudition, GrabbingAPointSoundsTheNoteWithItsExpressionThere)
{
    PointerFixture f;
    const int first = f.addNote (55, 0.0, 1.0);
    const int id = f.addNote (60, 2.0, 2.0);
    f.store.setPanCurve (id, { { 0.0, 0.0 }, { 1.0, 1.0 } });
    f.store.setSlideCurve (id, { { 0.0, 0.2 }, { 1.0, 0.2 } });
    f.store.setPressureCurve (id, { { 0.0, 1.0 }, { 1.0, 0.0 } });
    f.roll.syncFromStore();
    // Leaves another note sounding, so the next audition has to end it before it sends its own
    // messages.
    f.roll.auditionNoteAt (first, 0.0);
    f.sink.messages.clear();

    f.roll.auditionNoteAt (id, 0.5);
    EXPECT_EQ (f.wire(), (std::vector<juce::String> { "off 55", "bend 8192", "cc 10", "cc 74", "pressure", "on 60 80" }));
    ASSERT_EQ (f.sink.messages.size(), 6u);
    // Halfway through the note the pan curve gives 0.5, and 0.5 x 127 = 63.5 rounds to 64. The
    // pressure falls from 1 to 0 and meets the same value, while 0.2 x 127 = 25.4 gives 25 for the
    // slide.
    EXPECT_EQ (f.sink.messages[2].getControllerValue(), 64); // pan 0.5
    EXPECT_EQ (f.sink.messages[3].getControllerValue(), 25); // slide 0.2
    EXPECT_EQ (f.sink.messages[4].getChannelPressureValue(), 64);
    EXPECT_TRUE (f.allOnChannel16());
}

TEST (PointerAudition, ManualDefaultsSendCentredPanAndSlideAndFullPressure)
{
    PointerFixture f;
    f.roll.exprDefaultsManual = 1;
    // The first value is the pressure, although it is the last of the three to be sent; pan and
    // slide follow at their middle.
    f.roll.manualExprDefaults = { 1.0, 0.5, 0.5 };
    f.roll.sendExpressionPreview (16);
    ASSERT_EQ (f.sink.messages.size(), 3u);
    EXPECT_EQ (f.sink.messages[0].getControllerValue(), 64);
    EXPECT_EQ (f.sink.messages[1].getControllerValue(), 64);
    EXPECT_EQ (f.sink.messages[2].getChannelPressureValue(), 127);
}

TEST (PointerAudition, AKeyboardPreviewIsEndedByTheRelease)
{
    PointerFixture f;
    // Set by hand in place of a press on the keyboard. The release has to end this pitch without a
    // note being grabbed, and -1 then marks that no preview is sounding.
    f.roll.keyboardPreviewPitch = 48;
    f.release (500.0f, 300.0f);
    EXPECT_EQ (f.wire(), (std::vector<juce::String> { "off 48", "cc 120", "cc 123" }));
    EXPECT_EQ (f.roll.keyboardPreviewPitch, -1);
}
