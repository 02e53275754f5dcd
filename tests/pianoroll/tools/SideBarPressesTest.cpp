/*
 * Presses and hovers the side bar of a painted piano roll and checks what reaches the transforms,
 * the note store and the saved options. Painting comes first because it fills the rectangles that
 * the tests then aim at; a change of state shows in them only after another paint. Transform
 * launches go to a recording callback instead of opening dialogs. Note counts and undo depth show
 * whether a press was taken by the bar or went through to the grid, where the Pencil would draw a
 * note.
 */
#include "ChromePressTestSupport.h"

#include "analysis/AudioScan.h"
#include "pianoroll/ScanTestSupport.h"
#include "pianoroll/view/ChromeLayout.h"

using namespace vt::test;

namespace
{
/** A painted roll whose transform launchers are recorded. */
struct SideBarFixture : ChromeFixture
{
    // The callback captures this, so the fixture has to stay at the address where it was built.
    SideBarFixture()
    {
        roll.transformLauncher = [this] (const juce::String& name, int note, int first, int last) {
            launched.push_back ({ name, note, first, last });
        };
    }

    /** Where the painter put the side bar (the same layout the press handler reads). */
    vt::roll::SideBarLayout layout() const
    {
        return roll.currentSideBarLayout();
    }

    // One recorded launch: the transform's name, the note it acts on and the first and last curve
    // point of its range.
    struct Launch
    {
        juce::String name;
        int note = -1, first = -1, last = -1;
    };
    std::vector<Launch> launched;
};

// The order is that of the layout's quick buttons, since the test pairs name i with button i. The
// painted bounds have an eighth entry, index 7, for the collapse toggle.
const char* const actionNames[] = { "showRampDialog",         "showPitchLfoDialog", "showStrumDialog", "showJoinSettingsDialog",
                                    "showRhythmDialog",       "showUnisonDialog",   "showArpDialog" };
} // namespace

TEST (SideBarPresses, EachActionButtonLaunchesItsTransformWhereItIsPainted)
{
    SideBarFixture f;
    const int id = f.addNote (60, 0.0, 1.0);
    f.roll.selectedNoteIds = { id };
    f.roll.activeNoteId = id;
    f.paint();
    for (size_t i = 0; i < 7; ++i)
    {
        // Emptied for each button, so a size of 1 means this press launched exactly once.
        f.launched.clear();
        const auto r = f.layout().quick[i];
        ASSERT_EQ (f.roll.quickBarButtonBounds[i], r) << "painted where the layout says";
        f.pressAt (r);
        ASSERT_EQ (f.launched.size(), 1u) << i;
        EXPECT_EQ (f.launched[0].name, actionNames[i]);
        EXPECT_EQ (f.launched[0].note, id);
    }
    EXPECT_EQ (f.store.getNumNotes(), 1u) << "no press reached the Pencil under the bar";
}

TEST (SideBarPresses, ActionButtonsWithNothingToActOnTakeThePressAndChangeNothing)
{
    SideBarFixture f;
    f.paint();
    // Buttons 0 and 1 are Ramp and LFO. With an empty roll there is no note to launch on, yet the
    // press must still stop at the bar.
    f.pressAt (f.layout().quick[0]);
    f.pressAt (f.layout().quick[1]);
    EXPECT_TRUE (f.launched.empty());
    EXPECT_EQ (f.store.getNumNotes(), 0u) << "the press is not handed to the grid";
    EXPECT_EQ (f.store.getUndoDepth(), 0u);
}

TEST (SideBarPresses, LfoButtonWithOnlyPointsSelectedSelectsTheirNotesAndLaunchesOnTheLowestId)
{
    SideBarFixture f;
    const int a = f.addNote (60, 0.0, 1.0); // no pitch curve yet
    const int b = f.addNote (64, 2.0, 1.0);
    // One point on each note and no selected notes: the button has to work out the notes from the
    // points.
    f.roll.selectedPoints = { { a, 0 }, { b, 0 } };
    f.paint();
    f.pressAt (f.layout().quick[1]);
    EXPECT_EQ (f.roll.selectedNoteIds, (std::set<int> { a, b }));
    // The launch gives the curve its ends (and its Cancel takes them out): not the button.
    EXPECT_TRUE (f.stored (a).PP.empty());
    ASSERT_EQ (f.launched.size(), 1u);
    EXPECT_EQ (f.launched[0].name, "showPitchLfoDialog");
    EXPECT_EQ (f.launched[0].note, a);
    // Note a has no curve yet, so the range 0 to 1 names the two end points that the launch is
    // going to add.
    EXPECT_EQ (f.launched[0].first, 0);
    EXPECT_EQ (f.launched[0].last, 1);
}

TEST (SideBarPresses, LfoButtonSpansTheSelectedPointsWhenTwoOrMoreAre)
{
    SideBarFixture f;
    NoteData n;
    n.nn = 60;
    n.len = 2.0;
    n.PP = { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 0.0 }, { 0.75, 2.0 }, { 1.0, 0.0 } };
    const int id = f.store.insertNote (n);
    // The note went straight into the store, so the roll has to sync before it can be made active
    // and painted.
    f.roll.syncFromStore();
    f.roll.activeNoteId = id;
    // Points 3 and 1 are selected, and the launch spans from the lower to the higher index, taking
    // in the unselected point 2.
    f.roll.selectedPoints = { { id, 3 }, { id, 1 } };
    f.paint();
    f.pressAt (f.layout().quick[1]);
    ASSERT_EQ (f.launched.size(), 1u);
    EXPECT_EQ (f.launched[0].first, 1);
    EXPECT_EQ (f.launched[0].last, 3);
}

TEST (SideBarPresses, FlipButtonsFlipAndTheFirstRepeatsTheLastFlip)
{
    SideBarFixture f;
    const int low = f.addNote (60, 0.0, 1.0), high = f.addNote (67, 3.0, 1.0);
    // Together the notes fill beats 0 to 4. A horizontal flip mirrors each inside that span, so
    // the low note, 0 to 1, moves to 3 to 4.
    f.roll.selectedNoteIds = { low, high };
    f.roll.activeNoteId = low;
    f.roll.flipExpansion = 1.0f; // hovered out: both buttons drawn
    f.roll.flipHoverOpen = true;
    f.paint();
    ASSERT_FALSE (f.roll.flipButtonBounds[1].isEmpty());

    // First button, nothing flipped before: horizontal (0..1 and 3..4 swap places).
    f.pressAt (f.roll.flipButtonBounds[0]);
    EXPECT_DOUBLE_EQ (f.stored (low).start, 3.0);
    EXPECT_DOUBLE_EQ (f.stored (high).start, 0.0);
    EXPECT_EQ (f.store.getUndoDepth(), 1u);

    // Second button: the other flip, vertical (the pitches swap); then the first repeats it.
    f.pressAt (f.roll.flipButtonBounds[1]);
    EXPECT_EQ (f.stored (low).nn, 67);
    EXPECT_TRUE (f.roll.lastFlipVertical);
    f.pressAt (f.roll.flipButtonBounds[0]);
    EXPECT_EQ (f.stored (low).nn, 60) << "the first button now flips vertically";
    EXPECT_DOUBLE_EQ (f.stored (low).start, 3.0);
    EXPECT_EQ (f.store.getUndoDepth(), 3u) << "one undo step per flip";
    // Undoing the third flip brings back the state after the second, with the low note at 67. The
    // store changed behind the roll, so the roll syncs before the note is read.
    f.store.undo();
    f.roll.syncFromStore();
    EXPECT_EQ (f.stored (low).nn, 67);
}

TEST (SideBarPresses, FlipWithNothingSelectedOrActiveIsIgnored)
{
    SideBarFixture f;
    // Adding a note neither selects it nor makes it active, so the flip finds nothing to act on
    // although the roll is not empty.
    const int id = f.addNote (60, 0.0, 1.0);
    f.paint();
    f.pressAt (f.roll.flipButtonBounds[0]);
    EXPECT_EQ (f.store.getUndoDepth(), 0u);
    EXPECT_DOUBLE_EQ (f.stored (id).start, 0.0);
    EXPECT_EQ (f.store.getNumNotes(), 1u);
}

TEST (SideBarPresses, CollapseToggleHidesTheBarStoresTheChoiceAndMovesToTheTop)
{
    SideBarFixture f;
    const auto open = f.layout().toggle;
    ASSERT_EQ (f.roll.quickBarButtonBounds[7], open);
    f.pressAt (open);
    EXPECT_TRUE (f.roll.quickBarCollapsed);
    EXPECT_TRUE (f.world->options.quickBarCollapsed);
    EXPECT_EQ (f.world->settingsSaves, 1);

    // The press changed the state but not yet the painted rectangles; this paint empties the
    // button bounds and moves the toggle up.
    f.paint();
    const auto collapsed = f.layout().toggle;
    EXPECT_LT (collapsed.getY(), open.getY());
    for (size_t i = 0; i < 7; ++i)
        EXPECT_TRUE (f.roll.quickBarButtonBounds[i].isEmpty());
    EXPECT_TRUE (f.roll.flipButtonBounds[0].isEmpty());

    // Where the Ramp button was, the grid answers now: the Pencil draws a note.
    f.click (open.getCentreX(), f.roll.getGridBounds().getY() + 35.0f);
    EXPECT_EQ (f.store.getNumNotes(), 1u);

    f.pressAt (collapsed);
    EXPECT_FALSE (f.roll.quickBarCollapsed);
    // Two saves for two toggles: the note drawn in between did not save the settings.
    EXPECT_EQ (f.world->settingsSaves, 2);
}

TEST (SideBarPresses, ComputerKeyboardNoticeOpensTheKeyboardDialogOnlyWhileShown)
{
    SideBarFixture f;
    f.roll.keyboardMidiActive = true;
    f.paint();
    const auto notice = f.roll.keyboardWarningBounds;
    ASSERT_FALSE (notice.isEmpty());
    // The old rectangle still matches the press, so the flag has to be checked at press time as
    // well.
    f.roll.keyboardMidiActive = false; // hidden, but its rectangle was not painted over yet
    f.pressAt (notice);
    EXPECT_EQ (f.roll.keyboardMidiDialog, nullptr);

    f.roll.keyboardMidiActive = true;
    f.paint();
    // Counted after the first press, so that whatever it did to the grid does not affect this
    // check.
    const auto notes = f.store.getNumNotes();
    f.pressAt (notice);
    EXPECT_NE (f.roll.keyboardMidiDialog, nullptr);
    EXPECT_EQ (f.store.getNumNotes(), notes) << "the press stops at the button";
}

TEST (SideBarPresses, ScanCancelCrossCancelsTheRunningScan)
{
    // A scan of a pipe nobody writes to yet stays busy until the test lets it go.
    const vt::test::StalledPipe stalled;
    ASSERT_TRUE (stalled.made);

    SideBarFixture f;
    AudioScan scan;
    f.roll.audioScan = &scan;
    f.paint();
    EXPECT_TRUE (f.roll.scanCancelBounds.isEmpty()) << "no card without a scan";

    scan.startScan (stalled.pipe.getFullPathName(), 120.0, 0.0);
    ASSERT_TRUE (scan.isScanning());
    f.paint();
    const auto cross = f.roll.scanCancelBounds;
    ASSERT_FALSE (cross.isEmpty());
    // The cross sits 132 pixels to the right of the grid's centre, level with it.
    EXPECT_EQ (cross.getCentre(), f.roll.getGridBounds().getCentre() + juce::Point<float> (132.0f, 0.0f));
    f.pressAt (cross);
    // The press only asks for the cancel. The scan is still waiting on the pipe, so it ends,
    // without an image, after the release below.
    EXPECT_TRUE (scan.isCancelRequested());
    EXPECT_EQ (f.store.getNumNotes(), 0u);

    stalled.release (scan);
    EXPECT_FALSE (scan.isScanning());
    EXPECT_FALSE (scan.hasImage());
}

TEST (SideBarHover, ButtonsSayWhatTheyDoAndTheFlipButtonsStayOutForAMoment)
{
    SideBarFixture f;
    f.paint();
    f.roll.onMove (PointerFixture::hover (f.layout().quick[2].getCentreX(), f.layout().quick[2].getCentreY()));
    // The closing "(Select notes first)" appears while no note is selected or active; the flip
    // hint further down lacks it once a note is active.
    EXPECT_EQ (f.roll.hoverHintText, "Strum  |  Stagger note start times for a strummed feel  |  (Select notes first)");
    EXPECT_EQ (f.roll.hoveredQuickBarButton, 2);

    const int id = f.addNote (60, 0.0, 1.0);
    f.roll.activeNoteId = id;
    const auto flip = f.roll.flipButtonBounds[0];
    f.roll.onMove (PointerFixture::hover (flip.getCentreX(), flip.getCentreY()));
    EXPECT_EQ (f.roll.hoverHintText, "Flip Horizontal  |  Reverse note order");
    EXPECT_TRUE (f.roll.flipHoverOpen);
    EXPECT_EQ (f.roll.hoveredQuickBarButton, -1);

    // Leaving: still open within the grace time, closed after it.
    const auto away = f.roll.getGridBounds().getCentre();
    f.roll.onMove (PointerFixture::hover (away.x, away.y));
    // The test moves the clock by hand, and the state is looked at again on a pointer move: 100 ms
    // after leaving the buttons are still out, at 200 ms they are closed.
    f.world->nowMs += 100;
    f.roll.onMove (PointerFixture::hover (away.x, away.y));
    EXPECT_TRUE (f.roll.flipHoverOpen);
    f.world->nowMs += 100;
    f.roll.onMove (PointerFixture::hover (away.x, away.y));
    EXPECT_FALSE (f.roll.flipHoverOpen);

    const auto toggle = f.roll.quickBarButtonBounds[7];
    f.roll.onMove (PointerFixture::hover (toggle.getCentreX(), toggle.getCentreY()));
    EXPECT_TRUE (f.roll.quickBarToggleHovered);
    EXPECT_EQ (f.roll.hoverHintText, "Collapse toolbar  |  Hide action buttons");
}
