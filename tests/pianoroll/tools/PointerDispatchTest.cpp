/*
 * Tests which part of the roll takes a press, a hover, a wheel step or a double click. Panels and
 * overlays come before the grid, and a press first clears whatever an earlier gesture left behind.
 * The tests set the roll's state fields directly, send one or more events and then check those
 * fields, the note count in the store or the messages in the sink. Further cases cover hover
 * texts, zoom limits and the release messages of an auditioned note.
 */
#include "PointerTestSupport.h"

#include "pianoroll/tools/HoverTexts.h"
#include "pianoroll/tools/WheelZoom.h"

using namespace vt::test;

TEST (PointerDispatch, APressWithAStaleMoveClearsEveryDragState)
{
    PointerFixture f;
    // Sets by hand what a gesture whose release was lost would leave behind. The press lands where
    // it starts nothing new, so the fields can be checked as reset.
    f.roll.isMovingNote = true;
    f.roll.moveNoteId = 42;
    f.roll.marqueeActive = true;
    f.roll.resizeNoteId = 7;
    f.press (5.0f, f.yAt (60)); // on the keyboard strip: no gesture of its own
    EXPECT_FALSE (f.roll.isMovingNote);
    EXPECT_EQ (f.roll.moveNoteId, -1);
    EXPECT_FALSE (f.roll.marqueeActive);
    EXPECT_EQ (f.roll.resizeNoteId, -1);
}

TEST (PointerDispatch, UserPreferencesOpenAPressOutsideOnlyClosesIt)
{
    PointerFixture f;
    f.roll.preferencesPanelOpen = true;
    f.press (f.xAt (0.5), 600.0f);
    EXPECT_FALSE (f.roll.preferencesPanelOpen);
    EXPECT_EQ (f.store.getNumNotes(), 0u);
    f.roll.preferencesPanelOpen = true;
    f.press (500.0f, 325.0f); // inside
    EXPECT_TRUE (f.roll.preferencesPanelOpen);
}

// Panels whose faces are not drawn yet must not leave the roll deaf: the first press closes
// the panel (and changes nothing under it), the next one reaches the grid again.
TEST (PointerDispatch, AnUndrawnPanelClosesOnThePressItTakes)
{
    // Pointers to members let one loop open and check each panel's flag; the name identifies the
    // panel in a failure message.
    const std::vector<std::pair<const char*, bool PianoRollEditor::*>> panels {
        { "camera", &PianoRollEditor::cameraPanelOpen },
        { "tuning snap", &PianoRollEditor::tuningSnapPanelOpen },
        { "MPE defaults", &PianoRollEditor::mpeDefaultsPanelOpen },
        { "MPE recording", &PianoRollEditor::mpeRecordingPanelOpen },
        { "save pattern", &PianoRollEditor::savePatternPanelOpen },
        { "export", &PianoRollEditor::exportPanelOpen },
        { "playback settings", &PianoRollEditor::playbackSettingsPanelOpen },
    };
    for (const auto& [name, flag] : panels)
    {
        // A fresh roll for each panel, so the note drawn by the second click cannot affect the
        // next count.
        PointerFixture f;
        f.roll.*flag = true;
        f.click (f.xAt (1.0), f.yAt (60));
        EXPECT_FALSE (f.roll.*flag) << name;
        EXPECT_EQ (f.store.getNumNotes(), 0u) << name << ": the closing press draws nothing";
        f.click (f.xAt (1.0), f.yAt (60));
        EXPECT_EQ (f.store.getNumNotes(), 1u) << name << ": the next press reaches the grid";
    }
}

TEST (PointerDispatch, TheSecondPressOfADoubleClickChangesNothing)
{
    PointerFixture f;
    // The click count of 2 marks this as the second press. Placing a note here would add one under
    // the pointer on every double click.
    f.roll.onPress (PointerFixture::event (f.xAt (1.0), f.yAt (60), {}, 2));
    EXPECT_EQ (f.store.getNumNotes(), 0u);
    EXPECT_TRUE (f.sink.messages.empty());
}

TEST (PointerDispatch, ToolButtonsChooseTheTool)
{
    PointerFixture f;
    // x0 works out to 712. Two button steps of 41 px and 10 px more put the press at 804, inside
    // the third button.
    const float x0 = 1000.0f - 6.0f - 7.0f * 36.0f - 30.0f;
    f.press (x0 + 2.0f * 41.0f + 10.0f, static_cast<float> (f.roll.toolbarHeight) * 0.5f);
    EXPECT_EQ (f.roll.currentTool, RollTool::select);
}

TEST (PointerDispatch, EveryAuditionReleaseEndsWithNoteOffAndBothResets)
{
    PointerFixture f;
    f.sink.refuseAll = true; // a full queue: releases wait and arrive in order
    f.click (f.xAt (1.0), f.yAt (60));
    f.sink.refuseAll = false;
    f.roll.getPreviewOutbox().flush();
    const auto wire = f.wire();
    // Guards the end() - 4 below. Just the last four messages are compared, since the note-on and
    // anything else sent earlier come before them.
    ASSERT_GE (wire.size(), 4u);
    EXPECT_EQ (std::vector<juce::String> (wire.end() - 4, wire.end()),
               (std::vector<juce::String> { "bend 8192", "off 60", "cc 120", "cc 123" }));
    EXPECT_FALSE (f.roll.getPreviewOutbox().hasPending());
}

TEST (HoverFeedback, TextsSayWhatAClickWouldDo)
{
    PointerFixture f;
    // The first two notes touch at beat 2, so one pixel decides between the first note's end and
    // the second note's start. The third stands alone and has both edges free.
    f.addNote (60, 1.0, 1.0);
    f.addNote (60, 2.0, 1.0);
    f.addNote (64, 4.0, 1.0);
    struct Case { float x, y; const char* text; };
    const Case cases[] {
        { f.xAt (2.0) - 1.0f, f.yAt (60), "Drag: Extend/shorten end  |  Alt+Drag: Unsnapped" },
        { f.xAt (2.0) + 1.0f, f.yAt (60), "Drag: Trim start  |  Alt+Drag: Unsnapped" },
        { f.xAt (4.0) + 1.0f, f.yAt (64), "Drag: Trim start  |  Alt+Drag: Unsnapped" },
        { f.xAt (5.0) - 1.0f, f.yAt (64), "Drag: Extend/shorten end  |  Alt+Drag: Unsnapped" },
        { f.xAt (4.5), f.yAt (64), "(V) Pencil  |  Note: Drag to move  |  Shift+Drag: Duplicate  |  DblClick: Add pitch point" },
        { f.xAt (6.5), f.yAt (64), "(V) Pencil  |  Click: Place note  |  DblClick note: Add pitch point" },
    };
    for (const auto& c : cases)
    {
        f.roll.onMove (PointerFixture::hover (c.x, c.y));
        EXPECT_EQ (f.roll.hoverHintText, juce::String (c.text)) << c.x;
    }
}

TEST (HoverFeedback, ActionButtonsNeedASelection)
{
    EXPECT_EQ (vt::roll::actionButtonHoverText (0, true), "Ramp  |  Apply a pitch ramp to selected notes  |  (Select notes first)");
    EXPECT_EQ (vt::roll::actionButtonHoverText (6, false), "Arpeggiate  |  Generate arpeggiation from selected notes");
    EXPECT_TRUE (vt::roll::actionButtonHoverText (7, true).isEmpty());
}

TEST (WheelZoom, ZoomStaysInRangeAndKeepsTheBeatUnderThePointer)
{
    PointerFixture f;
    f.roll.zoomX = 2.0f;
    const float x = 520.0f;
    const double beat = f.roll.xToBeat (x);
    // A wheel step of 1 scales by 1.3, so 2.0 becomes 2.6; half a step scales by 1.15. The beat
    // under x must stay put, within float rounding.
    f.roll.applyWheel (PointerFixture::hover (x, 300.0f, ctrl), 0.0f, 1.0f);
    EXPECT_FLOAT_EQ (f.roll.zoomX, 2.6f);
    EXPECT_NEAR (f.roll.xToBeat (x), beat, 1e-3);
    f.roll.applyWheel (PointerFixture::hover (x, 300.0f, ctrl), -0.5f, 0.0f); // dy 0: zooms by -dx
    EXPECT_FLOAT_EQ (f.roll.zoomX, 2.6f * 1.15f);
    // Far more steps than needed, so the zoom ends exactly on its limit: 128 horizontally here,
    // 0.5 vertically with Alt below.
    for (int i = 0; i < 60; ++i)
        f.roll.applyWheel (PointerFixture::hover (x, 300.0f, ctrl), 0.0f, 3.0f);
    EXPECT_FLOAT_EQ (f.roll.zoomX, 128.0f);
    for (int i = 0; i < 60; ++i)
        f.roll.applyWheel (PointerFixture::hover (x, 300.0f, alt), 0.0f, -3.0f);
    EXPECT_FLOAT_EQ (f.roll.zoomY, 0.5f);
    f.roll.applyPinch (PointerFixture::hover (x, 300.0f), 1000.0f);
    EXPECT_FLOAT_EQ (f.roll.zoomX, 128.0f);
    EXPECT_FLOAT_EQ (f.roll.zoomY, 8.0f);
    // A scale of 0 has to be ignored. Multiplying by it and clamping would throw the zoom to its
    // minimum.
    f.roll.applyPinch (PointerFixture::hover (x, 300.0f), 0.0f);
    EXPECT_FLOAT_EQ (f.roll.zoomY, 8.0f) << "a degenerate pinch changes nothing";
}

TEST (DoubleClick, BesideTheActiveNoteAddsAPointAndOnAPointRemovesIt)
{
    PointerFixture f;
    const int id = f.addNote (60, 1.0, 2.0);
    f.roll.activeNoteId = id;
    f.roll.selectedNoteIds = { id };
    f.roll.onDoubleClick (PointerFixture::event (f.xAt (2.0), f.yAt (60) + 14.0f, {}, 2)); // 3 px below the row
    auto n = f.stored (id);
    ASSERT_EQ (n.PP.size(), 3u) << "the curve's ends and the new point";
    EXPECT_DOUBLE_EQ (n.PP[1].t, 0.5);

    // The new point goes in at index 2 and moves the end point to index 3.
    f.store.insertPitchPoint (id, 0.75, 0.0);
    f.roll.syncFromStore();
    // Removing point 1 must drop it from the selection and shift the rest down: 2 becomes 1 and 3
    // becomes 2. Left unshifted, the selection would name an index past the end.
    f.roll.selectedPoints = { { id, 1 }, { id, 2 }, { id, 3 } };
    f.roll.onDoubleClick (PointerFixture::event (f.xAt (2.0), f.yAt (60), {}, 2));
    n = f.stored (id);
    ASSERT_EQ (n.PP.size(), 3u);
    EXPECT_DOUBLE_EQ (n.PP[1].t, 0.75);
    EXPECT_EQ (f.roll.selectedPoints, (std::set<std::pair<int, int>> { { id, 1 }, { id, 2 } }));
}

TEST (PointerDispatch, TheWheelScrollsAnOpenOverlayBeforeTheRoll)
{
    PointerFixture f;
    const juce::Point<float> p { 500.0f, 300.0f };
    const auto wheel = [&] (float dy) { f.roll.applyWheel (PointerFixture::hover (p.x, p.y), 0.0f, dy); };

    f.roll.shortcutOverlayOpen = true;
    const float scrollY = f.roll.scrollY;
    wheel (0.5f);
    EXPECT_EQ (f.roll.shortcutScroll, 0.0f) << "never below 0";
    wheel (-1.0f);
    EXPECT_FLOAT_EQ (f.roll.shortcutScroll, 80.0f);
    EXPECT_EQ (f.roll.scrollY, scrollY) << "the roll stays put";
    f.roll.shortcutOverlayOpen = false;

    f.roll.noteDesignPanelOpen = true;
    f.roll.noteDesignPanelBounds = { 400.0f, 200.0f, 200.0f, 200.0f };
    // Half a step scrolls this panel by 30, against 80 for a full step in the shortcut overlay.
    wheel (-0.5f);
    EXPECT_FLOAT_EQ (f.roll.noteDesignScroll, 30.0f);
    // Beside the card, on the grid, the roll scrolls.
    const auto card = f.roll.paintedCardFit (RollLayer::noteDesignPanel)->shown.toFloat();
    const juce::Point<float> beside { f.roll.getGridBounds().getX() + 10.0f, card.getCentreY() };
    ASSERT_FALSE (card.contains (beside));
    f.roll.applyWheel (PointerFixture::hover (beside.x, beside.y), 0.0f, -0.5f);
    EXPECT_FLOAT_EQ (f.roll.noteDesignScroll, 30.0f) << "outside the panel the roll scrolls";
    EXPECT_NE (f.roll.scrollY, scrollY);
    f.roll.noteDesignPanelOpen = false;

    f.roll.selectTool (RollTool::perform);
    f.roll.performRecording = true;
    f.roll.performTarget = 2;
    f.roll.performValue = 0.9;
    // One step changes the value by 0.15: 0.9 would become 1.05 and stops at 1.0, and two steps
    // back give 0.7.
    wheel (1.0f);
    EXPECT_DOUBLE_EQ (f.roll.performValue, 1.0);
    wheel (-2.0f);
    EXPECT_NEAR (f.roll.performValue, 0.7, 1e-6);
    f.roll.performRecording = false;
}
