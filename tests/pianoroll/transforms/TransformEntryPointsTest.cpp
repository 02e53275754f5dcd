/*
 * Opens the ramp, LFO, unison and arpeggio dialogs from the side bar, the menus and the keys, and
 * checks that every way in keeps the same contract. A table pairs each entry with the transform it
 * should open, and one loop runs each entry twice, ending once with Apply and once with Cancel.
 * The sketch, selection and undo depth are recorded just before the entry runs and compared after
 * it ends. Further tests cover the keys that act without a dialog, rebinding, and which expression
 * lanes offer an LFO. Shortcut bindings are shared by the whole process, so tests that change them
 * hold a guard.
 */
#include "TransformTestSupport.h"
#include "support/SharedSettingsGuards.h"

#include "services/ShortcutRegistry.h"
#include "pianoroll/commands/NoteMenu.h"
#include "pianoroll/commands/RollNoteActions.h"
#include "pianoroll/panels/expression/ExpressionPanel.h"
#include "pianoroll/transforms/TransformProtocol.h"
#include "pianoroll/view/ChromeLayout.h"

#include <functional>

using namespace vt::test;
using vt::transforms::TransformKind;
namespace item = vt::roll::noteMenuItem;

namespace
{
// Three points make two segments, so points 0 and 2 span the whole note while a spot at a quarter
// of it lies inside the first segment.
const std::vector<PitchPoint> curve { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } };

/** Two selected notes with curves, the first active. */
std::pair<int, int> twoNotes (TransformFixture& f)
{
    NoteData n;
    n.nn = 60;
    n.start = 1.0;
    n.len = 1.0;
    n.PP = curve;
    // The same record is inserted twice with only the pitch changed, so both notes share start,
    // length and curve; the ids come from the store.
    const int a = f.store.insertNote (n);
    n.nn = 64;
    const int b = f.store.insertNote (n);
    // The roll reads the new notes from the store before the selection refers to their ids.
    f.roll.syncFromStore();
    f.roll.selectedNoteIds = { a, b };
    f.roll.activeNoteId = a;
    return { a, b };
}

// Looks the dialog up through the transform table and gives null when that kind has none open, so
// one loop can serve all four kinds.
GeneratorDialog* openDialog (PianoRollEditor& roll, TransformKind kind) { return vt::transforms::transformRow (kind).openDialog (roll); }

// One way to open a transform. The kind tells the loop which dialog to look for, and the callback
// receives the id of the active note.
struct Entry
{
    const char* name;
    TransformKind kind;
    std::function<void (TransformFixture&, int a)> open;
    /** What the entry needs in the sketch before it (part of the state Undo returns to). */
    std::function<void (TransformFixture&, int a)> prepare = {};
};

/** A pressure LFO on the note's whole pressure curve, as the expression panel's menu leaves it. */
void addPressureLfo (TransformFixture& f, int a)
{
    f.roll.exprLaneMode = 1;
    f.roll.showExpressionLfoDialog (a, 1, 0, 1);
    // The LFO is made through the real dialog, which adds to the undo history. The loop therefore
    // reads its starting depth only after the preparation.
    f.roll.lfoDialog->onApply();
    f.roll.syncFromStore();
}

// With a modifier the text character is 0, since such a press types nothing; without one it is the
// letter itself.
juce::KeyPress key (char c, int mods = 0) { return juce::KeyPress (c, juce::ModifierKeys (mods), mods != 0 ? 0 : c); }

juce::Rectangle<float> sideButton (TransformFixture& f, size_t i)
{
    // Paints before reading the bounds, so that the press lands on the bar as it is currently laid
    // out.
    f.paint();
    return f.roll.quickBarButtonBounds[i];
}
} // namespace

TEST (TransformEntryPoints, EachOpensItsDialogApplyIsOneStepAndCancelChangesNothing)
{
    constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;
    // The side bar rows press the button, the key rows go through keyPressed, and most menu rows
    // hand an item number straight to the result handler, so no popup is needed. The note menu's
    // LFO row points at 1.25 in a note from 1.0 to 2.0, a quarter of the way in and so between the
    // first two curve points.
    const Entry entries[] = {
        { "side bar Ramp", TransformKind::ramp, [] (TransformFixture& f, int) { f.pressAt (sideButton (f, 0)); } },
        { "side bar LFO", TransformKind::lfo, [] (TransformFixture& f, int) { f.pressAt (sideButton (f, 1)); } },
        { "side bar Unison", TransformKind::unison, [] (TransformFixture& f, int) { f.pressAt (sideButton (f, 5)); } },
        { "side bar Arpeggiate", TransformKind::arp, [] (TransformFixture& f, int) { f.pressAt (sideButton (f, 6)); } },
        { "note menu Arpeggiate", TransformKind::arp,
          [] (TransformFixture& f, int a) { f.roll.onNoteContextMenuResult (item::arpeggiate, f.roll.noteMenuContextAt (a, f.xAt (1.5))); } },
        { "note menu Unison", TransformKind::unison,
          [] (TransformFixture& f, int a) { f.roll.onNoteContextMenuResult (item::unison, f.roll.noteMenuContextAt (a, f.xAt (1.5))); } },
        { "note menu LFO...", TransformKind::lfo,
          [] (TransformFixture& f, int a) { f.roll.onNoteContextMenuResult (item::lfo, f.roll.noteMenuContextAt (a, f.xAt (1.25))); } },
        { "multi-note menu Arpeggiate", TransformKind::arp, [] (TransformFixture& f, int a) { f.roll.onSelectionContextMenuResult (2, a); } },
        { "multi-note menu Unison", TransformKind::unison, [] (TransformFixture& f, int a) { f.roll.onSelectionContextMenuResult (10, a); } },
        { "pitch points Add LFO...", TransformKind::lfo,
          [] (TransformFixture& f, int a) { f.roll.onPitchPointMenuResult (6, { { a, 0 }, { a, 2 } }); } },
        { "key Ctrl+L", TransformKind::lfo, [] (TransformFixture& f, int) { f.roll.keyPressed (key ('L', ctrl)); } },
        { "key L without remembered settings", TransformKind::lfo, [] (TransformFixture& f, int) { f.roll.keyPressed (key ('l')); } },
        { "key Ctrl+R", TransformKind::ramp, [] (TransformFixture& f, int) { f.roll.keyPressed (key ('R', ctrl)); } },
        { "key U", TransformKind::unison, [] (TransformFixture& f, int) { f.roll.keyPressed (key ('u')); } },
        { "expression points Add LFO...", TransformKind::lfo,
          [] (TransformFixture& f, int a) {
              // The handler is called directly, so the lane, the note that owns the points and the
              // selected points are set first, as a selection in the panel would have left them.
              f.roll.exprLaneMode = 1;
              f.roll.exprSelectionNoteId = a;
              f.roll.exprSelectedPoints = { 0, 1 };
              vt::roll::expr::onExprPointMenuResult (f.roll, a, 1, 4);
          } },
        { "expression LFO menu Edit", TransformKind::lfo,
          [] (TransformFixture& f, int a) {
              f.roll.showExprLfoMenu (a, 0, { 5.0f, 5.0f });
              // The menu is shown through the fixture's menu object, and its choice is answered
              // here, after it has been shown.
              f.menus->answer (1);
          },
          addPressureLfo },
        { "key openLFODialog", TransformKind::lfo,
          [] (TransformFixture& f, int) {
              // This action has no key of its own, so the row binds one before pressing it.
              ShortcutRegistry::getInstance().setBinding (vt::actions::openLFODialog, 'y', 0, true, "LFO Dialog", "Editing");
              f.roll.keyPressed (key ('y'));
          } },
    };
    // Declared outside the loop so that the binding made by the last row is put back however the
    // test ends.
    const vt::test::ScopedShortcuts restoreKeys;
    for (const auto& e : entries)
        for (const bool apply : { true, false })
        {
            SCOPED_TRACE (juce::String (e.name) + (apply ? ", Apply" : ", Cancel"));
            // A new fixture for each pass keeps remembered settings and undo steps in the roll and
            // store from reaching the next one.
            TransformFixture f;
            const auto [a, b] = twoNotes (f);
            if (e.prepare)
                e.prepare (f, a);
            // Recorded after the preparation, because Undo and Cancel must return to the prepared
            // state and not to the bare notes.
            const auto before = f.sketch();
            const auto selection = f.roll.selectedNoteIds;
            const auto depth = f.store.getUndoDepth();
            e.open (f, a);
            auto* d = openDialog (f.roll, e.kind);
            ASSERT_NE (d, nullptr);
            EXPECT_EQ (d->getParentComponent(), &f.roll);
            EXPECT_TRUE (d->isVisible());
            EXPECT_EQ (d->getPosition(), vt::transforms::placeTransformDialog (e.kind, 1400, 800, 1.0f).getPosition());
            // The first previews of some dialogs follow from the message loop.
            f.pumpUntil ([&] {
                // Arpeggiate and Unison must also have their preview notes listed, so that Cancel
                // is tried with something to take out.
                return f.sketch() != before && (e.kind != TransformKind::arp || ! f.roll.arpPreviewIds.empty())
                       && (e.kind != TransformKind::unison || ! f.roll.unisonPreviewIds.empty());
            });
            // Copied out first, because the handler closes the dialog that holds it.
            const auto run = apply ? d->onApply : d->onCancel;
            run();
            EXPECT_EQ (openDialog (f.roll, e.kind), nullptr);
            if (apply)
            {
                EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
                f.store.undo();
                EXPECT_EQ (f.sketch(), before);
            }
            else
            {
                EXPECT_EQ (f.sketch(), before);
                EXPECT_EQ (f.store.getUndoDepth(), depth);
                // Preview notes may have changed the selection, so Cancel has to give back the ids
                // as well as the notes.
                EXPECT_EQ (f.roll.selectedNoteIds, selection);
            }
        }
}

TEST (TransformEntryPoints, KeysActQuicklyOrDoNothingAndCtrlFollowsARebind)
{
    auto& registry = ShortcutRegistry::getInstance();
    const vt::test::ScopedShortcuts restore;
    TransformFixture f;
    const auto [a, b] = twoNotes (f);
    juce::ignoreUnused (b);

    // R ramps at once, without a dialog.
    EXPECT_TRUE (f.roll.keyPressed (key ('r')));
    EXPECT_EQ (f.roll.rampDialog, nullptr);
    // The quick ramp leaves one step, and this depth is the baseline for the keys below that must
    // do nothing.
    EXPECT_EQ (f.store.getUndoDepth(), 1u);

    // Nothing selected: R, Ctrl+R and U are taken and do nothing.
    f.roll.selectedNoteIds.clear();
    // The active note is cleared along with the selection, so that neither names a note to work
    // on.
    f.roll.activeNoteId = -1;
    EXPECT_TRUE (f.roll.keyPressed (key ('r')));
    EXPECT_TRUE (f.roll.keyPressed (key ('R', juce::ModifierKeys::ctrlModifier)));
    EXPECT_TRUE (f.roll.keyPressed (key ('u')));
    EXPECT_EQ (f.roll.rampDialog, nullptr);
    EXPECT_EQ (f.roll.unisonDialog, nullptr);
    EXPECT_EQ (f.store.getUndoDepth(), 1u);

    // The Ramp moved to E: Ctrl+E opens its dialog, Ctrl+R no longer does.
    f.roll.selectedNoteIds = { a };
    registry.setKey (vt::actions::quickRamp, 'e');
    // The old combination is tried first, while no dialog is open, so a null pointer proves that
    // it no longer works.
    f.roll.keyPressed (key ('R', juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (f.roll.rampDialog, nullptr);
    f.roll.keyPressed (key ('E', juce::ModifierKeys::ctrlModifier));
    EXPECT_NE (f.roll.rampDialog, nullptr);
    // Closed before the LFO part, so the next key starts without another transform's preview.
    f.roll.rampDialog->onCancel();

    // "openLFODialog" has no key until one is given; then it opens the LFO dialog.
    registry.setBinding (vt::actions::openLFODialog, 'y', 0, true, "LFO Dialog", "Editing");
    f.roll.keyPressed (key ('y'));
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    // The active note is still -1 here, so the dialog must have taken its note from the selection.
    EXPECT_EQ (f.roll.lfoNoteId, a);
    f.roll.lfoDialog->onCancel();
}

TEST (TransformEntryPoints, ExpressionPanelLfoItemsAreOfferedForTheThreeCurvesOnly)
{
    TransformFixture f;
    for (const int mode : { 0, 1, 2, 3, 4 })
    {
        f.roll.exprLaneMode = mode;
        // Modes 1 to 3 are the lanes with curves; 0 and 4 must refuse the launch.
        EXPECT_EQ (vt::roll::canLaunchTransform (f.roll, "showExpressionLfoDialog"), mode >= 1 && mode <= 3) << mode;
    }
    // The loop has left the lane mode at 4, which the launcher above refuses, so these two are
    // shown not to depend on it.
    EXPECT_TRUE (vt::roll::canLaunchTransform (f.roll, "showLaneLfoDialog"));
    EXPECT_TRUE (vt::roll::canLaunchTransform (f.roll, "editExpressionLfo"));
}
