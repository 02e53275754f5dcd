/*
 * Checks where the stamp panel puts its parts and what presses on them do to the roll. The layout
 * tests pass a hand-built input to free functions and compare rectangles, with no roll involved.
 * The panel and editor tests work through a fixture instead: they set state on the roll, paint,
 * take rectangles from the current layout, press there and read the roll's fields back. A paint
 * and a fresh layout follow a change of family, page or Arp, because such a change decides which
 * chips and rows exist.
 */
#include "../tools/StampTestSupport.h"

#include "pianoroll/panels/StampPanelLayout.h"
#include "pianoroll/view/CardRoom.h"

using namespace vt::test;

namespace
{
/** Every character 7 px wide, so wrapping is easy to follow. */
float fixedWidth (const juce::String& s, vt::roll::ChipFont, float) { return 7.0f * static_cast<float> (s.length()); }

// Builds the input for a roll 700 px high with 52 px kept free at the top and 34 at the bottom, so
// a panel may stand between y 52 and 666. The names and the size 3 describe one family of
// three-note chords.
vt::roll::StampPanelInput chordsPage (int width, float scale = 1.0f)
{
    vt::roll::StampPanelInput in;
    in.rollWidth = width;
    in.gridTop = 100;
    in.room = vt::roll::cardRoom (width, 700, 52, 34);
    in.scale = scale;
    in.chordNames = { "Major", "Minor", "Dim", "Aug", "Sus2", "Sus4" };
    in.chordSize = 3;
    return in;
}

// Returns the box of the first chip with exactly this text. The box is a copy, so callers may pass
// the chips of a temporary layout. A missing chip fails the test without ending it, and the caller
// goes on with an empty rectangle.
juce::Rectangle<float> chip (const std::vector<vt::roll::StampChip>& chips, const juce::String& text)
{
    for (const auto& c : chips)
        if (c.text == text)
            return c.box;
    ADD_FAILURE() << "no chip " << text;
    return {};
}
} // namespace

TEST (StampPanelLayout, ThePanelStaysInsideTheRollAndItsRowsFollowTheScale)
{
    const auto narrow = vt::roll::layoutStampPanel (chordsPage (300), fixedWidth);
    EXPECT_EQ (narrow.panel.getX(), 0.0f) << "a roll under 388 px shows the panel at x 0";
    auto far = chordsPage (1000);
    // An offset this large in both axes tests the right and top limits at once; the opposite signs
    // below test the left and bottom ones.
    far.offset = { 5000.0f, -5000.0f };
    const auto dragged = vt::roll::layoutStampPanel (far, fixedWidth);
    EXPECT_EQ (dragged.panel.getX(), 1000.0f - 380.0f) << "never past W - 380";
    EXPECT_EQ (dragged.panel.getY(), 52.0f) << "never over the toolbar";
    far.offset = { -5000.0f, 5000.0f };
    const auto down = vt::roll::layoutStampPanel (far, fixedWidth);
    EXPECT_EQ (down.panel.getX(), 0.0f);
    EXPECT_EQ (down.panel.getBottom(), 700.0f - 34.0f) << "never over the bottom bar";

    const auto one = vt::roll::layoutStampPanel (chordsPage (1000), fixedWidth);
    // With no drag the panel keeps 8 px from the right edge, 1000 - 380 - 8 = 612, and 6 px below
    // the grid top of 100. The same 8 px explain the limit of 388 above: 300 - 388 would be
    // negative, so x is held at 0.
    EXPECT_EQ (one.panel.getPosition(), juce::Point<float> (612.0f, 106.0f));
    EXPECT_EQ (one.families.front().box.getY(), 106.0f + 70.0f);
    const auto big = vt::roll::layoutStampPanel (chordsPage (1000, 1.5f), fixedWidth);
    // At scale 1.5 the first family row starts 88 px below the panel's top instead of 70, so the
    // rows have to be placed from the scale and not from fixed offsets.
    EXPECT_EQ (big.families.front().box.getY(), 106.0f + 88.0f);

    // The family chips wrap before passing x 366 of the panel and never leave a line empty.
    for (const auto& c : one.families)
        EXPECT_LE (c.box.getRight() - one.panel.getX(), 366.0f) << c.text;
    EXPECT_GT (one.families.back().box.getY(), one.families.front().box.getY()) << "seven families take two lines";
    // A three-note chord offers inversions 0, 1 and 2, one for each note that can be lowest.
    EXPECT_EQ (one.inversions.size(), 3u);
    EXPECT_TRUE (one.rates.empty()) << "no arpeggio rows with Arp off";
}

TEST (StampPanelLayout, TheMeasuredHeightCountsTheOptionRows)
{
    auto in = chordsPage (1000);
    const float plain = vt::roll::measureStampChordsHeight (in, fixedWidth);
    in.bassOn = true;
    EXPECT_EQ (vt::roll::measureStampChordsHeight (in, fixedWidth), plain) << "Bass alone adds no row";
    in.arpOn = true;
    // Both options are on here, so the height grows by 132 px over the plain page. Measuring and
    // laying out must agree on these rows, or the last one would hang out of the panel.
    EXPECT_EQ (vt::roll::measureStampChordsHeight (in, fixedWidth), plain + 104.0f + 28.0f);
    const auto l = vt::roll::layoutStampPanel (in, fixedWidth);
    EXPECT_LE (l.gateSlider.getBottom(), l.panel.getBottom()) << "the gate row fits inside the measured panel";
    EXPECT_FALSE (l.bassInArp.isEmpty());
}

TEST (StampPanel, ChipsChooseTheChordAndKeepTheInversionInRange)
{
    StampFixture f;
    f.paint();
    auto l = f.roll.stampPanelLayout();
    // Starts from values that are too large for the family pressed next: index 6 and inversion 5,
    // the highest that six notes allow. Changing the family has to bring both down.
    f.roll.chordFamily = 4;
    f.roll.chordIndex = 6; // Maj11, six notes
    f.roll.chordInversion = 5;
    f.paint();
    l = f.roll.stampPanelLayout();
    f.pressAt (chip (l.families, "Triads"));
    EXPECT_EQ (f.roll.chordFamily, 2);
    EXPECT_EQ (f.roll.chordIndex, 5) << "the index is held to the family";
    EXPECT_EQ (f.roll.chordInversion, 2) << "a three-note chord has inversions up to 2";
    f.paint();
    // Choosing another chord of the same size leaves the inversion alone: it is still 2, since
    // that is in range for three notes.
    f.pressAt (chip (f.roll.stampPanelLayout().chords, "Major"));
    EXPECT_EQ (f.roll.chordIndex, 0);
    EXPECT_EQ (f.roll.chordInversion, 2);
    f.paint();
    f.pressAt (chip (f.roll.stampPanelLayout().inversions, "1st"));
    EXPECT_EQ (f.roll.chordInversion, 1);

    f.paint();
    l = f.roll.stampPanelLayout();
    f.pressAt (l.arp);
    EXPECT_TRUE (f.roll.stampArpOn);
    // The rate, rhythm and direction chips are laid out only while Arp is on, so the layout must
    // be taken again after the press that turns it on.
    f.paint();
    l = f.roll.stampPanelLayout();
    f.pressAt (chip (l.rates, "1/32"));
    f.pressAt (chip (l.rhythms, "Trip"));
    f.pressAt (chip (l.directions, "Rnd"));
    EXPECT_EQ (f.roll.stampArpRate, 5);
    EXPECT_EQ (f.roll.stampArpFeel, 2);
    EXPECT_EQ (f.roll.stampArpPattern, 3);
    f.paint();
    l = f.roll.stampPanelLayout();
    // A point 137 px from the slider's left end stands for a gate of about one half.
    f.press (l.gateSlider.getX() + 137.0f, l.gateSlider.getCentreY());
    EXPECT_NEAR (f.roll.stampArpGate, 0.5, 0.01);
    // The drag began on the slider, so it keeps steering the gate although the pointer is now 50
    // px to the left of it.
    f.drag (l.gateSlider.getX() - 50.0f, l.gateSlider.getCentreY());
    EXPECT_DOUBLE_EQ (f.roll.stampArpGate, 0.05) << "the gate stops at 5 %";
    f.release (l.gateSlider.getX() - 50.0f, l.gateSlider.getCentreY());
    EXPECT_EQ (f.store.getNumNotes(), 0u) << "presses on the panel never stamp";
}

TEST (StampPanel, TheTitleStripDragsThePanelAndCreateAnswersOnlyOnTheChordsPage)
{
    StampFixture f;
    f.paint();
    const auto before = f.roll.stampPanelBounds;
    // The press is 8 px below the panel's top edge. Moving from (100, 38 - 30) to (60, 38) within
    // the old bounds is a shift of -40 and +30, which the panel must repeat exactly.
    f.press (before.getX() + 100.0f, before.getY() + 8.0f);
    f.drag (before.getX() + 60.0f, before.getY() + 38.0f);
    f.release (before.getX() + 60.0f, before.getY() + 38.0f);
    f.paint();
    EXPECT_EQ (f.roll.stampPanelBounds.getPosition(), before.getPosition() + juce::Point<float> (-40.0f, 30.0f));

    // Keeps the button's place on the Chords page, so that the same spot can be pressed once the
    // Patterns page has replaced it.
    const auto create = f.roll.createChordButtonBounds;
    ASSERT_FALSE (create.isEmpty());
    f.pressAt (f.roll.stampPanelLayout().patternsTab);
    EXPECT_EQ (f.roll.stampMode, 1);
    f.paint();
    f.pressAt (create);
    EXPECT_FALSE (f.roll.chordEditorOpen) << "\"+ Create\" is not on the Patterns page";
    f.pressAt (f.roll.stampPanelLayout().chordsTab);
    f.paint();
    f.pressAt (f.roll.createChordButtonBounds);
    EXPECT_TRUE (f.roll.chordEditorOpen);
    // A new chord starts with its root alone, interval 0.
    EXPECT_EQ (f.roll.chordEditorIntervals, (std::vector<int> { 0 }));

    f.roll.selectTool (RollTool::pencil);
    f.paint();
    EXPECT_TRUE (f.roll.stampPanelBounds.isEmpty()) << "another tool hides the panel";
}

TEST (CustomChordEditor, KeysToggleTheNamePromptFillsAndSaveStoresTheChord)
{
    StampFixture f;
    // Opens the editor for a new chord: -1 names no entry of the book, and Save below adds one.
    f.roll.openCustomChordEditor (-1);
    f.paint();
    const auto b = f.roll.chordEditorBounds;
    ASSERT_FALSE (b.isEmpty());
    const auto at = [&] (float x, float y) { f.click (b.getX() + x, b.getY() + y); };
    at (29.0f, 165.0f); // the root key
    EXPECT_EQ (f.roll.chordEditorIntervals, (std::vector<int> { 0 })) << "the root cannot be toggled off";
    // White keys are 20 px wide from x 20, and the 9 lands near the middle of one. Four keys on
    // from the root is the fifth white key, seven semitones up.
    at (20.0f + 20.0f * 4.0f + 9.0f, 165.0f); // white key 7
    at (24.0f + 20.0f * 0.7f + 6.0f, 130.0f); // black key 1
    // The intervals come out in ascending order although 7 was pressed before 1.
    EXPECT_EQ (f.roll.chordEditorIntervals, (std::vector<int> { 0, 1, 7 }));
    at (24.0f + 20.0f * 0.7f + 6.0f, 130.0f);
    EXPECT_EQ (f.roll.chordEditorIntervals, (std::vector<int> { 0, 7 })) << "a second press toggles back";
    at (170.0f, 73.0f); // the name field
    EXPECT_EQ (f.promptTitle, "Chord Name");
    f.answer ("Power Up");
    at (275.0f, 242.0f); // Save
    EXPECT_FALSE (f.roll.chordEditorOpen);
    // The book is one shared object, so a count of 1 needs it to be empty when the test begins.
    // The delete at the end empties it again for later tests.
    ASSERT_EQ (vt::roll::CustomChordBook::shared().chords().size(), 1u);
    EXPECT_EQ (vt::roll::CustomChordBook::shared().chords()[0].name, "Power Up");
    EXPECT_EQ (f.roll.chordFamily, vt::roll::customChordFamily);

    // The custom chip's menu edits or deletes it.
    f.paint();
    const auto chips = f.roll.stampPanelLayout().chords;
    ASSERT_EQ (chips.size(), 1u);
    f.rightPressAt (chips[0].box);
    ASSERT_EQ (f.world->menusShown, 1);
    // Answer 2 is the menu's delete entry.
    f.world->answerLastMenu (2);
    EXPECT_TRUE (vt::roll::CustomChordBook::shared().chords().empty());
}
