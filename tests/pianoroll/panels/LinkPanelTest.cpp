/*
 * Drives the roll's Link panel and synth swap card through presses, drags, timer ticks and paints,
 * and checks the result in the processors, their note stores and the roll's own state. The layout
 * tests call the pure layout functions with fixed sizes; the rest start from LinkFixture, whose
 * roll sits on the store of one processor while further processors made inside a test become the
 * panel's rows. Presses are aimed with a layout computed at that moment, so it has to be fetched
 * again once an instance appears or goes. The roll's timer is stopped at the start, so tests that
 * depend on time call its callback themselves.
 */
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/panels/LinkPanelLayout.h"

#include <gtest/gtest.h>

using vt::roll::layoutLinkPanel;
using vt::roll::layoutSynthSwapCard;

namespace
{
/** A roll on its own processor's store, with the fake world, sized like the standalone window. */
struct LinkFixture
{
    // Leaves the panel open and the help overlay closed, so a test can press a row straight away.
    // The timer is stopped after the roll is attached: ticks then come from a test's own
    // timerCallback calls.
    LinkFixture()
    {
        roll.attachProcessor (self);
        roll.setEnvironment (std::make_unique<vt::test::FakeRollEnvironment> (world));
        roll.setPreviewSink (&sink);
        roll.setSize (1000, 650);
        roll.stopTimer();
        roll.helpOverlayOpen = false;
        roll.linkPanelOpen = true;
    }

    // Counts the other instances at the time of the call, so rows[0] exists only once a second
    // processor has been made. A layout kept from before that has no rows.
    vt::roll::LinkPanelLayout layout()
    {
        return roll.currentLinkPanelLayout (InstanceRegistry::getInstance().countOtherInstances (&self));
    }
    // Calls the roll's handler directly with one left click. No release follows, so a test can
    // keep a drag going between press and release.
    void press (juce::Point<float> p) { roll.onPress ({ p, juce::ModifierKeys::leftButtonModifier, 1 }); }
    void drag (juce::Point<float> p) { roll.onDrag ({ p, juce::ModifierKeys::leftButtonModifier, 1 }); }
    void release (juce::Point<float> p) { roll.onRelease ({ p, {}, 1 }); }
    juce::Image paint() { return vt::test::paintToImage (roll, 1000, 650); }

    std::shared_ptr<vt::test::FakeRollEnvironment::Shared> world = std::make_shared<vt::test::FakeRollEnvironment::Shared>();
    VeltrancioAudioProcessor self;
    // Works on self's store, so self has to stay declared above it: members are built from the top
    // down and destroyed in reverse order.
    PianoRollEditor roll { self.sketchStore };
    vt::test::RecordingSink sink;
};

// Puts one note on each beat from 0, with the pitch starting over after twelve steps. For example,
// count 10 and pitch 60 give pitches 60 to 69 starting at beats 0 to 9.
void addNotes (VeltrancioAudioProcessor& p, int count, int pitch = 60)
{
    for (int i = 0; i < count; ++i)
        p.sketchStore.addNote (pitch + i % 12, i, 1.0);
}

int noteCount (const VeltrancioAudioProcessor& p) { return static_cast<int> (p.sketchStore.getNumNotes()); }
} // namespace

TEST (LinkPanelLayout, GeometryAloneAndWithOthers)
{
    const auto alone = layoutLinkPanel (1000.0f, 100.0f, 0, false);
    // The panel hangs from the top right: 684 + 300 = 984 leaves 16 of the 1000 wide roll free,
    // and its top is 8 below the 100 passed in.
    EXPECT_EQ (alone.panel, (juce::Rectangle<float> { 684.0f, 108.0f, 300.0f, 136.0f }));
    EXPECT_TRUE (alone.rows.empty());
    EXPECT_TRUE (alone.ownEye.isEmpty());
    EXPECT_TRUE (alone.message.isEmpty()) << "no warning area alone";
    EXPECT_FALSE (alone.aloneText.isEmpty());

    const auto three = layoutLinkPanel (1000.0f, 100.0f, 2, false);
    EXPECT_EQ (three.panel.getHeight(), 216.0f);
    ASSERT_EQ (three.rows.size(), 2u);
    EXPECT_EQ (three.rows[1].row.getY(), three.panel.getY() + 140.0f);
    EXPECT_EQ (three.message.getY(), three.panel.getBottom() + 4.0f);
    EXPECT_TRUE (three.aloneText.isEmpty());

    const auto borrowing = layoutLinkPanel (1000.0f, 100.0f, 1, true);
    // The eye for the own row exists only while notes are borrowed. It starts 16 inside the panel
    // (684 + 16 = 700), and the dot moves right by the eye's width of 18 to make room.
    EXPECT_EQ (borrowing.ownEye, (juce::Rectangle<float> { 700.0f, 156.0f, 18.0f, 18.0f }));
    EXPECT_EQ (borrowing.ownDot.getX(), three.ownDot.getX() + 18.0f);
}

TEST (LinkPanelLayout, SynthSwapCardIsCentredAndTallerForASwap)
{
    const auto restore = layoutSynthSwapCard (1000.0f, 650.0f, true);
    const auto swap = layoutSynthSwapCard (1000.0f, 650.0f, false);
    // Centring gives (1000 - 420) / 2 = 290 and (650 - 190) / 2 = 230.
    EXPECT_EQ (restore.card, (juce::Rectangle<float> { 290.0f, 230.0f, 420.0f, 190.0f }));
    EXPECT_EQ (swap.card.getHeight(), 240.0f);
    // The 240 tall swap card runs from 205 to 445, so a Cancel button from 391 to 427 ends 18
    // above the card's bottom.
    EXPECT_EQ (swap.cancel, (juce::Rectangle<float> { 436.0f, 391.0f, 120.0f, 36.0f }));
    EXPECT_EQ (swap.confirm.getX(), swap.card.getX() + 278.0f);
    EXPECT_TRUE (restore.warning.isEmpty());
}

// Presses are matched against rectangles stored while drawing, so what paint records has to agree
// with the layout computed separately.
TEST (LinkPanel, PaintRecordsItsRowsAsDrawn)
{
    LinkFixture f;
    f.paint();
    EXPECT_EQ (f.roll.ownRowBounds, f.layout().ownRow);
    EXPECT_TRUE (f.roll.linkRowButtons.empty());
    EXPECT_TRUE (f.roll.linkOwnToggleBounds.isEmpty());

    // Making a second processor is enough to give the next paint a row; nothing has to be told to
    // the roll.
    VeltrancioAudioProcessor other;
    const auto image = f.paint();
    ASSERT_EQ (f.roll.linkRowButtons.size(), 1u);
    EXPECT_EQ (f.roll.linkRowButtons[0].instance, InstanceRegistry::getInstance().getInstanceId (&other));
    EXPECT_EQ (f.roll.linkRowButtons[0].midiBounds, f.layout().rows[0].midi);
    // The panel's dark face covers the grid.
    const auto inside = f.layout().panel.getTopLeft().translated (150.0f, 40.0f).toInt();
    EXPECT_LT (image.getPixelAt (inside.x, inside.y).getBrightness(), 0.12f);

    f.roll.linkPanelOpen = false;
    // The list still holds the row of the last paint. It is emptied by hand so that an entry found
    // after the next paint could only come from that paint.
    f.roll.linkRowButtons.clear();
    f.paint();
    EXPECT_TRUE (f.roll.linkRowButtons.empty()) << "a closed panel records nothing";
}

TEST (LinkPanel, AloneOnlyCloseResponds)
{
    LinkFixture f;
    const auto l = f.layout();
    const auto undo = f.self.sketchStore.getUndoDepth();
    // A return of true means the panel took the press. Both points lie on the panel but on no
    // control, so the press must be swallowed without closing the panel or changing the notes.
    EXPECT_TRUE (f.roll.handleLinkPanelPress (l.panel.getCentre()));
    EXPECT_TRUE (f.roll.handleLinkPanelPress ({ l.panel.getX() + 60.0f, l.panel.getY() + 120.0f }));
    EXPECT_TRUE (f.roll.linkPanelOpen);
    EXPECT_EQ (f.self.sketchStore.getUndoDepth(), undo);
    EXPECT_FALSE (f.roll.handleLinkPanelPress ({ l.panel.getX() - 5.0f, l.panel.getY() + 20.0f }))
        << "a press outside goes on to the roll";
    // Goes through the roll's whole press handling rather than the panel's handler alone, so it
    // also shows that the press is passed on to the panel.
    f.press (l.close.getCentre());
    EXPECT_FALSE (f.roll.linkPanelOpen);
}

TEST (LinkPanel, MidiButtonBorrowsAndGivesBackNotes)
{
    LinkFixture f;
    // Two own notes against three of the other instance, so the count alone tells whose notes the
    // store holds.
    addNotes (f.self, 2, 40);
    VeltrancioAudioProcessor other;
    addNotes (other, 3, 70);

    f.press (f.layout().rows[0].midi.getCentre());
    EXPECT_EQ (f.self.notesLinkSource, &other);
    EXPECT_EQ (noteCount (f.self), 3);
    // The roll keeps its own list of notes beside the store's. With the timer stopped, the press
    // itself has to refresh that list.
    EXPECT_EQ (f.roll.notes.size(), 3u) << "the roll shows the borrowed notes at once";

    // The same button gives the notes back: the link is dropped and the two own notes return in
    // place of the three borrowed ones.
    f.press (f.layout().rows[0].midi.getCentre());
    EXPECT_EQ (f.self.notesLinkSource, nullptr);
    EXPECT_EQ (noteCount (f.self), 2);
}

TEST (LinkPanel, LinkingBackShowsAWarningThatFadesOut)
{
    LinkFixture f;
    VeltrancioAudioProcessor other;
    InstanceRegistry::getInstance().setInstanceName (&other, "Pads");
    // The other instance borrows first, so linking to it would close a circle. The press must
    // leave the source null and explain why instead.
    other.linkNotesFrom (&f.self);

    f.press (f.layout().rows[0].midi.getCentre());
    EXPECT_EQ (f.self.notesLinkSource, nullptr);
    EXPECT_EQ (f.roll.linkStatusText, "Pads is already using your MIDI");
    EXPECT_EQ (f.roll.linkStatusAlpha, 1.0f);
    EXPECT_TRUE (f.roll.isTimerRunning());
    EXPECT_FALSE (f.self.linkedBack.load()) << "the flag is taken when read";

    // About 1.3 s of 33 ms ticks.
    for (int i = 0; i < 38; ++i)
        f.roll.timerCallback();
    // 38 ticks are 1254 ms and the four that follow make 1386 ms, so the text has to vanish
    // between the 39th and the 42nd tick.
    EXPECT_GT (f.roll.linkStatusAlpha, 0.0f);
    for (int i = 0; i < 4; ++i)
        f.roll.timerCallback();
    EXPECT_EQ (f.roll.linkStatusAlpha, 0.0f);
    EXPECT_TRUE (f.roll.linkStatusText.isEmpty());
}

TEST (LinkPanel, SynthButtonAsksBeforeSwappingAndRestoring)
{
    LinkFixture f;
    VeltrancioAudioProcessor other;
    InstanceRegistry::getInstance().setInstanceName (&other, "Lead");
    // Differs from the own instance's mode, so the swap and the later restore both show in
    // useSamplerMode.
    other.useSamplerMode = true;

    f.press (f.layout().rows[0].synth.getCentre());
    ASSERT_TRUE (f.roll.synthSwapOpen);
    EXPECT_FALSE (f.roll.synthSwapRestore);
    EXPECT_EQ (f.roll.synthSwapSourceName, "Lead");
    EXPECT_EQ (f.self.synthLinkSource, nullptr) << "nothing swaps before the confirmation";
    f.paint();
    auto card = layoutSynthSwapCard (1000.0f, 650.0f, false);
    EXPECT_EQ (f.roll.synthSwapConfirmBounds, card.confirm);

    f.press (card.card.getTopLeft().translated (30.0f, 70.0f)); // inside, on no button
    EXPECT_TRUE (f.roll.synthSwapOpen);
    int closedEditors = 0;
    // Counts how often the roll asks for the hosted editor to be closed. Confirming the swap has
    // to do so exactly once.
    f.roll.onCloseHostedEditor = [&] { ++closedEditors; };
    f.press (card.confirm.getCentre());
    EXPECT_FALSE (f.roll.synthSwapOpen);
    EXPECT_EQ (f.self.synthLinkSource, &other);
    EXPECT_TRUE (f.self.useSamplerMode.load());
    EXPECT_EQ (closedEditors, 1);

    f.press (f.layout().rows[0].synth.getCentre());
    EXPECT_TRUE (f.roll.synthSwapRestore);
    // After the swap the same SYNTH button offers to restore. That card is 190 tall instead of
    // 240, so its button positions are fetched again before pressing.
    card = layoutSynthSwapCard (1000.0f, 650.0f, true);
    f.press (card.cancel.getCentre());
    EXPECT_FALSE (f.roll.synthSwapOpen);
    EXPECT_EQ (f.self.synthLinkSource, &other) << "cancel keeps the borrowed synth";

    f.press (f.layout().rows[0].synth.getCentre());
    f.press (card.confirm.getCentre());
    EXPECT_EQ (f.self.synthLinkSource, nullptr);
    EXPECT_FALSE (f.self.useSamplerMode.load());

    f.press (f.layout().rows[0].synth.getCentre());
    f.press ({ 5.0f, 5.0f });
    EXPECT_FALSE (f.roll.synthSwapOpen) << "a press outside closes the card";
}

// The refusal comes at the confirmation: the card still opens for an instance that uses our synth,
// and only the confirm finds the circle, links nothing and shows the warning.
TEST (LinkPanel, SwapWithAnInstanceUsingOurSynthWarns)
{
    LinkFixture f;
    VeltrancioAudioProcessor other;
    InstanceRegistry::getInstance().setInstanceName (&other, "Keys");
    other.linkSynthFrom (&f.self);
    f.press (f.layout().rows[0].synth.getCentre());
    f.press (layoutSynthSwapCard (1000.0f, 650.0f, false).confirm.getCentre());
    EXPECT_EQ (f.self.synthLinkSource, nullptr);
    EXPECT_EQ (f.roll.linkStatusText, "Keys is already using your synth");
}

TEST (LinkPanel, SwapTargetClosedBeforeConfirmDoesNothing)
{
    LinkFixture f;
    auto other = std::make_unique<VeltrancioAudioProcessor>();
    f.press (f.layout().rows[0].synth.getCentre());
    // The instance goes away between the question and the answer. The confirm has to notice this
    // and close the card without linking or leaving a saved setup behind.
    other.reset();
    f.press (layoutSynthSwapCard (1000.0f, 650.0f, false).confirm.getCentre());
    EXPECT_FALSE (f.roll.synthSwapOpen);
    EXPECT_EQ (f.self.synthLinkSource, nullptr);
    EXPECT_EQ (f.self.linkSavedSetup, nullptr);
}

TEST (LinkPanel, MergeTenNotesIsOneUndoStep)
{
    LinkFixture f;
    addNotes (f.self, 1, 30);
    VeltrancioAudioProcessor other;
    addNotes (other, 10, 60);
    // Read after the own note is added, so the difference at the end covers the merge alone.
    const auto undo = f.self.sketchStore.getUndoDepth();

    f.press (f.layout().rows[0].preview.getCentre());
    EXPECT_TRUE (f.roll.mergeDragActive);
    EXPECT_FALSE (f.roll.linkPanelOpen) << "+ MERGE closes the panel";
    EXPECT_EQ (f.roll.mergeNotes.size(), 10u);
    // Asked for only after the press has closed the panel, and used for both drag and release so
    // that the drop lands inside the grid.
    const auto drop = f.roll.getGridBounds().getCentre();
    f.drag (drop);
    EXPECT_EQ (f.roll.mergePosition, drop);
    f.paint(); // the drag preview paints
    f.release (drop);

    EXPECT_FALSE (f.roll.mergeDragActive);
    EXPECT_TRUE (f.roll.mergeNotes.empty());
    EXPECT_EQ (noteCount (f.self), 11);
    EXPECT_EQ (f.self.sketchStore.getUndoDepth(), undo + 1);
    double latest = 0.0;
    // The merged notes start at beats 0 to 9, so the latest start must still be 9 although the
    // drop was at the grid's centre.
    for (const auto& n : f.self.sketchStore.getNotes())
        latest = std::max (latest, n.start);
    EXPECT_EQ (latest, 9.0) << "merged notes keep their beats; the drop point does not move them";
    f.self.sketchStore.undo();
    EXPECT_EQ (noteCount (f.self), 1);
}

TEST (LinkPanel, MergeDropOutsideTheGridAddsNothing)
{
    LinkFixture f;
    VeltrancioAudioProcessor other;
    addNotes (other, 3);
    f.press (f.layout().rows[0].preview.getCentre());
    // The height lies within the grid's rows and only x is left of it, so it is the horizontal
    // position that rejects the drop. No undo step may remain either.
    f.release ({ 10.0f, static_cast<float> (f.roll.gridTop) + 50.0f }); // on the keyboard strip
    EXPECT_EQ (noteCount (f.self), 0);
    EXPECT_EQ (f.self.sketchStore.getUndoDepth(), 0u);
}

TEST (LinkPanel, MergePicksNotesByInstanceNotByName)
{
    LinkFixture f;
    VeltrancioAudioProcessor a, b;
    auto& registry = InstanceRegistry::getInstance();
    registry.setInstanceName (&a, "Twin");
    registry.setInstanceName (&b, "Twin");
    addNotes (a, 2, 50);
    addNotes (b, 5, 80);
    const auto rows = f.layout().rows;
    // The order of the two rows is not assumed. The sizes are compared as smallest and largest, so
    // 2 and 5 must both turn up; a lookup by name would give the same count twice.
    ASSERT_EQ (rows.size(), 2u);
    f.roll.linkPanelOpen = true;
    f.press (rows[0].preview.getCentre());
    const auto first = f.roll.mergeNotes.size();
    // Ends the drag outside the grid so nothing is merged. The press also closed the panel, which
    // is why it is opened again for the second row.
    f.release ({ 0.0f, 0.0f });
    f.roll.linkPanelOpen = true;
    f.press (rows[1].preview.getCentre());
    const auto second = f.roll.mergeNotes.size();
    EXPECT_EQ (std::min (first, second), 2u);
    EXPECT_EQ (std::max (first, second), 5u);
}

TEST (LinkPanel, MergeFromAnInstanceClosedDuringTheDragAddsNothing)
{
    LinkFixture f;
    auto other = std::make_unique<VeltrancioAudioProcessor>();
    addNotes (*other, 4);
    f.press (f.layout().rows[0].preview.getCentre());
    other.reset();
    // This drop is inside the grid, where it would normally merge, so the empty store is due to
    // the lender having gone.
    f.release (f.roll.getGridBounds().getCentre());
    EXPECT_EQ (noteCount (f.self), 0);
}

TEST (LinkPanel, HidingAnInstanceRemovesItsNotesFromTheOverlay)
{
    LinkFixture f;
    // Closed for both paints: the panel must not cover the probe, and the two images should differ
    // only in whether the other instance is hidden.
    f.roll.linkPanelOpen = false;
    VeltrancioAudioProcessor other;
    other.sketchStore.addNote (60, 0.0, 8.0);
    f.roll.centreOn (2.0, 60.0);
    // The note runs from beat 0 to 8, so beat 2 falls well inside it. Half a row height moves the
    // point off the row's edge to its middle.
    const auto probe = juce::Point<float> (f.roll.beatToX (2.0), f.roll.pitchToY (60) + f.roll.getRowHeight() / 2.0f).toInt();
    const auto shown = f.paint().getPixelAt (probe.x, probe.y);

    f.roll.linkPanelOpen = true;
    f.press (f.layout().rows[0].hideArea.getCentre());
    EXPECT_EQ (f.roll.hiddenLinkInstances.count (InstanceRegistry::getInstance().getInstanceId (&other)), 1u);
    f.roll.linkPanelOpen = false;
    const auto hidden = f.paint().getPixelAt (probe.x, probe.y);
    EXPECT_NE (shown.getARGB(), hidden.getARGB());
}

TEST (LinkPanel, RenameTrimsCapsAndFallsBack)
{
    LinkFixture f;
    auto& registry = InstanceRegistry::getInstance();
    registry.setInstanceName (&f.self, "Old");
    EXPECT_TRUE (f.roll.handleLinkPanelDoubleClick (f.layout().ownRow.getCentre()));
    ASSERT_NE (f.roll.renameEditor, nullptr);
    EXPECT_EQ (f.roll.renameEditor->getName(), "linkRename");
    EXPECT_EQ (f.roll.renameEditor->getText(), "Old");

    f.roll.renameEditor->setText ("  Strings  ");
    // Calls the field's own key handler, since no keyboard focus is involved. The commit has to
    // remove the field, which the null pointer and the child count of 0 confirm.
    f.roll.renameEditor->onReturnKey();
    EXPECT_EQ (f.roll.renameEditor, nullptr);
    EXPECT_EQ (registry.getInstanceName (&f.self), "Strings");
    EXPECT_EQ (f.self.instanceName, "Strings");
    EXPECT_EQ (f.roll.getNumChildComponents(), 0);

    f.roll.showInstanceRenameEditor();
    f.roll.renameEditor->setText ("Changed");
    f.roll.renameEditor->onEscapeKey();
    EXPECT_EQ (registry.getInstanceName (&f.self), "Strings") << "Escape keeps the old name";

    f.roll.showInstanceRenameEditor();
    // Trimming leaves nothing of the four spaces, so the default name takes over. Below, 40
    // letters are cut to 32.
    f.roll.renameEditor->setText ("    ");
    f.roll.commitInstanceRename (true);
    EXPECT_EQ (registry.getInstanceName (&f.self), "Veltrancio");

    f.roll.showInstanceRenameEditor();
    f.roll.renameEditor->setText (juce::String::repeatedString ("x", 40));
    f.roll.commitInstanceRename (true);
    EXPECT_EQ (registry.getInstanceName (&f.self).length(), 32);
}

TEST (LinkPanel, RollTimerPushesBorrowedEditsOncePerChangeWhileNoPanelIsOpen)
{
    LinkFixture f;
    VeltrancioAudioProcessor other;
    other.sketchStore.addNote (60, 0.0, 1.0);
    f.self.linkNotesFrom (&other);
    // Read once the link stands, so that only the push of the borrowed edit could change it.
    const auto lenderUndo = other.sketchStore.getUndoDepth();

    f.self.sketchStore.addNote (62, 1.0, 1.0);
    f.roll.timerCallback(); // the Link panel is open: no push while it is
    EXPECT_EQ (noteCount (other), 1);

    f.roll.linkPanelOpen = false;
    f.roll.timerCallback();
    EXPECT_EQ (noteCount (other), 2);
    EXPECT_EQ (other.sketchStore.getUndoDepth(), lenderUndo) << "the borrower's edit is no step of the lender's history";
    // The second tick finds nothing new in the borrowed notes and must leave the lender's counter
    // alone; a push on each tick would raise it.
    const auto lenderChanges = other.sketchStore.getChangeCounter();
    f.roll.timerCallback();
    EXPECT_EQ (other.sketchStore.getChangeCounter(), lenderChanges) << "no change, no push";
}

TEST (LinkPanel, TheCornerButtonOpensAndClosesThePanel)
{
    LinkFixture f;
    f.roll.linkPanelOpen = false;
    // The button's rectangle is filled in by drawing, so a paint has to come before it can be
    // pressed.
    f.paint();
    ASSERT_FALSE (f.roll.linkButtonBounds.isEmpty());
    const auto button = f.roll.linkButtonBounds.getCentre();
    f.press (button);
    f.release (button);
    EXPECT_TRUE (f.roll.linkPanelOpen);
    EXPECT_EQ (f.self.sketchStore.getNumNotes(), 0u) << "the press drew no note";
    f.paint();
    f.press (f.roll.linkButtonBounds.getCentre());
    f.release (f.roll.linkButtonBounds.getCentre());
    EXPECT_FALSE (f.roll.linkPanelOpen);
}
