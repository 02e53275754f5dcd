#include "PreviewDialogRig.h"

#include "support/KeyText.h"

#include <optional>
#include <set>

// An edit of the sketch made in the roll while a dialog previews into it: the dialog goes
// first (applied as its own undo step, or for Undo cancelled), then the edit takes its own
// step. Each case is held against the musician who pressed Apply (or Cancel) themselves and
// then made the same edit: the same sketch, and Undo and Redo walk through the same sketches.

using namespace relaunch_test;

namespace preview_edit_test
{
struct Dialog
{
    const char* name;
    std::function<void (TransformFixture&)> prepare;
    std::function<void (TransformFixture&)> launch;
    std::function<juce::Component* (PianoRollEditor&)> dialog;
    std::function<void (PianoRollEditor&, int round)> turn;
};

/** The notes with curves and a lane as the musician's last edit (one undo step before them),
    every note selected but one more curved note after them; the strum's settings saved, so its
    quick key strums. */
void lastEditWithCurves (TransformFixture& f)
{
    f.store.pushUndoSnapshot();
    sketchWithCurves (f);
    NoteData aside;
    aside.nn = 57;
    aside.start = 4.0;
    aside.len = 2.0;
    aside.PP = wiggle (6, -1.0, 1.0);
    f.store.insertNote (aside);
    f.roll.syncFromStore();
    f.roll.lastStrum.saved = true;
    f.roll.lastStrum.amount = 1.0;
}

/** The open dialog's Apply and Cancel, as copies that outlive its closing. */
struct Held
{
    std::function<void()> apply, cancel;
};

Held holdCallbacks (juce::Component* dialog)
{
    if (auto* g = dynamic_cast<GeneratorDialog*> (dialog))
        return { g->onApply, g->onCancel };
    if (auto* s = dynamic_cast<SimplifyDialog*> (dialog))
        return { s->onApply, s->onCancel };
    ADD_FAILURE() << "no dialog";
    return {};
}

/** What the roll has selected. */
struct Selection
{
    std::set<int> notes;
    decltype (PianoRollEditor::selectedPoints) points;
    int active = -1;
};

Selection selectionOf (const PianoRollEditor& r) { return { r.selectedNoteIds, r.selectedPoints, r.activeNoteId }; }

void select (PianoRollEditor& r, const Selection& s)
{
    r.selectedNoteIds = s.notes;
    r.selectedPoints = s.points;
    r.activeNoteId = s.active;
}

/** An edit: aimed while the dialog is open (where a drag presses: on the roll, not on the
    dialog), made when the case says. */
using Action = std::function<void (TransformFixture&)>;
struct Edit
{
    const char* name;
    std::function<Action (TransformFixture&)> aim;
    bool undoes = false; ///< Undo: the dialog is cancelled, not applied
};

/** The notes the roll shows, selected ones first, each in id order, but the pitch LFO's own. */
std::vector<NoteData> candidates (PianoRollEditor& r)
{
    r.syncFromStore();
    std::vector<NoteData> out;
    for (const bool selected : { true, false })
        for (const auto& n : r.notes)
            if (r.isNoteSelected (n.id) == selected && n.id != r.lfoNoteId)
                out.push_back (n);
    const auto firstSelected = std::stable_partition (out.begin(), out.end(), [&r] (const NoteData& n) { return r.isNoteSelected (n.id); });
    const auto byId = [] (const NoteData& a, const NoteData& b) { return a.id < b.id; };
    std::sort (out.begin(), firstSelected, byId);
    std::sort (firstSelected, out.end(), byId);
    return out;
}

/** No open dialog of the roll covers the point. */
bool onTheRoll (PianoRollEditor& r, juce::Point<float> p)
{
    for (auto* c : r.getChildren())
        if ((dynamic_cast<GeneratorDialog*> (c) != nullptr || dynamic_cast<SimplifyDialog*> (c) != nullptr) && c->isVisible()
            && c->getBounds().toFloat().expanded (8.0f).contains (p))
            return false;
    return true;
}

/** Presses at `from`, drags to `to` in two steps and releases, with the tool. */
Action dragWith (RollTool tool, juce::Point<float> from, juce::Point<float> to)
{
    return [=] (TransformFixture& f) {
        f.roll.selectTool (tool);
        f.press (from.x, from.y);
        const auto half = (from + to) * 0.5f;
        f.drag (half.x, half.y);
        f.drag (to.x, to.y);
        f.release (to.x, to.y);
    };
}

Action aimAtSelectedNotes (TransformFixture& f)
{
    for (const auto& n : candidates (f.roll))
    {
        const double beat = n.start + 0.5 * n.len;
        const juce::Point<float> p { f.xAt (beat), f.yAt (n.nn) };
        if (onTheRoll (f.roll, p))
            return dragWith (RollTool::select, p, { f.xAt (beat + 1.0), p.y });
    }
    ADD_FAILURE() << "no note to drag";
    return [] (TransformFixture&) {};
}

Action aimAtPitchPoint (TransformFixture& f)
{
    for (const auto& n : candidates (f.roll))
        for (int i = static_cast<int> (n.PP.size()) / 2; i < static_cast<int> (n.PP.size()); ++i)
            if (const auto p = f.pointAt (n.id, i); onTheRoll (f.roll, p))
                return dragWith (RollTool::pencil, p, p.translated (0.0f, 3.0f * f.roll.getRowHeight()));
    ADD_FAILURE() << "no pitch point to drag";
    return [] (TransformFixture&) {};
}

/** A key pressed on the roll. */
std::function<Action (TransformFixture&)> key (juce::KeyPress k)
{
    return [k] (TransformFixture&) { return Action ([k] (TransformFixture& f) { f.roll.keyPressed (k); }); };
}

/** The key the command table shows for a command (a single key or Ctrl and a key). */
std::function<Action (TransformFixture&)> keyOf (CommandId id)
{
    return [id] (TransformFixture& f) {
        const auto text = f.roll.commandTable.keyText (id);
        EXPECT_FALSE (text.isEmpty());
        return key (vt::test::keyFromText (text)) (f);
    };
}

/** Undo from the sketch as it is back to `depth` steps, then Redo as far as it goes: every
    sketch shown on the way. */
std::vector<TransformFixture::Sketch> walk (TransformFixture& f, std::size_t depth)
{
    std::vector<TransformFixture::Sketch> shown;
    while (f.store.getUndoDepth() > depth)
    {
        run (f, CommandId::undo);
        shown.push_back (f.sketch());
    }
    while (f.store.canRedo())
    {
        run (f, CommandId::redo);
        shown.push_back (f.sketch());
    }
    return shown;
}

/** The musician's own way: the dialog applied with its Apply (the selection kept as the roll
    showed it), or cancelled with its Cancel, then the edit. */
void settleByHandThenEdit (TransformFixture& f, const Dialog& d, const Edit& e)
{
    auto* open = d.dialog (f.roll);
    ASSERT_NE (open, nullptr);
    const auto held = holdCallbacks (open);
    const auto make = e.aim (f);
    const auto shown = selectionOf (f.roll);
    if (e.undoes)
        held.cancel();
    else
    {
        held.apply();
        select (f.roll, shown);
    }
    ASSERT_TRUE (flushPostedCalls());
    ASSERT_EQ (d.dialog (f.roll), nullptr);
    const auto settled = f.sketch();
    make (f);
    ASSERT_TRUE (flushPostedCalls());
    ASSERT_NE (f.sketch(), settled) << "the edit changes the sketch";
}
} // namespace preview_edit_test

using namespace preview_edit_test;

TEST (PreviewEdit, AnEditWhileADialogPreviewsIsKeptAndUndoWalksBackThroughRealSketchesToTheSketchBeforeIt)
{
    const auto withPoints = [] (TransformFixture& f) {
        lastEditWithCurves (f);
        // The points' note stays selected: the note edits have it to work on.
        const int id = *f.roll.selectedNoteIds.begin();
        f.roll.selectedNoteIds = { id };
        for (int k = 1; k <= 8; ++k)
            f.roll.selectedPoints.insert ({ id, k });
    };
    const Dialog dialogs[] = {
        { "Strum", lastEditWithCurves, sideBar (strumButton), strumOf, turnStrum },
        { "Chop", lastEditWithCurves, sideBar (chopButton), chopOf, turnChop },
        { "Arpeggiate", lastEditWithCurves, sideBar (arpButton), arpOf, turnArp },
        { "Unison", lastEditWithCurves, sideBar (unisonButton), unisonOf, turnUnison },
        { "Ramp", lastEditWithCurves, sideBar (rampButton), rampOf, turnRamp },
        { "pitch LFO", lastEditWithCurves, sideBar (lfoButton), lfoOf, turnLfo },
        { "pressure LFO", lastEditWithCurves, launchPressureLfo, lfoOf, turnLfo },
        { "lane LFO", lastEditWithCurves, launchLaneLfo, lfoOf, turnLfo },
        { "Simplify notes", lastEditWithCurves, [] (TransformFixture& f) { run (f, CommandId::simplifyNotes); }, simplifyOf,
          turnSimplify },
        { "Simplify points", withPoints,
          [] (TransformFixture& f) { run (f, CommandId::simplifyPoints, { f.roll.selectedPoints.begin()->first }); }, simplifyOf,
          turnSimplify },
        { "Simplify pressure",
          [] (TransformFixture& f) {
              lastEditWithCurves (f);
              f.roll.exprLaneMode = 1;
          },
          [] (TransformFixture& f) { run (f, CommandId::simplifyExpression); }, simplifyOf, turnSimplify },
        { "Simplify lane",
          [] (TransformFixture& f) {
              lastEditWithCurves (f);
              f.roll.exprLaneMode = 4;
              f.roll.activeCcLaneId = laneId;
          },
          [] (TransformFixture& f) { run (f, CommandId::simplifyLane); }, simplifyOf, turnSimplify },
    };
    const Edit edits[] = {
        { "a drag of the selected notes", aimAtSelectedNotes },
        { "a pitch-point drag", aimAtPitchPoint },
        { "Shift+Up", key (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0)) },
        { "Delete", key (juce::KeyPress (juce::KeyPress::deleteKey)) },
        { "Undo", keyOf (CommandId::undo), true },
    };
    // The quick action is of another kind than the dialog's: Strum over Ramp, else Ramp.
    const auto quickOtherKind = [] (const Dialog& d) {
        return Edit { "a quick action of another kind", keyOf (juce::String (d.name) == "Ramp" ? CommandId::strum : CommandId::quickRamp) };
    };

    for (const auto& d : dialogs)
    {
        std::vector<Edit> all (std::begin (edits), std::end (edits));
        all.insert (all.end() - 1, quickOtherKind (d));
        for (const auto& e : all)
        {
            SCOPED_TRACE (juce::String (d.name) + " open, then " + e.name);

            // The musician who settles the dialog by hand first.
            TransformFixture byHand;
            d.prepare (byHand);
            const auto before = byHand.sketch();
            const auto depth = byHand.store.getUndoDepth();
            ASSERT_NO_FATAL_FAILURE (launchAndTurn (byHand, d.launch, d.dialog, d.turn, 0));
            ASSERT_NO_FATAL_FAILURE (settleByHandThenEdit (byHand, d, e));
            const auto expected = byHand.sketch();
            const auto expectedWalk = walk (byHand, e.undoes ? depth - 1 : depth);

            TransformFixture f;
            d.prepare (f);
            ASSERT_EQ (f.sketch(), before);
            ASSERT_NO_FATAL_FAILURE (launchAndTurn (f, d.launch, d.dialog, d.turn, 0));
            ASSERT_NE (f.sketch(), before) << "the preview is in the sketch";
            const auto held = holdCallbacks (d.dialog (f.roll));
            const auto make = e.aim (f);
            ASSERT_NO_FATAL_FAILURE (make (f));
            ASSERT_TRUE (flushPostedCalls());

            EXPECT_EQ (d.dialog (f.roll), nullptr) << "the dialog has closed";
            EXPECT_EQ (f.sketch(), expected) << "the edit made over the dialog " << (e.undoes ? "cancelled" : "applied");
            if (! e.undoes)
            {
                EXPECT_NE (expected, before);
                EXPECT_TRUE (f.roll.commandTable.isAvailable (CommandId::undo, f.roll)) << "Undo is there to press";
            }

            // Nothing done to the closed dialog takes the edit back.
            held.cancel();
            held.apply();
            f.roll.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            ASSERT_TRUE (flushPostedCalls());
            EXPECT_EQ (f.sketch(), expected) << "after Cancel, Apply and Escape on the closed dialog";

            // Undo walks back through the sketches the musician had to the one before the
            // dialog (one step further for Undo itself), Redo forward to where they were.
            const auto shown = walk (f, e.undoes ? depth - 1 : depth);
            EXPECT_EQ (shown, expectedWalk);
            EXPECT_EQ (shown.size(), e.undoes ? 1u : 4u) << "the dialog's step and the edit's";
            auto previous = expected;
            for (const auto& s : shown)
            {
                EXPECT_NE (s, previous) << "no step that changes nothing";
                previous = s;
            }
            if (shown.size() == 4u)
                EXPECT_EQ (shown[1], before) << "two undos give back the sketch before the dialog";
            if (e.undoes && ! shown.empty())
                EXPECT_EQ (shown.back(), before) << "redo gives back the sketch before the dialog, never its preview";
            EXPECT_EQ (f.sketch(), e.undoes ? before : expected) << "redo ends where the musician was";
        }
    }
}

TEST (PreviewEdit, ThePitchLfosAnchorDragsStayWithItsDialogAsOneStepBackToTheSketchBeforeIt)
{
    for (const bool apply : { true, false })
    {
        SCOPED_TRACE (apply ? "then Apply" : "then Cancel");
        TransformFixture f;
        lastEditWithCurves (f);
        const auto before = f.sketch();
        const auto depth = f.store.getUndoDepth();
        // On the inner points 2 to 6 of the first note.
        const int first = *f.roll.selectedNoteIds.begin();
        ASSERT_NO_FATAL_FAILURE (launchAndTurn (
            f, [first] (TransformFixture& g) { g.roll.showPitchLfoDialog (first, 2, 6); }, lfoOf, turnLfo, 0));
        const int id = f.roll.lfoNoteId;
        ASSERT_EQ (id, first);
        // The note alone selected, as a click on it leaves it: a press on its point drags the point.
        f.roll.selectedNoteIds = { id };
        f.roll.selectAllActive = false;
        const auto held = holdCallbacks (f.roll.lfoDialog.get());

        // The first anchor dragged down, twice, as the dialog lets the musician do.
        for (const int drag : { 0, 1 })
        {
            SCOPED_TRACE (drag == 0 ? "the first drag" : "the second drag");
            const auto p = f.pointAt (id, f.roll.lfoFirstPointIndex);
            const auto shown = f.sketch();
            dragWith (RollTool::pencil, p, p.translated (0.0f, 2.0f * f.roll.getRowHeight())) (f);
            ASSERT_TRUE (flushPostedCalls());
            EXPECT_NE (f.sketch(), shown) << "the anchor moved";
            EXPECT_NE (f.roll.lfoDialog, nullptr) << "the dialog stays open";
            EXPECT_EQ (f.store.getUndoDepth(), depth + 1) << "one step for the dialog's drags";
        }

        (apply ? held.apply : held.cancel)();
        ASSERT_TRUE (flushPostedCalls());
        ASSERT_EQ (f.roll.lfoDialog, nullptr);
        const auto after = f.sketch();
        EXPECT_NE (after, before);
        EXPECT_EQ (f.store.getUndoDepth(), depth + 1) << "the drags and the dialog: one step";
        const auto note = [&] (const TransformFixture::Sketch& s) {
            for (const auto& n : s.notes)
                if (n.id == id)
                    return n;
            return NoteData {};
        };
        if (! apply)
        {
            EXPECT_TRUE (note (after).LFO.empty()) << "nothing of the cancelled LFO is kept";
            EXPECT_EQ (note (after).PP.size(), note (before).PP.size()) << "the moved points, no generated ones";
        }

        run (f, CommandId::undo);
        EXPECT_EQ (f.sketch(), before) << "one undo gives back the sketch before the dialog";
        run (f, CommandId::redo);
        EXPECT_EQ (f.sketch(), after) << "redo walks forward to where the musician was";
        EXPECT_FALSE (f.store.canRedo());
    }
}

namespace preview_edit_test
{
/** What is done once both dialogs have been launched, with the first one's and the second
    one's callbacks held from while each was open. */
struct CloseOrder
{
    const char* name;
    std::function<void (TransformFixture&, const Held& first, const Held& second)> run;
};

void escape (TransformFixture& f) { f.roll.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }

/** The first dialog launched and turned, then (by hand: after its Apply) the second launched
    and turned, then the close order: the callbacks each dialog had. */
std::pair<Held, Held> launchBoth (TransformFixture& f, const Dialog& first, const Dialog& second, bool applyFirstByHand)
{
    launchAndTurn (f, first.launch, first.dialog, first.turn, 0);
    auto* open = first.dialog (f.roll);
    if (open == nullptr)
    {
        ADD_FAILURE() << "the first dialog opened";
        return {};
    }
    const auto heldFirst = holdCallbacks (open);
    if (applyFirstByHand)
    {
        const auto shown = selectionOf (f.roll);
        heldFirst.apply();
        select (f.roll, shown);
        EXPECT_TRUE (flushPostedCalls());
    }
    launchAndTurn (f, second.launch, second.dialog, second.turn, 1);
    auto* second_ = second.dialog (f.roll);
    if (second_ == nullptr)
    {
        ADD_FAILURE() << "the second dialog opened";
        return { heldFirst, {} };
    }
    return { heldFirst, holdCallbacks (second_) };
}
} // namespace preview_edit_test

TEST (PreviewEdit, AnotherKindsDialogOpenedOverAPreviewAppliesItFirstSoEveryCloseOrderKeepsWhatWasApplied)
{
    const Dialog strum { "Strum", lastEditWithCurves, sideBar (strumButton), strumOf, turnStrum };
    const Dialog pitchLfo { "pitch LFO", lastEditWithCurves, sideBar (lfoButton), lfoOf, turnLfo };
    const Dialog ramp { "Ramp", lastEditWithCurves, sideBar (rampButton), rampOf, turnRamp };
    const Dialog chop { "Chop", lastEditWithCurves, sideBar (chopButton), chopOf, turnChop };
    const Dialog unison { "Unison", {}, sideBar (unisonButton), unisonOf, turnUnison };
    const Dialog arp { "Arpeggiate", {}, sideBar (arpButton), arpOf, turnArp };
    const Dialog strumSecond { "Strum", {}, sideBar (strumButton), strumOf, turnStrum };
    const Dialog simplify { "Simplify notes", {}, [] (TransformFixture& f) { run (f, CommandId::simplifyNotes); }, simplifyOf,
                            turnSimplify };
    const std::pair<const Dialog*, const Dialog*> pairs[] = {
        { &strum, &unison }, { &pitchLfo, &unison }, { &ramp, &strumSecond }, { &chop, &arp }, { &strum, &simplify },
    };
    const auto shiftUp = juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0);
    const CloseOrder orders[] = {
        { "Escape twice",
          [] (TransformFixture& f, const Held&, const Held&) {
              escape (f);
              escape (f);
          } },
        { "the first one's Cancel, then the second one's",
          [] (TransformFixture&, const Held& a, const Held& b) { a.cancel(), b.cancel(); } },
        { "the second one's Cancel, then the first one's",
          [] (TransformFixture&, const Held& a, const Held& b) { b.cancel(), a.cancel(); } },
        { "the second one's Apply, then the first one's Cancel",
          [] (TransformFixture&, const Held& a, const Held& b) { b.apply(), a.cancel(); } },
        { "Shift+Up, then both Cancels",
          [shiftUp] (TransformFixture& f, const Held& a, const Held& b) {
              f.roll.keyPressed (shiftUp);
              a.cancel(), b.cancel();
          } },
    };

    for (const auto& [first, second] : pairs)
        for (const auto& order : orders)
        {
            if (second == &simplify && juce::String (order.name).startsWith ("Escape"))
                continue; // Escape leaves Simplify's dialog alone
            SCOPED_TRACE (juce::String (first->name) + " previewing, " + second->name + " opened over it, then " + order.name);

            // The musician who applies the first dialog by hand before opening the second.
            TransformFixture byHand;
            first->prepare (byHand);
            const auto before = byHand.sketch();
            const auto depth = byHand.store.getUndoDepth();
            const auto [handFirst, handSecond] = launchBoth (byHand, *first, *second, true);
            order.run (byHand, handFirst, handSecond);
            ASSERT_TRUE (flushPostedCalls());
            const auto expected = byHand.sketch();
            const auto expectedWalk = walk (byHand, depth);

            TransformFixture f;
            first->prepare (f);
            const auto [heldFirst, heldSecond] = launchBoth (f, *first, *second, false);
            EXPECT_EQ (first->dialog (f.roll), nullptr) << "the second launch has applied the first dialog";
            order.run (f, heldFirst, heldSecond);
            ASSERT_TRUE (flushPostedCalls());

            EXPECT_EQ (second->dialog (f.roll), nullptr);
            EXPECT_EQ (f.sketch(), expected) << "what was applied, nothing of what was cancelled";
            EXPECT_NE (f.sketch(), before) << "the first dialog's preview was applied";

            // Undo walks back through sketches the musician saw to the one before the first
            // dialog, and Redo forward again.
            const auto undos = f.store.getUndoDepth() - depth;
            const auto shown = walk (f, depth);
            EXPECT_EQ (shown, expectedWalk);
            ASSERT_GE (shown.size(), 2 * undos);
            if (undos > 0)
                EXPECT_EQ (shown[undos - 1], before) << "the sketch before the first dialog is reached";
            auto previous = expected;
            for (const auto& s : shown)
            {
                EXPECT_NE (s, previous) << "no step that changes nothing";
                previous = s;
            }
        }
}

TEST (PreviewEdit, UndoCancelsEveryPreviewingDialogAlikeWithAnEmptyHistory)
{
    const auto fresh = [] (TransformFixture& f) {
        sketchWithCurves (f);
        ASSERT_FALSE (f.store.canUndo());
    };
    const Dialog dialogs[] = {
        { "Ramp", fresh, sideBar (rampButton), rampOf, turnRamp },
        { "Strum", fresh, sideBar (strumButton), strumOf, turnStrum },
        { "pitch LFO", fresh, sideBar (lfoButton), lfoOf, turnLfo },
        { "pressure LFO", fresh, launchPressureLfo, lfoOf, turnLfo },
        { "lane LFO", fresh, launchLaneLfo, lfoOf, turnLfo },
        { "Arpeggiate", fresh, sideBar (arpButton), arpOf, turnArp },
        { "Unison", fresh, sideBar (unisonButton), unisonOf, turnUnison },
        { "Chop", fresh, sideBar (chopButton), chopOf, turnChop },
        { "Simplify notes", fresh, [] (TransformFixture& f) { run (f, CommandId::simplifyNotes); }, simplifyOf, turnSimplify },
    };
    for (const auto& d : dialogs)
    {
        SCOPED_TRACE (d.name);
        TransformFixture f;
        ASSERT_NO_FATAL_FAILURE (d.prepare (f));
        const auto before = f.sketch();
        ASSERT_NO_FATAL_FAILURE (launchAndTurn (f, d.launch, d.dialog, d.turn, 0));
        ASSERT_NE (f.sketch(), before) << "the preview is in the sketch";
        EXPECT_TRUE (f.roll.commandTable.isAvailable (CommandId::undo, f.roll)) << "Undo is there to press";

        keyOf (CommandId::undo) (f) (f);
        ASSERT_TRUE (flushPostedCalls());
        EXPECT_EQ (d.dialog (f.roll), nullptr) << "Undo has cancelled the dialog";
        EXPECT_EQ (f.sketch(), before);
        EXPECT_FALSE (f.store.canUndo());
        EXPECT_FALSE (f.store.canRedo());
        EXPECT_FALSE (f.roll.commandTable.isAvailable (CommandId::undo, f.roll)) << "nothing more to undo";
    }
}
