/*
 * Tests two cards that open inside the roll: the scale highlight settings and the name and colour
 * settings of one pitch row. Presses go to the roll or straight to a card's pressAt, aimed at
 * bounds the card sets when painted, so a card is painted after it opens or changes size and
 * before it is pressed. Choices reach the roll at once, but closing is posted: the card's pointer
 * stays set until the message loop runs, and tests pump the loop before they expect it to be null.
 * Opening a card again replaces the one already there.
 */
#include "core/VeltrancioAudioProcessor.h"
#include "services/Fonts.h"
#include "pianoroll/panels/scales/CustomNoteSettingsDialog.h"
#include "pianoroll/panels/scales/ScaleHighlightDialog.h"
#include "pianoroll/tools/ChromePressTestSupport.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

using vt::test::ChromeFixture;

namespace
{
const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

constexpr vt::test::PumpUntil pumpUntil { 20000 };

/** A mouse event at p on the card, with the left button held or none. */
juce::MouseEvent mouseAt (juce::Component& c, float x, float y, bool pressed = true)
{
    // The card is passed as both the event's component and its originator, so p is read in the
    // card's own coordinates.
    const auto now = juce::Time::getCurrentTime();
    const juce::ModifierKeys mods (pressed ? juce::ModifierKeys::leftButtonModifier : 0);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods, juce::MouseInputSource::defaultPressure,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, { x, y }, now, 1, false);
}

// The helpers from dialog() on need an open card, and press() also needs it painted since its last
// change of size, or the bounds passed in are out of date.
struct RowDialogFixture : ChromeFixture
{
    explicit RowDialogFixture (int width = 1400) : ChromeFixture (width, 800) {}
    void rightPressRow (int pitch) { roll.onPress ({ { 10.0f, yAt (pitch) }, rightButton, 1 }); }
    CustomNoteSettingsDialog& dialog() { return *roll.noteSettingsDialog; }
    void press (juce::Rectangle<float> r) { dialog().pressAt (r.getCentre()); }
    void paintDialog() { vt::test::paintToImage (dialog(), dialog().getWidth(), dialog().getHeight()); }
    // The strip width expected for a row name: the text's width cut to whole pixels, plus 10 px.
    // Callers apply the 40-px minimum themselves where the name may be short.
    int semiBold10Width (const juce::String& s) const
    {
        return static_cast<int> (vt::fonts::make (vt::fonts::Weight::semiBold, 10.0f).getStringWidthFloat (s)) + 10;
    }
};
} // namespace

TEST (ScaleHighlightDialog, OpensFromTheScaleButtonReplacesItselfAndClosesAfterDone)
{
    ChromeFixture f;
    // Counted before a card opens, so that a replaced card left behind as a child would show up as
    // one too many.
    const int children = f.roll.getNumChildComponents();
    f.pressAt (f.roll.scaleButtonBounds);
    ASSERT_NE (f.roll.scaleDialog, nullptr);
    EXPECT_EQ (f.menusShown, 0) << "a card inside the roll, no popup";
    EXPECT_EQ (f.roll.scaleDialog->getParentComponent(), &f.roll);
    EXPECT_EQ (f.roll.scaleDialog->getBounds(), juce::Rectangle<int> (1000, 320, 380, 410));
    const int firstSerial = f.roll.scaleDialogSerial;
    f.pressAt (f.roll.scaleButtonBounds);
    ASSERT_NE (f.roll.scaleDialog, nullptr);
    EXPECT_EQ (f.roll.scaleDialogSerial, firstSerial + 1) << "a new card in its place";
    EXPECT_EQ (f.roll.getNumChildComponents(), children + 1);

    auto& d = *f.roll.scaleDialog;
    vt::test::paintToImage (d, d.getWidth(), d.getHeight());
    // The press runs inside the card's own method, so the card has to outlive it; it goes when the
    // posted close is delivered.
    d.pressAt (d.doneBounds.getCentre());
    EXPECT_NE (f.roll.scaleDialog, nullptr) << "still there until the posted close runs";
    EXPECT_TRUE (pumpUntil ([&f] { return f.roll.scaleDialog == nullptr; }));
    EXPECT_EQ (f.roll.getNumChildComponents(), children);

    // The close glyph does the same; a close posted for a card since replaced leaves the new one.
    f.roll.showScaleHighlightDialog();
    f.roll.scaleDialog->pressAt (f.roll.scaleDialog->closeBounds.getCentre());
    f.roll.showScaleHighlightDialog();
    // There is no change to wait for here, so the loop simply runs for 20 ms to let the first
    // card's close arrive.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_NE (f.roll.scaleDialog, nullptr);
}

TEST (ScaleHighlightDialog, EscapeAndPressesElsewhereInTheRollLeaveItOpen)
{
    RowDialogFixture f;
    f.roll.selectTool (RollTool::pencil);
    f.roll.showScaleHighlightDialog();
    // The address is kept so that the check at the end tells the same card from a new one opened
    // in its place.
    auto* const card = f.roll.scaleDialog.get();
    f.roll.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    f.click (f.xAt (1.0), f.yAt (60)); // the pencil draws under the card's side
    f.rightPressRow (62);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (f.roll.scaleDialog.get(), card);
    EXPECT_EQ (f.store.getNumNotes(), 1u) << "the roll keeps working beside the card";
    EXPECT_NE (f.roll.noteSettingsDialog, nullptr) << "other cards open beside it";
}

TEST (ScaleHighlightDialog, SmallRollPlacesItAtTheMinimumCornerBelowTheToolbar)
{
    ChromeFixture f (400, 500);
    f.roll.showScaleHighlightDialog();
    // The card keeps its full 380 by 410 even in a 400 by 500 roll; it is placed to fit, not
    // shrunk.
    EXPECT_EQ (f.roll.scaleDialog->getBounds(), juce::Rectangle<int> (10, f.roll.toolbarHeight, 380, 410));
}

TEST (ScaleHighlightDialog, SwitchesFlipOnTheirSwitchSideAndEveryChangeReachesTheRoll)
{
    ChromeFixture f;
    // A root other than the one pressed below, so that a press wrongly taken by a hidden button
    // would show.
    f.roll.scaleRoot = 5;
    f.roll.showScaleHighlightDialog();
    auto& d = *f.roll.scaleDialog;
    vt::test::paintToImage (d, d.getWidth(), d.getHeight());

    // Highlight off: where the hidden controls would be, nothing happens.
    d.pressAt (d.rootButton (2).getCentre());
    d.pressAt ({ 150.0f, d.lockRowBounds.getCentreY() });
    EXPECT_EQ (f.roll.scaleRoot, 5);
    EXPECT_FALSE (f.roll.scaleLock);

    // A press at x = 100 leaves the switch as it was, while the presses at 130 further down do
    // flip theirs, so the switch side begins between the two.
    d.pressAt ({ 100.0f, d.enableRowBounds.getCentreY() }); // the label half
    EXPECT_FALSE (f.roll.scaleHighlightOn);
    d.pressAt ({ d.enableRowBounds.getRight() - 1.0f, d.enableRowBounds.getCentreY() });
    EXPECT_TRUE (f.roll.scaleHighlightOn) << "the switch side reaches the row's right end";

    // D Dorian with lock and predictor.
    d.pressAt (d.rootButton (2).getCentre());
    d.pressAt (d.scaleButton (2).getCentre());
    d.pressAt ({ 130.0f, d.predictorRowBounds.getCentreY() });
    d.pressAt ({ 130.0f, d.lockRowBounds.getCentreY() });
    EXPECT_EQ (f.roll.scaleRoot, 2);
    EXPECT_EQ (f.roll.scaleIndex, 2);
    EXPECT_TRUE (f.roll.scalePredictor);
    EXPECT_TRUE (f.roll.scaleLock);
    // 66 is one semitone from both 65 and 67, and both are in the scale, so distance alone cannot
    // decide. Counted from D, 65 is 3 semitones up and 67 is 5; the tie goes to 65.
    EXPECT_EQ (f.roll.snapPitchToScale (66), 65) << "F# is not in D Dorian: its minor third beats the fourth";

    // Switching the highlight off keeps the rest and stops the lock.
    d.pressAt ({ 130.0f, d.enableRowBounds.getCentreY() });
    EXPECT_FALSE (f.roll.scaleHighlightOn);
    EXPECT_TRUE (f.roll.scaleLock);
    // Snapping needs the highlight and the lock together: the lock is still set here, yet 66 comes
    // back unchanged.
    EXPECT_EQ (f.roll.snapPitchToScale (66), 66);
    EXPECT_EQ (f.roll.scaleRoot, 2);
}

TEST (ScaleHighlightDialog, HoverMarksButtonsAndSetsTheHandOnlyOverWhatTakesClicks)
{
    ChromeFixture f;
    f.roll.showScaleHighlightDialog();
    auto& d = *f.roll.scaleDialog;
    vt::test::paintToImage (d, d.getWidth(), d.getHeight());
    const auto move = [&d] (juce::Point<float> p) { d.mouseMove (mouseAt (d, p.x, p.y, false)); };
    const auto hand = [&d] { return d.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor); };

    // Off: the hidden buttons neither light nor take the hand; the switch row and Done do.
    move (d.rootButton (3).getCentre());
    EXPECT_EQ (d.hoveredRoot, -1);
    EXPECT_FALSE (hand());
    move ({ 40.0f, d.enableRowBounds.getCentreY() });
    EXPECT_TRUE (hand()) << "the whole switch row, label included";
    move (d.doneBounds.getCentre());
    EXPECT_TRUE (d.doneHover);
    EXPECT_TRUE (hand());

    // Goes through the real mouse handler instead of pressAt, so the way from event to switch is
    // covered too. With the highlight on, the root and scale buttons become live.
    d.mouseDown (mouseAt (d, 150.0f, d.enableRowBounds.getCentreY()));
    ASSERT_TRUE (f.roll.scaleHighlightOn);
    move (d.rootButton (3).getCentre());
    EXPECT_EQ (d.hoveredRoot, 3);
    EXPECT_FALSE (d.doneHover);
    EXPECT_TRUE (hand());
    move (d.scaleButton (8).getCentre());
    EXPECT_EQ (d.hoveredRoot, -1);
    EXPECT_EQ (d.hoveredScale, 8);
    move ({ d.rootButton (3).getRight() + 0.5f, d.rootButton (3).getCentreY() }); // the 2-px gap between buttons
    EXPECT_EQ (d.hoveredRoot, -1);
    EXPECT_FALSE (hand());
    move (d.closeBounds.getCentre());
    EXPECT_TRUE (d.closeHover);

    // Leaving the card has to clear every hover mark and the hand cursor, as no further move
    // arrives to do it.
    d.mouseExit (mouseAt (d, -5.0f, -5.0f, false));
    EXPECT_FALSE (d.closeHover || d.doneHover);
    EXPECT_EQ (d.hoveredRoot, -1);
    EXPECT_EQ (d.hoveredScale, -1);
    EXPECT_FALSE (hand());

    d.mouseDown (mouseAt (d, d.closeBounds.getCentreX(), d.closeBounds.getCentreY()));
    EXPECT_TRUE (pumpUntil ([&f] { return f.roll.scaleDialog == nullptr; }));
    EXPECT_TRUE (f.roll.scaleHighlightOn) << "closing keeps what was chosen";
}

TEST (CustomNoteSettingsDialog, RightPressOnARowOpensItAnotherRowReplacesItAndTheButtonsCloseIt)
{
    RowDialogFixture f;
    const int children = f.roll.getNumChildComponents();
    // Two pixels above the first row, still within the strip's width: the press is on no row.
    f.roll.onPress ({ { 10.0f, static_cast<float> (f.roll.gridTop) - 2.0f }, rightButton, 1 });
    EXPECT_EQ (f.roll.noteSettingsDialog, nullptr) << "above the grid opens nothing";

    f.rightPressRow (64);
    ASSERT_NE (f.roll.noteSettingsDialog, nullptr);
    EXPECT_EQ (f.dialog().pitch, 64);
    EXPECT_EQ (f.dialog().getParentComponent(), &f.roll);
    EXPECT_EQ (f.dialog().getX(), f.roll.keyboardWidth + 4);
    EXPECT_EQ (f.dialog().getHeight(), 190);
    f.rightPressRow (65);
    EXPECT_EQ (f.dialog().pitch, 65);
    EXPECT_EQ (f.roll.getNumChildComponents(), children + 1);

    // Each pass opens a fresh card, which has to be painted before its buttons have bounds. All
    // three buttons post the close, so the card is still there right after the press.
    for (int button = 0; button < 3; ++button)
    {
        f.rightPressRow (60);
        f.paintDialog();
        f.press (button == 0 ? f.dialog().applyBounds : button == 1 ? f.dialog().clearBounds : f.dialog().cancelBounds);
        EXPECT_NE (f.roll.noteSettingsDialog, nullptr);
        EXPECT_TRUE (pumpUntil ([&f] { return f.roll.noteSettingsDialog == nullptr; })) << button;
    }
}

TEST (CustomNoteSettingsDialog, ApplyStoresTrimmedNamesWidensTheStripWithinAThirdAndReachesTheProcessorAtOnce)
{
    // Declared before the fixture, so it is destroyed after it and outlives the roll attached to
    // it.
    VeltrancioAudioProcessor processor;
    RowDialogFixture f (450); // a third of the roll is 150 px
    f.roll.attachProcessor (processor);
    // Set after attaching, so the fixture's sink is the one in use from here on.
    f.roll.setPreviewSink (&f.sink);
    const int undoBefore = f.store.canUndo() ? 1 : 0;

    f.rightPressRow (62);
    f.dialog().nameEditor.setText ("  Snare  ");
    f.paintDialog();
    f.press (f.dialog().applyBounds);
    ASSERT_EQ (f.roll.customNoteSettings.count (62), 1u);
    EXPECT_EQ (f.roll.customNoteSettings[62].name, "Snare");
    EXPECT_EQ (processor.customNoteSettings.at (62).name, "Snare") << "before the window closes";
    EXPECT_EQ (f.roll.keyboardWidth, std::max (40, f.semiBold10Width ("Snare")));

    // Two limits apply: the stored name is cut to 32 characters, and the strip stops at a third of
    // the roll, 450 / 3 = 150 px, although even the cut name is wider.
    const auto longName = juce::String::repeatedString ("W", 200);
    f.rightPressRow (63);
    f.dialog().nameEditor.setText (longName);
    f.paintDialog();
    f.press (f.dialog().applyBounds);
    EXPECT_EQ (f.roll.customNoteSettings[63].name.length(), 32);
    EXPECT_EQ (f.roll.keyboardWidth, f.roll.getWidth() / 3) << "the grid keeps two thirds of the roll";
    EXPECT_EQ (f.roll.getGridBounds().getX(), static_cast<float> (f.roll.getWidth() / 3));
    EXPECT_EQ (f.roll.getGridBounds().getRight(), static_cast<float> (f.roll.getWidth())) << "the grid takes the rest";
    f.roll.setSize (300, f.roll.getHeight());
    EXPECT_EQ (f.roll.keyboardWidth, 100) << "a narrower roll narrows the strip with it";
    // Back at the old size the strip returns to 150 px, so its width is worked out again from the
    // names on a resize and not merely reduced.
    f.roll.setSize (450, f.roll.getHeight());
    EXPECT_EQ (f.roll.keyboardWidth, 150);

    // A blank name with Auto Color off erases the entry, and the strip narrows again.
    f.rightPressRow (63);
    f.dialog().nameEditor.setText ("   ");
    f.paintDialog();
    f.press (f.dialog().applyBounds);
    EXPECT_EQ (f.roll.customNoteSettings.count (63), 0u);
    EXPECT_EQ (processor.customNoteSettings.count (63), 0u);
    // With the long name gone, "Snare" in row 62 is again the widest name left.
    EXPECT_EQ (f.roll.keyboardWidth, std::max (40, f.semiBold10Width ("Snare")));
    EXPECT_EQ (f.store.canUndo() ? 1 : 0, undoBefore) << "names push no undo step";
}

TEST (CustomNoteSettingsDialog, AutoColourRecoloursTheRowsNotesInOneUndoStepAndResizesTheCard)
{
    RowDialogFixture f;
    const int a = f.addNote (60, 0.0, 1.0);
    const int b = f.addNote (60, 2.0, 1.0);
    const int other = f.addNote (61, 0.0, 1.0);
    const auto changes = f.store.getChangeCounter();

    f.rightPressRow (60);
    f.paintDialog();
    const int top = f.dialog().getY();
    f.press (f.dialog().autoColourBounds);
    EXPECT_EQ (f.dialog().getHeight(), 260);
    // Auto Color makes the card 70 px taller, from 190 to 260. Its top stays unless the taller
    // card would come closer than 4 px to the roll's bottom, in which case it moves up just
    // enough.
    EXPECT_EQ (f.dialog().getY(), std::min (top, f.roll.getHeight() - 260 - 4));
    // The swatches get their bounds in a paint with Auto Color on, so the card is painted again
    // before one is pressed.
    f.paintDialog();
    ASSERT_EQ (f.dialog().swatchBounds.size(), 12u);
    f.press (f.dialog().swatchBounds[2]);
    f.press (f.dialog().applyBounds);

    EXPECT_EQ (f.store.getChangeCounter(), changes + 1) << "one change step for the whole row";
    for (int id : { a, b })
    {
        const auto n = f.store.findNote (id);
        ASSERT_TRUE (n.has_value());
        EXPECT_TRUE (n->customColours);
        EXPECT_EQ (n->colA, 0xffef4444u);
        EXPECT_EQ (n->colB, 0xffef4444u);
    }
    EXPECT_FALSE (f.store.findNote (other)->customColours);
    f.store.undo();
    EXPECT_FALSE (f.store.findNote (a)->customColours) << "one undo step takes the whole recolour back";
    EXPECT_TRUE (f.roll.customNoteSettings.at (60).autoCol) << "the map is not part of undo";

    // On a row without notes the step is still pushed; undo leaves the map alone.
    pumpUntil ([&f] { return f.roll.noteSettingsDialog == nullptr; });
    // Brings row 60's colours back, which the last check depends on: if applying to the empty row
    // 70 pushed no step of its own, the next undo would take these colours away instead.
    f.store.redo();
    f.rightPressRow (70);
    f.paintDialog();
    f.press (f.dialog().autoColourBounds);
    // The card has grown since the last paint, so Apply is laid out afresh before it is pressed.
    f.paintDialog();
    f.press (f.dialog().applyBounds);
    ASSERT_TRUE (f.store.canUndo());
    f.store.undo();
    EXPECT_TRUE (f.roll.customNoteSettings.at (70).autoCol);
    EXPECT_TRUE (f.store.findNote (a)->customColours) << "undoing row 70's own step leaves row 60's colours";
}

TEST (CustomNoteSettingsDialog, AnEntryWithoutAutoColourOpensOnTheDefaultColourAndClearKeepsNoteColours)
{
    RowDialogFixture f;
    // The entry holds a name, the Auto Color flag and a colour. With the flag off the card ignores
    // the stored blue and starts on its default green; with the flag on, as set below, it starts
    // on the stored colour.
    f.roll.customNoteSettings[65] = { "Tom", false, 0xff3b82f6 };
    f.rightPressRow (65);
    EXPECT_EQ (f.dialog().colour, 0xff22c55eu);
    EXPECT_EQ (f.dialog().nameEditor.getText(), "Tom");
    f.roll.customNoteSettings[65] = { "Tom", true, 0xff3b82f6 };
    f.rightPressRow (65);
    EXPECT_EQ (f.dialog().colour, 0xff3b82f6u);

    const int id = f.addNote (65, 0.0, 1.0);
    f.store.setNoteColours (id, 0xff3b82f6, 0xff3b82f6);
    f.paintDialog();
    // Clear erases the row's entry from the map and does not touch notes already coloured.
    f.press (f.dialog().clearBounds);
    EXPECT_EQ (f.roll.customNoteSettings.count (65), 0u);
    EXPECT_TRUE (f.store.findNote (id)->customColours) << "the note keeps its colour";
}

TEST (CustomNoteSettingsDialog, PostedClosesAreIdleOnceTheRollIsGone)
{
    // Both cards post their close; the roll goes before the posted calls run.
    auto fixture = std::make_unique<RowDialogFixture>();
    fixture->rightPressRow (60);
    fixture->paintDialog();
    fixture->press (fixture->dialog().cancelBounds);
    fixture->roll.showScaleHighlightDialog();
    auto& scale = *fixture->roll.scaleDialog;
    vt::test::paintToImage (scale, scale.getWidth(), scale.getHeight());
    scale.pressAt (scale.doneBounds.getCentre());
    // Destroys the roll and both cards while their closes are still queued; delivering them
    // afterwards must do nothing.
    fixture.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // must not touch the deleted roll
    SUCCEED();
}

TEST (CustomNoteSettingsDialog, AutoColourMovesTheCardUpOnlyToStayAboveTheBottomBar)
{
    RowDialogFixture f;
    const int bottom = f.roll.cardRoom().getBottom();
    // A row near the grid's bottom: the 190-px card already stands on the bottom bar.
    const float lowRow = f.roll.getGridBounds().getBottom() - 5.0f;
    // Makes sure the limit is really at work: 95 is half of 190, so a card centred on this row
    // would start lower than the bottom bar allows and has to be pushed up.
    ASSERT_GT (lowRow - 95.0f, static_cast<float> (bottom - 190));
    f.roll.onPress ({ { 10.0f, lowRow }, rightButton, 1 });
    ASSERT_NE (f.roll.noteSettingsDialog, nullptr);
    EXPECT_EQ (f.dialog().getBounds(), juce::Rectangle<int> (f.roll.keyboardWidth + 4, bottom - 190, 300, 190));
    f.paintDialog();
    f.press (f.dialog().autoColourBounds);
    EXPECT_EQ (f.dialog().getBounds(), juce::Rectangle<int> (f.roll.keyboardWidth + 4, bottom - 260, 300, 260)) << "moved up";
    f.paintDialog();
    f.press (f.dialog().autoColourBounds);
    // Shrinking does not undo the move: the top stays where growing put it, so the card's lower
    // edge now ends 70 px above the bar.
    EXPECT_EQ (f.dialog().getBounds(), juce::Rectangle<int> (f.roll.keyboardWidth + 4, bottom - 260, 300, 190)) << "the top stays";

    // A row just below the grid's top: the card starts at the grid's top and grows downwards.
    f.roll.onPress ({ { 10.0f, static_cast<float> (f.roll.gridTop) + 2.0f }, rightButton, 1 });
    // Centred on this row the card would start 93 px above the grid, so it is held at the grid's
    // top.
    EXPECT_EQ (f.dialog().getY(), f.roll.gridTop);
    f.paintDialog();
    f.press (f.dialog().autoColourBounds);
    EXPECT_EQ (f.dialog().getY(), f.roll.gridTop);
    EXPECT_EQ (f.dialog().getHeight(), 260);

    // Choosing a colour, switching Auto Color off and applying with a name keeps the colour chosen.
    f.paintDialog();
    f.press (f.dialog().swatchBounds[4]);
    f.press (f.dialog().autoColourBounds);
    // The name matters here: with Auto Color off, a blank one would erase the entry and the chosen
    // colour with it.
    f.dialog().nameEditor.setText ("Hat");
    f.paintDialog();
    // The row was pressed by pixel position, so its pitch is taken from the card, before Apply
    // sets off the close.
    const int pitch = f.dialog().pitch;
    f.press (f.dialog().applyBounds);
    ASSERT_EQ (f.roll.customNoteSettings.count (pitch), 1u);
    EXPECT_EQ (f.roll.customNoteSettings.at (pitch).name, "Hat");
    EXPECT_FALSE (f.roll.customNoteSettings.at (pitch).autoCol);
    EXPECT_EQ (f.roll.customNoteSettings.at (pitch).col, customNotePalette[4]);
}

TEST (CustomNoteSettingsDialog, RatioLabelsWidenTheStripToTheirExampleTextUnlessANameIsWider)
{
    VeltrancioAudioProcessor processor;
    RowDialogFixture f;
    f.roll.attachProcessor (processor);
    f.roll.tuningSnapOn = true;
    // Setting the flag directly does not resize the strip, so the width is updated by hand here
    // and again after switching it off.
    f.roll.updateKeyboardWidth();
    // Ratio labels follow the row height up to size 12: a 10-px row gives size 9, a 20-px row
    // gives 12. Their padding is 12 px, against 10 px for names.
    const float size = std::min (f.roll.getRowHeight() - 1.0f, 12.0f);
    const int ratioWidth = static_cast<int> (vt::fonts::make (vt::fonts::Weight::semiBold, size).getStringWidthFloat ("G#5  11/8")) + 12;
    EXPECT_EQ (f.roll.keyboardWidth, std::max (40, ratioWidth));

    f.rightPressRow (60);
    f.dialog().nameEditor.setText ("A rather long row name");
    f.paintDialog();
    f.press (f.dialog().applyBounds);
    // The wider of the two texts decides. A third of this 1400-px roll is 466 px, so the upper
    // limit does not come into play.
    EXPECT_EQ (f.roll.keyboardWidth, std::max (ratioWidth, f.semiBold10Width ("A rather long row name")));
    f.roll.tuningSnapOn = false;
    f.roll.updateKeyboardWidth();
    EXPECT_EQ (f.roll.keyboardWidth, f.semiBold10Width ("A rather long row name"));
}
