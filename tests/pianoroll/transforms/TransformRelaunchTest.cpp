#include "PreviewDialogRig.h"

#include "support/KeyText.h"

#include <functional>
#include <memory>
#include <ostream>

// Every dialog that previews into the sketch, launched again while it is open: after Cancel
// (its button, or Escape where Escape reaches it) the sketch is as before the first launch,
// or one undo step brings it back; the history holds no step that changes nothing. And the
// quick key of a kind pressed while its dialog previews works from the notes as they were
// before that launch, as one undo step.

using namespace vt::test;
using vt::roll::CommandId;

using namespace relaunch_test;

TEST (TransformRelaunch, CancelAfterASecondLaunchLeavesTheSketchOrOneUndoStepBackToIt)
{
    const Case cases[] = {
        { "Strum (side bar)", sketchWithCurves, sideBar (strumButton), strumOf, turnStrum },
        { "Strum (side bar, then G)", sketchWithCurves, sideBar (strumButton), strumOf, turnStrum, true,
          [] (TransformFixture& f) { f.roll.keyPressed (juce::KeyPress ('G', {}, 'g')); } },
        { "Chop (side bar)", sketchWithCurves, sideBar (chopButton), chopOf, turnChop },
        { "Arpeggiate (side bar)", sketchWithCurves, sideBar (arpButton), arpOf, turnArp },
        { "Unison (side bar)", sketchWithCurves, sideBar (unisonButton), unisonOf, turnUnison },
        { "Ramp (side bar)", sketchWithCurves, sideBar (rampButton), rampOf, turnRamp },
        { "pitch LFO (side bar)", sketchWithCurves, sideBar (lfoButton), lfoOf, turnLfo },
        { "pressure LFO", sketchWithCurves, launchPressureLfo, lfoOf, turnLfo },
        { "lane LFO", sketchWithCurves, launchLaneLfo, lfoOf, turnLfo },
        { "pressure LFO, then pitch LFO", sketchWithCurves, launchPressureLfo, lfoOf, turnLfo, true, sideBar (lfoButton) },
        { "Simplify notes", sketchWithCurves, [] (TransformFixture& f) { run (f, CommandId::simplifyNotes); }, simplifyOf, turnSimplify },
        { "Simplify points",
          [] (TransformFixture& f) {
              sketchWithCurves (f);
              const int id = *f.roll.selectedNoteIds.begin();
              f.roll.selectedNoteIds.clear();
              for (int k = 1; k <= 8; ++k)
                  f.roll.selectedPoints.insert ({ id, k });
          },
          [] (TransformFixture& f) { run (f, CommandId::simplifyPoints, { f.roll.selectedPoints.begin()->first }); }, simplifyOf,
          turnSimplify },
        { "Simplify pressure",
          [] (TransformFixture& f) {
              sketchWithCurves (f);
              f.roll.exprLaneMode = 1;
          },
          [] (TransformFixture& f) { run (f, CommandId::simplifyExpression); }, simplifyOf, turnSimplify },
        { "Simplify lane",
          [] (TransformFixture& f) {
              sketchWithCurves (f);
              f.roll.exprLaneMode = 4;
              f.roll.activeCcLaneId = laneId;
          },
          [] (TransformFixture& f) { run (f, CommandId::simplifyLane); }, simplifyOf, turnSimplify },
    };

    everyCaseBothWays (cases, [] (const Case& c, bool escape, TransformFixture& f, const TransformFixture::Sketch& before, std::size_t depth) {
        ASSERT_NO_FATAL_FAILURE (launchAndTurn (f, c.launch, c.dialog, c.turn, 0));
        ASSERT_NE (f.sketch(), before) << "the preview is in the sketch";

        ASSERT_NO_FATAL_FAILURE (launchAndTurn (f, c.launchAgain ? c.launchAgain : c.launch, c.dialog, c.turn, 1));
        ASSERT_NO_FATAL_FAILURE (cancelAndSettle (f, c.dialog, *c.dialog (f.roll), escape));

        const auto after = f.sketch();
        // The kept notes are ordinary notes: no preview left to draw them as one.
        EXPECT_TRUE (f.roll.arpPreviewIds.empty());
        EXPECT_TRUE (f.roll.lfoPreviewPoints.empty());
        EXPECT_FALSE (f.roll.notePaint.pitchLfoDialogOpen);
        for (const auto& n : f.store.getNotes())
            EXPECT_FALSE (n.ghosted) << "note " << n.id;
        const auto steps = f.store.getUndoDepth() - depth;
        EXPECT_EQ (f.store.getRedoDepth(), 0u) << "nothing cancelled can be redone";
        EXPECT_EQ (steps, after == before ? 0u : 1u) << "as before, or one step of the kept preview";
        for (size_t i = 0; i < steps && f.store.canUndo(); ++i)
        {
            const auto shown = f.sketch();
            f.store.undo();
            EXPECT_NE (f.sketch(), shown) << "no undo step that changes nothing";
        }
        EXPECT_EQ (f.sketch(), before) << "back to the sketch before the first launch";
        EXPECT_EQ (f.store.getRedoDepth(), steps);
        while (f.store.canRedo())
            f.store.redo();
        EXPECT_EQ (f.sketch(), after) << "redo gives back the kept preview";
    });
}

namespace relaunch_test
{
/** Applies the open dialog as its Apply button does. */
void applyDialog (juce::Component* dialog)
{
    auto* d = dynamic_cast<GeneratorDialog*> (dialog);
    ASSERT_NE (d, nullptr);
    ASSERT_TRUE (d->onApply != nullptr);
    const auto apply = d->onApply; // copied: Apply closes the dialog that holds it
    apply();
}

/** A quick key pressed as a musician does: the key the command table shows for the command,
    through the roll's key dispatch. */
void pressKeyOf (TransformFixture& f, CommandId id)
{
    const auto text = f.roll.commandTable.keyText (id);
    ASSERT_FALSE (text.isEmpty());
    EXPECT_TRUE (f.roll.keyPressed (vt::test::keyFromText (text))) << text;
}

struct QuickCase
{
    const char* name;
    /** Opens the kind's dialog, turns it and applies it, which leaves the settings the quick
        key repeats. */
    std::function<void (TransformFixture&)> save;
    std::function<void (TransformFixture&)> launch;
    std::function<juce::Component* (PianoRollEditor&)> dialog;
    std::function<void (PianoRollEditor&, int round)> turn;
    CommandId quickKey;
};

/** The sketch with curves, the kind's settings saved through its dialog, every note
    selected. The saved change is undone (the quick key then works on the plain notes) or kept
    (it works on the notes as the dialog left them). */
void savedAndSelected (TransformFixture& f, const QuickCase& c, bool keepTheSave)
{
    sketchWithCurves (f);
    const auto sketch = f.sketch();
    c.save (f);
    ASSERT_TRUE (f.pumpUntil ([&] { return c.dialog (f.roll) == nullptr; })) << "applied";
    ASSERT_TRUE (flushPostedCalls());
    if (keepTheSave)
        ASSERT_NE (f.sketch(), sketch) << "the save changed the notes";
    else
    {
        f.store.undo();
        ASSERT_EQ (f.sketch(), sketch);
    }
    f.roll.syncFromStore();
    run (f, CommandId::selectAll);
}

/** What the roll shows of the notes: each note as the roll holds it (ghost flag and chop
    included) and whether it is drawn selected, in id order. An unselected chopped note draws
    its pieces as outlines only. */
struct Shown
{
    std::vector<NoteData> notes;
    std::vector<bool> selected;
    bool operator== (const Shown&) const = default;
};

/** Shows a failing comparison as id, selected or not, chopped, ghost for each note. */
void PrintTo (const Shown& s, std::ostream* os)
{
    for (size_t i = 0; i < s.notes.size(); ++i)
        *os << s.notes[i].id << (s.selected[i] ? " selected" : " unselected") << (s.notes[i].chopOn ? " chopped" : "")
            << (s.notes[i].ghosted ? " ghost" : "") << "; ";
}

Shown shownBy (PianoRollEditor& roll)
{
    Shown s { roll.notes, {} };
    for (auto& n : s.notes)
        n.playKey = 0;
    std::sort (s.notes.begin(), s.notes.end(), [] (const NoteData& a, const NoteData& b) { return a.id < b.id; });
    for (const auto& n : s.notes)
        s.selected.push_back (roll.isNoteSelected (n.id));
    return s;
}
} // namespace relaunch_test

TEST (TransformRelaunch, AQuickKeyOverItsPreviewingDialogWorksFromTheNotesAsBeforeTheLaunchAsOneUndoStep)
{
    // Chop saves few slices and previews many (the other way round from its turn elsewhere).
    const auto chopSlices = [] (PianoRollEditor& r, int round) { turnChop (r, 1 - round); };
    const auto saveWith = [] (size_t button, std::function<juce::Component* (PianoRollEditor&)> dialog,
                              std::function<void (PianoRollEditor&, int)> turn) {
        return [=] (TransformFixture& f) {
            pressSideBar (f, button);
            ASSERT_TRUE (flushPostedCalls());
            turn (f.roll, 0);
            applyDialog (dialog (f.roll));
        };
    };
    const auto savePitchLfo = saveWith (lfoButton, lfoOf, turnLfo);
    const QuickCase cases[] = {
        { "Strum", saveWith (strumButton, strumOf, turnStrum), sideBar (strumButton), strumOf, turnStrum, CommandId::strum },
        { "Chop", saveWith (chopButton, chopOf, chopSlices), sideBar (chopButton), chopOf, chopSlices, CommandId::chop },
        { "Ramp", saveWith (rampButton, rampOf, turnRamp), sideBar (rampButton), rampOf, turnRamp, CommandId::quickRamp },
        { "pitch LFO", savePitchLfo, sideBar (lfoButton), lfoOf, turnLfo, CommandId::lfo },
        { "pressure LFO", savePitchLfo, launchPressureLfo, lfoOf, turnLfo, CommandId::lfo },
        { "lane LFO", savePitchLfo, launchLaneLfo, lfoOf, turnLfo, CommandId::lfo },
    };

    // The saved change undone, or kept as a musician who saves and opens the dialog again has
    // it; the roll must show the notes as they are (selected, none a ghost) after each step.
    for (const bool keepTheSave : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (keepTheSave ? ", the save kept" : ", the save undone"));
            // What the quick key does with no dialog open.
            TransformFixture plain;
            savedAndSelected (plain, c, keepTheSave);
            const auto unchanged = plain.sketch();
            const auto unchangedShown = shownBy (plain.roll);
            pressKeyOf (plain, c.quickKey);
            const auto quick = plain.sketch();
            const auto quickShown = shownBy (plain.roll);
            // Repeated over its own result a ramp may change nothing; then it leaves no step.
            const bool changes = quick != unchanged;
            if (! keepTheSave)
                ASSERT_TRUE (changes) << "the quick key changes the notes";

            TransformFixture f;
            savedAndSelected (f, c, keepTheSave);
            const auto before = f.sketch();
            ASSERT_EQ (before, unchanged);
            ASSERT_EQ (shownBy (f.roll), unchangedShown);
            const auto depth = f.store.getUndoDepth();

            ASSERT_NO_FATAL_FAILURE (launchAndTurn (f, c.launch, c.dialog, c.turn, 1));
            ASSERT_NE (f.sketch(), before) << "the preview is in the sketch";

            pressKeyOf (f, c.quickKey);
            if (auto* open = c.dialog (f.roll))
                pressCancel (*open);
            ASSERT_TRUE (f.pumpUntil ([&] { return c.dialog (f.roll) == nullptr; })) << "closed";
            ASSERT_TRUE (flushPostedCalls());

            EXPECT_EQ (f.sketch(), quick) << "the quick key worked from the notes as before the launch";
            EXPECT_EQ (shownBy (f.roll), quickShown) << "the roll shows the quick key's notes";
            EXPECT_EQ (f.store.getUndoDepth() - depth, changes ? 1u : 0u) << "one step, none when nothing changed";
            EXPECT_EQ (f.store.getRedoDepth(), 0u);
            if (! changes)
                continue;
            run (f, CommandId::undo);
            EXPECT_EQ (f.sketch(), before) << "one undo gives the notes back as before the launch";
            EXPECT_EQ (shownBy (f.roll), unchangedShown) << "the roll shows them as they were, selected, none a ghost";
            EXPECT_EQ (f.store.getUndoDepth(), depth);
            ASSERT_EQ (f.store.getRedoDepth(), 1u);
            run (f, CommandId::redo);
            EXPECT_EQ (f.sketch(), quick) << "redo gives back the quick key's change, no preview";
            EXPECT_EQ (shownBy (f.roll), quickShown);
        }

    // Saved and kept, launched again and cancelled: nothing of the second launch is left.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + ", the save kept, then Cancel");
        TransformFixture f;
        savedAndSelected (f, c, true);
        const auto before = f.sketch();
        const auto shown = shownBy (f.roll);
        const auto depth = f.store.getUndoDepth();
        ASSERT_NO_FATAL_FAILURE (launchAndTurn (f, c.launch, c.dialog, c.turn, 1));
        ASSERT_NE (f.sketch(), before) << "the preview is in the sketch";
        ASSERT_NO_FATAL_FAILURE (cancelAndSettle (f, c.dialog, *c.dialog (f.roll), false));
        EXPECT_EQ (f.sketch(), before);
        EXPECT_EQ (shownBy (f.roll), shown);
        EXPECT_EQ (f.store.getUndoDepth(), depth) << "no step left";
        EXPECT_EQ (f.store.getRedoDepth(), 0u);
    }
}

namespace relaunch_test
{
/** Six pencil notes and two stamped triads, none with a pitch or expression curve; the second
    triad is the musician's last edit (its own undo step). Every note selected. */
void plainNotesAndChords (TransformFixture& f)
{
    const auto add = [&f] (int nn, double start, double len) {
        NoteData n;
        n.nn = nn;
        n.start = start;
        n.len = len;
        f.store.insertNote (n);
    };
    const int pencil[] = { 72, 74, 76, 79, 81, 77 };
    for (int i = 0; i < 6; ++i)
        add (pencil[i], 0.5 + 0.5 * i, 0.5);
    for (const int nn : { 60, 64, 67 })
        add (nn, 4.0, 1.0);
    CCLane lane;
    lane.id = laneId;
    lane.CCP = wiggle (10, 0.2, 0.8, 9.0);
    f.store.setLanes ({ lane });
    f.store.pushUndoSnapshot(); // the stamp of the second triad
    for (const int nn : { 62, 65, 69 })
        add (nn, 6.0, 1.0);
    f.roll.syncFromStore();
    f.roll.commandTable.run (CommandId::selectAll, f.roll);
}
} // namespace relaunch_test

TEST (TransformRelaunch, CancelOnNotesWithoutCurvesLeavesTheNotesAndTheHistoryExactlyAsBefore)
{
    // One round each: the first value of each turn.
    const Case cases[] = {
        { "pitch LFO (side bar)", plainNotesAndChords, sideBar (lfoButton), lfoOf, turnLfo },
        { "pitch LFO (command)", plainNotesAndChords, [] (TransformFixture& f) { run (f, CommandId::lfoDialog); }, lfoOf, turnLfo },
        { "lane LFO", plainNotesAndChords, launchLaneLfo, lfoOf, turnLfo },
        { "Strum", plainNotesAndChords, sideBar (strumButton), strumOf, turnStrum },
        { "Chop", plainNotesAndChords, sideBar (chopButton), chopOf, turnChop },
        { "Arpeggiate", plainNotesAndChords, sideBar (arpButton), arpOf, turnArp },
        { "Unison", plainNotesAndChords, sideBar (unisonButton), unisonOf, turnUnison },
        { "Ramp", plainNotesAndChords, sideBar (rampButton), rampOf, turnRamp },
    };

    // Escape reaches every one of these dialogs.
    everyCaseBothWays (cases, [] (const Case& c, bool escape, TransformFixture& f, const TransformFixture::Sketch& before, std::size_t depth) {
        ASSERT_NO_FATAL_FAILURE (launchAndTurn (f, c.launch, c.dialog, c.turn, 0));
        ASSERT_TRUE (flushPostedCalls());
        EXPECT_NE (f.sketch(), before) << "the preview is in the sketch";

        ASSERT_NO_FATAL_FAILURE (cancelAndSettle (f, c.dialog, *c.dialog (f.roll), escape));

        EXPECT_EQ (f.sketch(), before) << "the notes exactly as before, curves and all";
        EXPECT_EQ (f.store.getUndoDepth(), depth) << "no undo step left by the cancelled dialog";
        EXPECT_EQ (f.store.getRedoDepth(), 0u);
        ASSERT_TRUE (f.store.canUndo());
        f.store.undo();
        const auto notes = f.store.getNotes();
        EXPECT_EQ (notes.size(), 9u) << "the next undo takes back the last triad, and only that";
        for (const auto& n : notes)
            EXPECT_TRUE (n.PP.empty()) << "note " << n.nn << " has pitch points it never had";
    });
}
