/*
 * Opens the roll's cards at several window sizes and checks where they are drawn, what they show
 * and what presses and the wheel do to them. Each card's layout function gives natural rectangles,
 * and the CardFit taken after a paint turns them into the shown ones, including the scroll. The
 * cards() table says how to open a card, which controls it has and what each press must achieve;
 * checkCard walks that table, while the later tests look at fields, scrolling, drawing and the
 * navigator strip. A fit is valid only for the paint before it, so the roll is painted again after
 * each resize, scroll or opening.
 */
#include "../tools/StampTestSupport.h"
#include "pianoroll/WindowSizes.h"

#include "core/InstanceRegistry.h"
#include "core/VeltrancioAudioProcessor.h"
#include "services/ShortcutRegistry.h"
#include "support/SharedSettingsGuards.h"
#include "pianoroll/panels/CustomChordEditor.h"
#include "pianoroll/panels/LinkPanelLayout.h"
#include "pianoroll/panels/SaveAsPatternPanel.h"
#include "pianoroll/panels/ShortcutOverlay.h"
#include "pianoroll/panels/design/DesignPanel.h"
#include "pianoroll/panels/design/NoteDesignPanel.h"

#include <gtest/gtest.h>

// Note Design, Design, Save as Pattern, the shortcut overlay, the Link panel, the synth swap card
// and the custom chord editor stand between the roll's toolbar and its bottom bar at every
// window size: their titles and finishing buttons are inside and take presses, and one taller
// than the room keeps its buttons at the room's bottom while the wheel scrolls the rest.

namespace
{
using R = juce::Rectangle<float>;
using vt::roll::CardFit;
using vt::test::defaultSize;
using vt::test::smallest100;
using vt::test::smallest125;
using vt::test::smallest150;
using vt::test::WindowSize;

/** A roll on its own processor with one other instance running, application data of its own
    and prompts that never open a window. */
struct CardsFixture
{
    // Attaches the roll first, then adds the note that the note cards work on, and sizes the
    // window last, so bars and layout are settled when the constructor ends.
    explicit CardsFixture (WindowSize size)
    {
        vt::test::attachQuietly (roll, self, world, sink);
        noteId = self.sketchStore.addNote (60, 1.0, 1.0);
        resize (size);
    }

    /** Closes every card these tests open. */
    void closeCards()
    {
        roll.noteDesignPanelOpen = roll.designPanelOpen = roll.linkPanelOpen = roll.synthSwapOpen = roll.chordEditorOpen = false;
        roll.shortcutOverlayOpen = roll.shortcutRebindMode = false;
        roll.closePatternNameEditor();
    }

    /** The window at another size (and scale): the bars follow at once, as the roll's timer has them. */
    void resize (WindowSize size)
    {
        // The scale goes in before the metrics are updated, because they are worked out from it.
        // One tick by hand settles the layout, and stopping the timer afterwards keeps further
        // ticks out of the test.
        world->options.uiScalePercent = size.percent;
        roll.updateLayoutMetrics();
        roll.setSize (size.rollWidth, size.rollHeight);
        roll.timerCallback();
        roll.stopTimer();
    }

    juce::Image paint() { return vt::test::paintToImage (roll, roll.getWidth(), roll.getHeight()); }
    // A whole click: the release follows at the same point. Drags have to call the roll's handlers
    // themselves.
    void press (juce::Point<float> p)
    {
        roll.onPress ({ p, juce::ModifierKeys::leftButtonModifier, 1 });
        roll.onRelease ({ p, {}, 1 });
    }
    /** One notch of the mouse wheel, down (away from the musician) or up. */
    void wheel (juce::Point<float> p, bool down) { roll.applyWheel ({ p, {}, 1 }, 0.0f, down ? -0.12f : 0.12f); }
    // Takes the fit from the last paint, so paint first. A closed card is reported as a failure
    // and yields an empty fit, which lets the test run on to its other checks.
    CardFit fitOf (RollLayer layer) const
    {
        const auto fit = roll.paintedCardFit (layer);
        EXPECT_TRUE (fit.has_value()) << "the card is not open";
        return fit.value_or (CardFit {});
    }
    /** Between the toolbar and the bottom bar, as they are drawn now. */
    juce::Rectangle<int> room() const
    {
        return vt::roll::cardRoom (roll.getWidth(), roll.getHeight(), roll.toolbarHeight, roll.exprPanelCollapsedHeight);
    }
    // Reads the store afresh on each call. If the note is gone, a default NoteData comes back, not
    // an error.
    NoteData note() const { return self.sketchStore.findNote (noteId).value_or (NoteData {}); }
    int customChords() const { return static_cast<int> (vt::roll::CustomChordBook::shared().chords().size()); }

    // Declared ahead of the processors and the roll, so it is in place before they start and goes
    // only after they have been destroyed. Patterns and chords saved by a test then stay within
    // its own data.
    vt::test::ScratchAppData appData;
    const vt::test::ScopedShortcuts restoreKeys;
    std::shared_ptr<vt::test::FakeRollEnvironment::Shared> world = std::make_shared<vt::test::FakeRollEnvironment::Shared>();
    VeltrancioAudioProcessor other; ///< made first, so it outlives the instance that may borrow its synth
    VeltrancioAudioProcessor self;
    PianoRollEditor roll { self.sketchStore };
    vt::test::RecordingSink sink;
    int noteId = -1;
};

/** A control of a card: where the card's own layout puts it, whether it lies in the card's
    finishing row, and what a press on it must have done (none for a title). */
struct Control
{
    const char* name;
    R natural;
    // Decides which clip checkCard tests against: the foot that stays still, or the body that
    // scrolls.
    bool finishing = false;
    std::function<bool (CardsFixture&)> pressed;
};

// Both functions take the fixture because layouts depend on its present state: open has to run
// first, and controls is called at the size being shown.
struct Card
{
    const char* name;
    RollLayer layer;
    std::function<void (CardsFixture&)> open;
    std::function<std::vector<Control> (CardsFixture&)> controls;
};

std::vector<Card> cards()
{
    using F = CardsFixture;
    // Builds a check that the card's flag is off and a further condition holds. Cancel and confirm
    // both close a card, so only the second part tells them apart.
    const auto closedAnd = [] (bool PianoRollEditor::* open, auto also) { return [open, also] (F& f) { return ! (f.roll.*open) && also (f); }; };
    const auto closed = [] (bool PianoRollEditor::* open) { return [open] (F& f) { return ! (f.roll.*open); }; };
    return {
        { "Note Design", RollLayer::noteDesignPanel, [] (F& f) { f.roll.openNoteDesign (f.noteId, true); },
          [] (F& f) -> std::vector<Control> {
              // Cancel has to stay ahead of Apply. The controls are pressed in this order on one
              // fixture, and once Apply has given the note custom colours, the check for Cancel
              // could no longer pass.
              const auto l = vt::roll::noteDesignLayoutFor (f.roll);
              return { { "title", l.title },
                       { "Cancel", l.cancel, true, [] (F& g) { return ! g.roll.noteDesignPanelOpen && ! g.note().customColours; } },
                       { "Apply", l.apply, true, [] (F& g) { return ! g.roll.noteDesignPanelOpen && g.note().customColours; } } };
          } },
        { "Design", RollLayer::designPanel, [] (F& f) { f.roll.designPanelOpen = true; },
          [closed] (F& f) -> std::vector<Control> {
              const auto l = vt::roll::designLayoutFor (f.roll);
              return { { "title", l.title }, { "close", l.close, false, closed (&PianoRollEditor::designPanelOpen) } };
          } },
        { "Save as Pattern", RollLayer::saveAsPatternPanel,
          [] (F& f) {
              // The pattern is made from the selection, so the fixture's note is selected before
              // the name field opens.
              f.roll.selectedNoteIds = { f.noteId };
              f.roll.openPatternNameEditor();
          },
          [] (F& f) -> std::vector<Control> {
              const auto l = vt::roll::savePanelLayout (f.roll);
              // Compares the library's whole size, not a difference: it must be empty when the
              // fixture starts, and Cancel (0) must be pressed before Save (1).
              const auto stored = [] (int n) { return [n] (F& g) { return ! g.roll.savePatternPanelOpen && PatternLibrary::getInstance().size() == n; }; };
              return { { "title", l.title }, { "Cancel", l.cancel, true, stored (0) }, { "Save", l.save, true, stored (1) } };
          } },
        { "shortcut reference", RollLayer::shortcutOverlay, [] (F& f) { f.roll.shortcutOverlayOpen = true; },
          [] (F& f) -> std::vector<Control> {
              const auto l = vt::roll::shortcutOverlayLayoutFor (f.roll);
              return { { "title", l.title }, { "Customize Shortcuts", l.customize, true, [] (F& g) { return g.roll.shortcutRebindMode; } } };
          } },
        { "shortcut rebinding", RollLayer::shortcutOverlay,
          [] (F& f) {
              f.roll.shortcutOverlayOpen = f.roll.shortcutRebindMode = true;
              // Set on each opening, because the press on the Modifiers page leaves the tab at 1
              // and the next control would otherwise be looked for on the wrong page.
              f.roll.shortcutRebindTab = 0;
          },
          [] (F& f) -> std::vector<Control> {
              const auto l = vt::roll::shortcutOverlayLayoutFor (f.roll);
              return { { "Modifiers page", l.pageTabs[1], false, [] (F& g) { return g.roll.shortcutRebindTab == 1; } },
                       { "Reset Defaults", l.reset, true, [] (F& g) { return g.roll.shortcutStatusText == "Reset to defaults"; } },
                       { "Done", l.done, true, [] (F& g) { return ! g.roll.shortcutRebindMode && g.roll.shortcutOverlayOpen; } } };
          } },
        { "Link", RollLayer::linkPanel, [] (F& f) { f.roll.linkPanelOpen = true; },
          [closed] (F& f) -> std::vector<Control> {
              // One row, for the single other instance that the fixture holds.
              const auto l = f.roll.currentLinkPanelLayout (1);
              return { { "title", l.title }, { "close", l.close, false, closed (&PianoRollEditor::linkPanelOpen) } };
          } },
        { "synth swap", RollLayer::synthSwapCard,
          [] (F& f) {
              // Its SYNTH button on the Link panel asks first.
              f.roll.linkPanelOpen = true;
              // The row's buttons are recorded while the panel is drawn, so without this paint
              // there would be nothing to press.
              f.paint();
              ASSERT_EQ (f.roll.linkRowButtons.size(), 1u);
              f.press (f.roll.linkRowButtons[0].synthBounds.getCentre());
              // The swap card stays open without the panel that asked for it, so the later presses
              // are tested on the card alone.
              f.roll.linkPanelOpen = false;
          },
          [closedAnd] (F& f) -> std::vector<Control> {
              // Cancel comes first here as well. A confirmed swap leaves the synth linked, so its
              // check for a null source would fail afterwards, and the SYNTH button would offer to
              // restore instead.
              const auto l = f.roll.currentSynthSwapLayout();
              return { { "title", l.title },
                       { "Cancel", l.cancel, true, closedAnd (&PianoRollEditor::synthSwapOpen, [] (F& g) { return g.self.synthLinkSource == nullptr; }) },
                       { "Swap Synth", l.confirm, true,
                         closedAnd (&PianoRollEditor::synthSwapOpen, [] (F& g) { return g.self.synthLinkSource == &g.other; }) } };
          } },
        { "custom chord editor", RollLayer::customChordEditor,
          [] (F& f) {
              // The editor belongs to the stamp tool, so tool and mode are set before it opens.
              // The name and the intervals 0 and 7 give Save a chord to store.
              f.roll.selectTool (RollTool::stamp);
              f.roll.stampMode = 0;
              f.roll.openCustomChordEditor (-1);
              f.roll.chordEditorName = "Fifth";
              f.roll.chordEditorIntervals = { 0, 7 };
          },
          [] (F& f) -> std::vector<Control> {
              const auto l = vt::roll::chordEditorLayoutFor (f.roll);
              // Taken when the list is built, which is after the card opens and before the press.
              // The check is therefore a difference and holds however many chords the book already
              // has.
              const int before = f.customChords();
              const auto stored = [before] (int more) { return [before, more] (F& g) { return ! g.roll.chordEditorOpen && g.customChords() == before + more; }; };
              return { { "title", l.title }, { "Cancel", l.cancel, true, stored (0) }, { "Save", l.save, true, stored (1) } };
          } },
    };
}

/** Opens the card at one size, shows it at another, and checks each of its controls: inside
    the room and shown by the card, then pressed at its centre (the card opened afresh for each). */
void checkCard (CardsFixture& f, const Card& card, WindowSize openAt, WindowSize shownAt)
{
    SCOPED_TRACE (card.name);
    // Opens the card at one size and only resizes for the other, without opening it again. The
    // paint in between lets the card take its first place, so the second paint has to move it.
    const auto show = [&] {
        f.closeCards();
        f.resize (openAt);
        card.open (f);
        f.paint();
        f.resize (shownAt);
        f.paint();
    };
    // This first showing serves only to count the controls; the loop starts afresh for each of
    // them, since a press may close the card or change its page.
    show();
    const auto count = card.controls (f).size();
    for (size_t i = 0; i < count; ++i)
    {
        show();
        // Fetched again after each showing, because the rectangles and the counts captured in the
        // checks belong to the state just opened.
        const auto control = card.controls (f)[i];
        SCOPED_TRACE (control.name);
        const auto room = f.room().toFloat();
        const auto fit = f.fitOf (card.layer);
        // The layout places the control as if the card had all the space it wants; the fit moves
        // it to where it is on screen, and that is where it must be pressed.
        const auto shown = fit.toShown (control.natural);
        EXPECT_TRUE (room.contains (fit.shown.toFloat())) << "card " << fit.shown.toString() << " room " << room.toString();
        EXPECT_TRUE (room.contains (shown)) << shown.toString() << " room " << room.toString();
        // Being in the room is not enough: a control partly scrolled under the edge of its clip
        // would be cut off. Finishing buttons must lie whole in the foot, the others in the body.
        EXPECT_TRUE ((control.finishing ? fit.footClip : fit.bodyClip).toFloat().contains (shown)) << "not shown whole: " << shown.toString();
        if (control.pressed == nullptr)
            continue;
        f.press (shown.getCentre());
        EXPECT_TRUE (control.pressed (f)) << "the press at " << shown.getCentre().toString() << " did nothing";
    }
}
} // namespace

TEST (PanelCardsRoom, TitlesAndFinishingButtonsAreInTheRoomAndTakePressesAtEverySize)
{
    for (const auto& size : vt::test::windowSizes)
    {
        SCOPED_TRACE (size.name);
        // A fresh fixture for each size, so the pattern library, the note's colours and the synth
        // link start over, as the checks in cards() require.
        CardsFixture f (size);
        for (const auto& card : cards())
            checkCard (f, card, size, size);
    }
}

TEST (PanelCardsRoom, ACardOpenedInALargeWindowIsPlacedAgainWhenTheWindowShrinks)
{
    // One fixture serves all the cards here, which works because each card in the table is run
    // once.
    CardsFixture f (defaultSize);
    for (const auto& card : cards())
        checkCard (f, card, defaultSize, smallest100);
}

TEST (PanelCardsRoom, TheFieldsOfTheCardsFollowThemIntoTheRoom)
{
    CardsFixture f (defaultSize);
    f.roll.selectedNoteIds = { f.noteId };
    f.roll.openPatternNameEditor();
    f.paint();
    f.resize (smallest100);
    f.paint();
    ASSERT_NE (f.roll.patternNameEditor, nullptr);
    const auto fit = f.fitOf (RollLayer::saveAsPatternPanel);
    // The name field is a real child component with whole-number bounds, so the shown rectangle is
    // rounded before the two are compared.
    const auto field = fit.toShown (vt::roll::savePanelLayout (f.roll).nameField).toNearestInt();
    EXPECT_EQ (f.roll.patternNameEditor->getBounds(), field);
    EXPECT_TRUE (f.room().contains (field));
    EXPECT_TRUE (f.roll.patternNameEditor->isVisible());
    // It moves with the panel as the panel scrolls.
    f.wheel (fit.bodyClip.getCentre().toFloat(), true);
    f.paint();
    const auto scrolled = f.fitOf (RollLayer::saveAsPatternPanel);
    // Without any scroll the next comparison would hold even for a field that never moves. With a
    // scroll of 12, say, the field must stand 12 higher than before.
    ASSERT_GT (scrolled.scroll, 0);
    EXPECT_EQ (f.roll.patternNameEditor->getBounds(), field.translated (0, -scrolled.scroll));

    // The Link panel's rename field stands over the own row as shown.
    f.roll.closePatternNameEditor();
    f.roll.linkPanelOpen = true;
    f.paint();
    const auto row = f.roll.ownRowBounds;
    // Uses the row as recorded by the paint, already in shown coordinates, so it needs no
    // conversion through a fit.
    ASSERT_TRUE (f.roll.handleLinkPanelDoubleClick (row.getCentre()));
    ASSERT_NE (f.roll.renameEditor, nullptr);
    EXPECT_TRUE (row.toNearestInt().contains (f.roll.renameEditor->getBounds())) << f.roll.renameEditor->getBounds().toString();
    // Passing false closes the field without taking its text as the new name.
    f.roll.commitInstanceRename (false);
}

namespace
{
/** A card taller than the room at 600 x 400: how to open it, its title and a finishing button. */
struct TallCard
{
    const char* name;
    RollLayer layer;
    std::function<void (CardsFixture&)> open;
    // Gives two natural rectangles: the first lies in the scrolling body, the second in the
    // finishing row, so the wheel must move one and leave the other.
    std::function<std::pair<R, R> (CardsFixture&)> titleAndButton;
};
} // namespace

TEST (PanelCardsRoom, TheWheelScrollsATallerCardAboveItsStillFinishingRow)
{
    const std::vector<TallCard> tall {
        { "Note Design", RollLayer::noteDesignPanel, [] (CardsFixture& f) { f.roll.openNoteDesign (f.noteId, true); },
          [] (CardsFixture& f) {
              const auto l = vt::roll::noteDesignLayoutFor (f.roll);
              return std::pair { l.title, l.apply };
          } },
        { "Save as Pattern", RollLayer::saveAsPatternPanel,
          [] (CardsFixture& f) {
              f.roll.selectedNoteIds = { f.noteId };
              f.roll.openPatternNameEditor();
          },
          [] (CardsFixture& f) {
              const auto l = vt::roll::savePanelLayout (f.roll);
              return std::pair { l.title, l.save };
          } },
        { "shortcut modifiers page", RollLayer::shortcutOverlay,
          [] (CardsFixture& f) {
              f.roll.shortcutOverlayOpen = f.roll.shortcutRebindMode = true;
              f.roll.shortcutRebindTab = 1;
          },
          [] (CardsFixture& f) {
              const auto l = vt::roll::shortcutOverlayLayoutFor (f.roll);
              // This page is checked by its first tab, which scrolls with the body just as a title
              // would.
              return std::pair { l.pageTabs[0], l.done };
          } },
        { "custom chord editor", RollLayer::customChordEditor,
          [] (CardsFixture& f) {
              f.roll.selectTool (RollTool::stamp);
              f.roll.stampMode = 0;
              f.roll.openCustomChordEditor (-1);
          },
          [] (CardsFixture& f) {
              const auto l = vt::roll::chordEditorLayoutFor (f.roll);
              return std::pair { l.title, l.cancel };
          } },
    };
    for (const auto& card : tall)
    {
        SCOPED_TRACE (card.name);
        CardsFixture f (smallest100);
        card.open (f);
        f.paint();
        const auto [title, button] = card.titleAndButton (f);
        const auto before = f.fitOf (card.layer);
        // A card that fits would pass the checks below without scrolling at all, so the test stops
        // here in that case.
        ASSERT_TRUE (before.scrolls()) << "fits the room: " << before.shown.toString();
        const auto titleBefore = before.toShown (title), buttonBefore = before.toShown (button);
        EXPECT_TRUE (before.isVisible (title));

        const auto over = before.bodyClip.getCentre().toFloat();
        // More notches than the card needs, so the scroll also has to stop at its maximum and not
        // run past it.
        for (int i = 0; i < 20; ++i)
            f.wheel (over, true);
        f.paint();
        const auto down = f.fitOf (card.layer);
        EXPECT_EQ (down.scroll, down.maxScroll);
        EXPECT_EQ (down.toShown (button), buttonBefore) << "the finishing row moved";
        // Converting through the new fit already includes the scroll: a title shown at y 50 must
        // be at y 20 after scrolling by 30, while the button above keeps its place.
        EXPECT_EQ (down.toShown (title), titleBefore.translated (0.0f, static_cast<float> (-down.scroll)));
        // The title counts as visible exactly as long as some of it reaches below the top of the
        // body. One whose bottom is at or above that edge is hidden.
        EXPECT_EQ (down.isVisible (title), down.toShown (title).getBottom() > static_cast<float> (down.bodyClip.getY()));

        // The same surplus upwards checks the other end: the scroll must stop at 0 and bring the
        // title back to its first place.
        for (int i = 0; i < 20; ++i)
            f.wheel (over, false);
        f.paint();
        const auto back = f.fitOf (card.layer);
        EXPECT_EQ (back.scroll, 0);
        EXPECT_EQ (back.toShown (title), titleBefore);
        EXPECT_TRUE (back.isVisible (title)) << "the title came back";
    }
}

TEST (PanelCardsRoom, ALinkPanelWithManyInstancesScrollsAndItsCloseComesBack)
{
    CardsFixture f (smallest100);
    // Together with the fixture's other instance these make three rows, hence the 3 passed to the
    // layout below.
    VeltrancioAudioProcessor second, third;
    f.roll.linkPanelOpen = true;
    f.paint();
    const auto l = f.roll.currentLinkPanelLayout (3);
    const auto fit = f.fitOf (RollLayer::linkPanel);
    ASSERT_TRUE (fit.scrolls());
    EXPECT_TRUE (fit.bodyClip.toFloat().contains (fit.toShown (l.close)));
    for (int i = 0; i < 10; ++i)
        f.wheel (fit.bodyClip.getCentre().toFloat(), true);
    f.paint();
    EXPECT_EQ (f.fitOf (RollLayer::linkPanel).scroll, f.fitOf (RollLayer::linkPanel).maxScroll);
    // The last row's MIDI button is reached, and pressed where it is shown.
    const auto scrolled = f.fitOf (RollLayer::linkPanel);
    // The natural layout from before the wheel still holds, since scrolling changes only the fit;
    // the new fit puts the button where it is now.
    const auto midi = scrolled.toShown (l.rows[2].midi);
    EXPECT_TRUE (scrolled.bodyClip.toFloat().contains (midi));
    f.press (midi.getCentre());
    EXPECT_NE (f.self.notesLinkSource, nullptr);
    // The borrowed notes may come from second or third, which are destroyed before the fixture.
    // Dropping the link here leaves none to them when the test ends.
    f.self.unlinkNotes();
    for (int i = 0; i < 10; ++i)
        f.wheel (fit.bodyClip.getCentre().toFloat(), false);
    f.paint();
    const auto back = f.fitOf (RollLayer::linkPanel);
    f.press (back.toShown (l.close).getCentre());
    EXPECT_FALSE (f.roll.linkPanelOpen);
}

TEST (PanelCardsRoom, EveryNoteDesignControlIsReachedAtTheSmallestSizes)
{
    // One control for each tab of the panel, with the effect its press must have on the roll or
    // the note.
    struct Case
    {
        const char* name;
        int tab;
        std::function<R (const vt::roll::NoteDesignLayout&)> control;
        std::function<bool (CardsFixture&)> pressed;
    };
    const std::vector<Case> cases {
        { "Color: the last colour pair", 0, [] (const auto& l) { return l.presets[5]; },
          [] (CardsFixture& f) { return f.roll.designColourA == vt::roll::namedColourPairs[5].a; } },
        { "Style: the custom point colour", 1, [] (const auto& l) { return l.pointCustom; },
          [] (CardsFixture& f) { return f.note().customPointColour; } },
        { "Expression: the Global mapping", 2, [] (const auto& l) { return l.global; },
          [] (CardsFixture& f) { return f.roll.gradientMappingGlobal; } },
    };
    for (const auto size : { smallest100, smallest125, smallest150 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (size.name) + ", " + c.name);
            CardsFixture f (size);
            // Edits the store directly, so the roll has to be synced before the panel opens; with
            // the timer stopped it would not pick up the change by itself.
            f.self.sketchStore.editEveryNote ([] (NoteData& n) {
                n.exprCol = 3; // Pitch: the mapping row shows Relative and Global
                return true;
            });
            f.roll.syncFromStore();
            // Starts from false, so a value of true after the press can only come from the Global
            // button.
            f.roll.gradientMappingGlobal = false;
            f.roll.openNoteDesign (f.noteId, true);
            f.roll.noteDesignTab = c.tab;
            f.paint();
            const auto l = vt::roll::noteDesignLayoutFor (f.roll);
            const auto control = c.control (l);
            ASSERT_FALSE (control.isEmpty());
            // Checked in natural coordinates: a control reaching below footTop would lie behind
            // the finishing row, and no amount of scrolling could bring it out.
            EXPECT_LE (control.getBottom(), l.footTop) << "under the buttons";
            auto fit = f.fitOf (RollLayer::noteDesignPanel);
            // Scrolls a notch at a time and stops once the control is whole inside the body; a
            // control already in view needs no turn. The limit of 20 turns an unreachable control
            // into a failure instead of an endless loop.
            for (int i = 0; i < 20 && ! fit.bodyClip.toFloat().contains (fit.toShown (control)); ++i)
            {
                f.wheel (fit.bodyClip.getCentre().toFloat(), true);
                f.paint();
                fit = f.fitOf (RollLayer::noteDesignPanel);
            }
            const auto shown = fit.toShown (control);
            ASSERT_TRUE (fit.bodyClip.toFloat().contains (shown)) << "never shown whole: " << shown.toString();
            f.press (shown.getCentre());
            EXPECT_TRUE (c.pressed (f));
            EXPECT_TRUE (f.roll.noteDesignPanelOpen);
        }
}

TEST (PanelCardsRoom, AScrolledCardDrawsItsButtonsAtTheRoomsBottomAndNothingOverTheToolbar)
{
    CardsFixture f (smallest100);
    const int toolbar = f.room().getY();
    // The same window without the card, kept as the reference for the toolbar and for what lies
    // beneath the card.
    const auto closed = f.paint();
    f.roll.openNoteDesign (f.noteId, true);
    f.paint();
    auto fit = f.fitOf (RollLayer::noteDesignPanel);
    for (int i = 0; i < 20; ++i)
        f.wheel (fit.bodyClip.getCentre().toFloat(), true);
    const auto image = f.paint();
    fit = f.fitOf (RollLayer::noteDesignPanel);
    ASSERT_GT (fit.scroll, 0);

    // Compares every third pixel in both directions, which is enough to catch card content
    // scrolled up past the top of the room.
    for (int y = 0; y < toolbar; y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            ASSERT_EQ (image.getPixelAt (x, y), closed.getPixelAt (x, y)) << "the card drew over the toolbar at " << x << ", " << y;

    // Apply's tinted face is drawn where it is shown, at the room's bottom; the panel's own
    // face shows in the gap between Cancel and Apply.
    const auto l = vt::roll::noteDesignLayoutFor (f.roll);
    const auto apply = fit.toShown (l.apply);
    EXPECT_LE (apply.getBottom(), static_cast<float> (f.room().getBottom()));
    // Three points at the same height: 6 inside Apply's left edge, 3 to the left of that edge, and
    // the first point again in the picture without the card. The button's face has to differ from
    // both others.
    const auto face = image.getPixelAt (static_cast<int> (apply.getX() + 6.0f), static_cast<int> (apply.getCentreY()));
    const auto gap = image.getPixelAt (static_cast<int> (apply.getX() - 3.0f), static_cast<int> (apply.getCentreY()));
    const auto below = closed.getPixelAt (static_cast<int> (apply.getX() + 6.0f), static_cast<int> (apply.getCentreY()));
    EXPECT_NE (face, gap);
    EXPECT_NE (face, below);
}

TEST (PanelCardsRoom, ACardOverTheDockedNavigatorStripTakesThePressesThere)
{
    CardsFixture f (smallest100);
    f.roll.navigatorShown = true;
    f.roll.navigatorFloating = false;
    // The strip's height is part of the layout metrics, so they are worked out again after docking
    // the navigator and before the strip's edges are read.
    f.roll.updateLayoutMetrics();
    const float stripTop = static_cast<float> (f.roll.toolbarHeight);
    const float stripBottom = stripTop + static_cast<float> (f.roll.navigatorStripHeight);
    ASSERT_GT (stripBottom, stripTop);
    /** A point of the shown rectangle that lies on the strip. */
    const auto onStrip = [&] (R shown) {
        // One below whichever top is lower, the rectangle's or the strip's. With the strip
        // starting at 40 and a control at 30, the press goes to 41; with the control at 50, to 51.
        const juce::Point<float> p (shown.getCentreX(), std::max (shown.getY(), stripTop) + 1.0f);
        EXPECT_TRUE (shown.contains (p) && p.y < stripBottom) << shown.toString();
        return p;
    };

    f.roll.designPanelOpen = true;
    f.paint();
    f.press (onStrip (f.fitOf (RollLayer::designPanel).toShown (vt::roll::designLayoutFor (f.roll).close)));
    EXPECT_FALSE (f.roll.designPanelOpen) << "the close button over the strip";

    f.roll.openNoteDesign (f.noteId, true);
    f.paint();
    // Remembered before the press, since the toggle may start either way and only the change
    // matters.
    const bool autoColour = f.roll.autoColour;
    f.press (onStrip (f.fitOf (RollLayer::noteDesignPanel).toShown (vt::roll::noteDesignLayoutFor (f.roll).defaultToggle)));
    EXPECT_NE (f.roll.autoColour, autoColour) << "the Default toggle over the strip";
    f.closeCards();

    // The chord editor's title bar lies on the strip at the room's top; dragging it moves the card.
    f.roll.selectTool (RollTool::stamp);
    f.roll.stampMode = 0;
    f.roll.openCustomChordEditor (-1);
    f.paint();
    const auto card = f.roll.chordEditorBounds;
    // The top 20 of the card serve as its title bar, and the point chosen there lies on the strip
    // too, so strip and card both have a claim to the press.
    const auto grip = onStrip (card.withHeight (20.0f));
    // Sent one by one because the fixture's press releases at once, which would leave no drag. The
    // card must follow the pointer by exactly 40 to the left and keep its height on screen.
    f.roll.onPress ({ grip, juce::ModifierKeys::leftButtonModifier, 1 });
    f.roll.onDrag ({ grip.translated (-40.0f, 0.0f), juce::ModifierKeys::leftButtonModifier, 1 });
    f.roll.onRelease ({ grip.translated (-40.0f, 0.0f), {}, 1 });
    f.paint();
    EXPECT_EQ (f.roll.chordEditorBounds, card.translated (-40.0f, 0.0f));
}
