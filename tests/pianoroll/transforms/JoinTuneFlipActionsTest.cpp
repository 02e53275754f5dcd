/*
 * Drives join, flip and tune through the piano roll, as key presses and dialog callbacks, and
 * reads the results back from the store. A test adds notes through the rig, selects notes or
 * points, triggers the action, then compares notes, selection, change counter and undo depth. The
 * store owns the notes and the undo steps, so after a test edits or undoes the store directly it
 * calls syncFromStore before the roll acts again. Tune also remembers its last tuning on the roll,
 * which decides whether the key opens the dialog or tunes at once.
 */
#include "pianoroll/ToolPressSupport.h"
#include "pianoroll/transforms/TransformsTwoTestSupport.h"

#include "generators/BuiltInTunings.h"
#include "generators/TuningFiles.h"
#include "pianoroll/transforms/TuneMemory.h"
#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

using vt::test::TransformRig;

TEST (JoinAction, SelectedNotesBecomeOneSelectedNoteInOneUndoStep)
{
    TransformRig rig;
    const int a = rig.add (60, 0.0, 1.0);
    const int b = rig.add (64, 1.0, 1.0);
    auto ghost = rig.note (rig.add (67, 2.0, 1.0));
    ghost.ghosted = true;
    // This edits the store behind the roll's back, so the roll has to sync before it can join the
    // ghosted version.
    rig.store.replaceNote (ghost.id, ghost);
    rig.roll.syncFromStore();
    rig.select ({ a, b, ghost.id });
    const auto before = rig.store.getNotes();
    const auto counter = rig.store.getChangeCounter();
    rig.key ('j');
    const auto now = rig.store.getNotes();
    ASSERT_EQ (now.size(), 1u);
    // The counter must move by one for the whole join, not once per removed member and again for
    // the new note. The undo depth of 1 below also shows that adding notes through the rig pushes
    // no step.
    EXPECT_EQ (rig.store.getChangeCounter(), counter + 1) << "one store change";
    EXPECT_FALSE (now[0].ghosted);
    EXPECT_DOUBLE_EQ (now[0].len, 3.0);
    EXPECT_EQ (rig.roll.selectedNoteIds, std::set<int> { now[0].id });
    EXPECT_EQ (rig.roll.activeNoteId, now[0].id);
    EXPECT_EQ (rig.store.getUndoDepth(), 1u);
    rig.store.undo();
    EXPECT_EQ (rig.store.getNotes(), before);
}

TEST (JoinAction, AJoinThatCannotHappenLeavesNoUndoStep)
{
    TransformRig rig;
    const int a = rig.add (60, 0.0, 1.0);
    rig.select ({ a, 999 }); // a stale id: only one member is found
    // The selection counts two ids but resolves to one note, too few to join. A refused join must
    // not leave a snapshot behind, or the next undo would appear to do nothing.
    rig.roll.joinSelectedNotes();
    EXPECT_EQ (rig.store.getUndoDepth(), 0u);
    EXPECT_EQ (rig.store.getNumNotes(), 1u);
}

TEST (JoinAction, TheLastPointOfOneNoteAndTheFirstOfTheNextJoinThroughAMidpoint)
{
    TransformRig rig;
    const int five = rig.add (60, 0.0, 1.0, { { 0.0, 0.0 }, { 1.0, 2.0 } });
    const int nine = rig.add (62, 2.0, 1.0, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    // With the point tool picked and one point selected in each note, the same key joins at those
    // points.
    vt::test::pickTool (rig.roll, RollTool::point);
    rig.roll.selectedPoints = { { five, 1 }, { nine, 0 } };
    rig.key ('j');
    const auto now = rig.store.getNotes();
    ASSERT_EQ (now.size(), 1u);
    EXPECT_DOUBLE_EQ (now[0].start, 0.0);
    EXPECT_DOUBLE_EQ (now[0].len, 3.0);
    ASSERT_EQ (rig.roll.selectedPoints.size(), 1u);
    const auto [id, index] = *rig.roll.selectedPoints.begin();
    EXPECT_EQ (id, now[0].id);
    // Both joined points sound at 62, on beats 1 and 2. The midpoint is beat 1.5 of 3, so t 0.5,
    // and 62 is 2 above the first note's 60. The selection moves to this new point.
    EXPECT_NEAR (now[0].PP[(size_t) index].t, 0.5, 1e-9);
    EXPECT_NEAR (now[0].PP[(size_t) index].value, 2.0, 1e-9);
}

TEST (JoinAction, TheDialogJoinsWithItsSettingsAndDoneClosesSafely)
{
    TransformRig rig;
    rig.select ({ rig.add (60, 0.0, 1.0), rig.add (64, 1.0, 1.0) });
    // The second argument makes the key open the settings dialog instead of joining at once.
    rig.key ('j', true);
    ASSERT_NE (rig.roll.joinSettingsDialog, nullptr);
    auto& d = *rig.roll.joinSettingsDialog;
    d.randomize = true;
    // Apply does two things: it stores the dialog's settings on the roll, where later joins can
    // use them, and it joins the selected notes.
    vt::test::call (d.onApply);
    EXPECT_TRUE (rig.roll.joinSettings.randomize);
    EXPECT_EQ (rig.store.getNumNotes(), 1u);
    ASSERT_NE (rig.roll.joinSettingsDialog, nullptr) << "the dialog stays open after Join";
    vt::test::call (rig.roll.joinSettingsDialog->onCancel);
    rig.roll.showJoinSettingsDialog(); // a new launch before Done's close has run
    auto* fresh = rig.roll.joinSettingsDialog.get();
    // Done's close is posted, not immediate, so it runs here, after a new dialog has taken the old
    // one's place. It must recognise that its own dialog is gone and leave the fresh one open.
    ASSERT_TRUE (TransformRig::flushPostedCalls());
    EXPECT_EQ (rig.roll.joinSettingsDialog.get(), fresh) << "Done closes only its own dialog";
    vt::test::call (rig.roll.joinSettingsDialog->onCancel);
    // The close runs from the message loop, so the test pumps until the pointer clears instead of
    // checking it straight after the call.
    EXPECT_TRUE (TransformRig::pumpUntil ([&] { return rig.roll.joinSettingsDialog == nullptr; }));
}

TEST (FlipAction, AFlipIsOneStoreChangeAndOneUndoStep)
{
    TransformRig rig;
    rig.select ({ rig.add (60, 0.0, 1.0), rig.add (62, 1.0, 1.0), rig.add (67, 3.0, 1.0) });
    const auto before = rig.store.getNotes();
    for (const bool vertical : { false, true })
    {
        // Taken afresh for each flip, so each must add exactly one change, however many notes it
        // moves.
        const auto counter = rig.store.getChangeCounter();
        vertical ? rig.roll.flipSelectedVertically() : rig.roll.flipSelectedHorizontally();
        EXPECT_EQ (rig.store.getChangeCounter(), counter + 1);
    }
    EXPECT_EQ (rig.store.getUndoDepth(), 2u);
    rig.store.undo();
    rig.store.undo();
    EXPECT_EQ (rig.store.getNotes(), before);
}

namespace
{
// Finds a tuning by name because its place in the list shifts when custom files are added. Gives
// the first match, or -1 when the name is absent, and -1 must not be used as an index.
int indexOfTuning (const TuneDialog& d, const juce::String& name)
{
    for (size_t i = 0; i < d.allTunings.size(); ++i)
        if (d.allTunings[i].name == name)
            return (int) i;
    return -1;
}
} // namespace

TEST (TuneAction, OnlySelectedPointsMoveAndNotesOfOtherPointsStayAsTheyAre)
{
    TransformRig rig;
    const int whole = rig.add (64, 0.0, 1.0);
    const int pointed = rig.add (60, 1.0, 1.0, { { 0.0, 0.3 }, { 0.5, 4.2 }, { 1.0, 0.1 } });
    rig.select ({ whole });
    // The selection is mixed: one whole note, and one point of a note that is not itself selected.
    // A single Apply must tune both and push one undo step.
    rig.roll.selectedPoints = { { pointed, 1 } };
    rig.key ('t');
    ASSERT_NE (rig.roll.tuneDialog, nullptr);
    auto& d = *rig.roll.tuneDialog;
    d.selectedTuning = indexOfTuning (d, "5-Limit Major");
    ASSERT_GE (d.selectedTuning, 0);
    d.autoRoot = false;
    // Box ids are the pitch class plus one, so 1 is C. The box is set silently, and Auto is
    // switched off above so that this root is the one used.
    d.rootBox.setSelectedId (1, juce::dontSendNotification); // C
    const auto depth = rig.store.getUndoDepth();
    // Apply clears tuneDialog before it returns, so d must not be used after this call.
    vt::test::call (d.onApply);
    EXPECT_EQ (rig.roll.tuneDialog, nullptr);
    EXPECT_EQ (rig.store.getUndoDepth(), depth + 1);
    const auto p = rig.note (pointed).PP;
    EXPECT_DOUBLE_EQ (p[0].value, 0.3) << "unselected points stay";
    EXPECT_DOUBLE_EQ (p[2].value, 0.1);
    // E over C in 5-limit major is 14 cents flat.
    EXPECT_NEAR (p[1].value, 4.0 - 0.1369, 1e-3);
    // The note started with no pitch curve. Its pitch stays a whole number, so the 14-cent shift
    // has to be held in curve points.
    EXPECT_FALSE (rig.note (whole).PP.empty()) << "the selected note is retuned whole";
}

// Only points selected: T opens the dialog even with a tuning remembered (there is no note to
// tune at once), and Apply moves just those points.
TEST (TuneAction, OnlyPointsSelectedOpenTheDialogAndApplyMovesJustThem)
{
    TransformRig rig;
    const std::vector<PitchPoint> curve { { 0.0, 0.3 }, { 0.5, 4.2 }, { 1.0, 7.1 } };
    const int id = rig.add (60, 0.0, 1.0, curve);
    const int other = rig.add (67, 1.0, 1.0);
    // Sets the remembered tuning by hand, the state in which the key would tune at once if a note
    // were selected.
    rig.roll.hasLastTune = true;
    rig.roll.lastTuneName = "5-Limit Major";
    rig.roll.selectedPoints = { { id, 1 }, { id, 2 } };
    rig.key ('t');
    ASSERT_NE (rig.roll.tuneDialog, nullptr) << "no note selected: the dialog, not the quick tune";
    EXPECT_EQ (rig.store.getUndoDepth(), 0u);
    auto& d = *rig.roll.tuneDialog;
    d.selectedTuning = indexOfTuning (d, "5-Limit Major");
    d.autoRoot = false;
    d.rootBox.setSelectedId (1, juce::dontSendNotification); // C
    vt::test::call (d.onApply);
    const auto p = rig.note (id).PP;
    ASSERT_EQ (p.size(), 3u);
    EXPECT_DOUBLE_EQ (p[0].value, 0.3) << "an unselected point stays";
    EXPECT_NEAR (p[1].value, 4.0 - 0.1369, 1e-3) << "E over C, 14 cents flat";
    EXPECT_NEAR (p[2].value, 7.0 + 0.0196, 1e-3) << "G over C, 2 cents sharp";
    // The second note was never selected, so an empty curve shows that Apply did not fall back to
    // tuning notes.
    EXPECT_TRUE (rig.note (other).PP.empty()) << "no whole note was tuned";
    EXPECT_EQ (rig.store.getUndoDepth(), 1u);
}

TEST (TuneAction, CancelPushesNothingAndTheQuickTuneRepeatsTheLastTuning)
{
    TransformRig rig;
    const int id = rig.add (64, 0.0, 1.0);
    rig.select ({ id });
    // Starting from depth 1 lets the check below catch both mistakes: a dialog that pushes a step
    // on opening, giving 2, and a Cancel that drops a step it never pushed, giving 0.
    rig.store.pushUndoSnapshot(); // an earlier step
    rig.key ('t');
    vt::test::call (rig.roll.tuneDialog->onCancel);
    EXPECT_EQ (rig.store.getUndoDepth(), 1u) << "the dialog pushed nothing";

    rig.key ('t');
    auto& d = *rig.roll.tuneDialog;
    d.selectedTuning = indexOfTuning (d, "5-Limit Major");
    d.autoRoot = false;
    d.rootBox.setSelectedId (3, juce::dontSendNotification); // D
    d.referenceHz = 432.0;
    vt::test::call (d.onApply);
    const auto tuned = rig.note (id);
    // Goes back to the untuned note, so that the quick tune starts from the same state as the
    // dialog did and the two curves can be compared exactly.
    rig.store.undo();
    rig.roll.syncFromStore();
    rig.key ('t');
    EXPECT_EQ (rig.roll.tuneDialog, nullptr) << "with a tuning remembered the key tunes at once";
    EXPECT_EQ (rig.note (id).PP, tuned.PP) << "same tuning, root, fixed root and 432 Hz";
    // The root is remembered as a pitch class: box id 3 was D, which is 2.
    EXPECT_EQ (rig.roll.lastTuneRoot, 2);
    EXPECT_TRUE (rig.roll.lastTuneFixedRoot);
    EXPECT_DOUBLE_EQ (rig.roll.lastTuneReferenceHz, 432.0);
}

TEST (TuneAction, TheRememberedTuningIsFoundByFileOrNameWhereverTheListPutsIt)
{
    auto list = getBuiltInTunings();
    Tuning mine;
    mine.name = "Mine";
    mine.filePath = "/tunings/Mine.vttune";
    Tuning other = mine;
    other.name = "Another";
    other.filePath = "/tunings/Another.vttune";
    list.push_back (mine);
    const auto* found = vt::roll::findRememberedTuning (list, "Mine", mine.filePath);
    ASSERT_NE (found, nullptr);
    // The list now ends with Another, then Mine. A remembered position would give Another, so the
    // lookup has to go by name and file. Inserting may also move the elements, so the earlier
    // pointer is stale and the tuning is looked up again.
    list.insert (list.end() - 1, other); // a file added since lands before it
    found = vt::roll::findRememberedTuning (list, "Mine", mine.filePath);
    ASSERT_NE (found, nullptr);
    EXPECT_EQ (found->filePath, mine.filePath);
    // Removes Mine and leaves Another. The lookup must return null and not settle for a neighbour.
    list.pop_back();
    EXPECT_EQ (vt::roll::findRememberedTuning (list, "Mine", mine.filePath), nullptr) << "a deleted tuning does nothing";
    EXPECT_NE (vt::roll::findRememberedTuning (list, "5-Limit Major", {}), nullptr);
}

TEST (TuneAction, PointsAreTunedWithTheRootTheDialogShows)
{
    TransformRig rig;
    const int id = rig.add (60, 0.0, 1.0, { { 0.0, 4.0 }, { 1.0, 7.0 } });
    rig.roll.selectedPoints = { { id, 0 }, { id, 1 } };
    rig.roll.showTunePointsDialog();
    ASSERT_NE (rig.roll.tuneDialog, nullptr);
    auto& d = *rig.roll.tuneDialog;
    EXPECT_FALSE (d.autoRoot) << "no Auto for points";
    EXPECT_TRUE (d.autoBounds.isEmpty());
    // The points sound at 60 + 4 = 64 and 60 + 7 = 67, pitch classes 4 and 7, so the root box
    // starts on 4, which is E. The test applies with that root untouched, so the E point stays at
    // exactly 4 while the G point moves.
    EXPECT_EQ (d.getRoot(), 4) << "the lowest pitch class of the points";
    d.selectedTuning = indexOfTuning (d, "5-Limit Major");
    vt::test::call (d.onApply);
    const auto p = rig.note (id).PP;
    EXPECT_NEAR (p[0].value, 4.0, 1e-9) << "E is the root";
    EXPECT_NE (p[1].value, 7.0);
}

// A custom tuning applied from the dialog is the one the quick tune repeats, after a tuning
// file that lists before it was added; once its file is gone the quick tune does nothing.
TEST (TuneAction, TheQuickTuneFollowsItsCustomTuningFileThroughListChanges)
{
    juce::TemporaryFile root;
    // Points the tunings folder at a temporary place for the length of the test, so the files
    // written below stay out of the user's own folder.
    const vt::platform::ScopedFolderOverride folders { root.getFile() };
    const auto customTuning = [] (const char* name, double cents) {
        Tuning t;
        t.name = name;
        t.category = "Custom";
        t.builtIn = false;
        // All twelve offsets are equal, 25 cents for Mine and -40 for Another, so picking the
        // wrong file would give a clearly different curve.
        t.centOffsets.assign (12, cents);
        return vt::tuning::writeInto (getTuningsFolder(), t);
    };
    const auto mine = customTuning ("Mine", 25.0);
    ASSERT_TRUE (mine.ok);

    TransformRig rig;
    const int id = rig.add (64, 0.0, 1.0);
    rig.select ({ id });
    rig.key ('t');
    ASSERT_NE (rig.roll.tuneDialog, nullptr);
    auto& d = *rig.roll.tuneDialog;
    d.selectedTuning = indexOfTuning (d, "Mine");
    ASSERT_GE (d.selectedTuning, 0);
    d.autoRoot = false;
    vt::test::call (d.onApply);
    const auto tuned = rig.note (id).PP;
    ASSERT_FALSE (tuned.empty());

    // Written after Mine was remembered, so the quick tune has to read the list again and still
    // find Mine at its new place.
    ASSERT_TRUE (customTuning ("Another", -40.0).ok); // lists before "Mine"
    rig.store.undo();
    rig.roll.syncFromStore();
    rig.key ('t');
    EXPECT_EQ (rig.roll.tuneDialog, nullptr);
    EXPECT_EQ (rig.note (id).PP, tuned) << "the same tuning, not the one now at its place";

    ASSERT_TRUE (mine.file.deleteFile());
    rig.store.undo();
    rig.roll.syncFromStore();
    // Read after the undo, so that the undo's own change of depth is not counted. The key must
    // then push no step, since the remembered file can no longer be found.
    const auto depth = rig.store.getUndoDepth();
    rig.key ('t');
    EXPECT_TRUE (rig.note (id).PP.empty()) << "a tuning that is gone tunes nothing";
    EXPECT_EQ (rig.store.getUndoDepth(), depth);
}
