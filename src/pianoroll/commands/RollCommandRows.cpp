// The roll's command rows, in the order a key is tried against them.
#include "model/SketchStore.h"
#include "services/ShortcutRegistry.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/transforms/PreviewSettle.h"
#include "pianoroll/commands/EditCommands.h"
#include "pianoroll/commands/RollCommands.h"
#include "pianoroll/transforms/TransformProtocol.h"

#include <algorithm>

namespace vt::roll
{
namespace
{
using Roll = PianoRollEditor;
using Key = CommandKey;
using Target = CommandTarget;
using Action = std::function<bool (Roll&, const Target&)>;
using Test = std::function<bool (const Roll&)>;

// Plain int copies of the framework's flags, so that rows can combine them with |. keyMatches
// compares the whole set, so a row for ctrl alone does not answer Ctrl+Shift.
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;

/** An action that always takes its key. */
template <typename Fn>
Action always (Fn fn)
{
    // The true ends dispatchKey's walk even when fn found nothing to do. The target is dropped
    // here, so a command that needs the launched note or points has to be written as its own
    // lambda.
    return [fn] (Roll& r, const Target&) {
        fn (r);
        return true;
    };
}

Action shortcut (int actionId)
{
    // The answer of runShortcutAction is passed on: when it is false, dispatchKey goes on to the
    // rows below.
    return [actionId] (Roll& r, const Target&) { return r.runShortcutAction (actionId); };
}

bool anySelected (const Roll& r) { return ! r.selectedNoteIds.empty(); }
bool selectedOrActive (const Roll& r) { return ! r.selectedNoteIds.empty() || r.activeNoteId >= 0; }

/** The first selected note (the active one joins an empty selection). */
int lfoNote (Roll& r)
{
    // This changes the selection itself, so the active note stays selected even when the caller
    // then opens no dialog.
    if (r.selectedNoteIds.empty() && r.activeNoteId >= 0)
        r.selectedNoteIds.insert (r.activeNoteId);
    return r.selectedNoteIds.empty() ? -1 : *r.selectedNoteIds.begin();
}

/** The LFO dialog over the selected points of the first selected note (lowest to highest
    when two or more are selected), else over its whole curve; `giveEnds` first gives a note
    of fewer than two points its end points. */
bool openLfoDialog (Roll& r, const Target& t, bool giveEnds)
{
    // A launch that gives all three values wins over the selection: note 7 with points 2 to 5
    // opens over exactly those. If one of them is -1, the note id is ignored too and the selection
    // decides. dispatchKey passes an empty target, so key presses take the second way.
    if (t.noteId >= 0 && t.first >= 0 && t.last >= 0)
    {
        r.showPitchLfoDialog (t.noteId, t.first, t.last);
        return true;
    }
    const int id = lfoNote (r);
    // Returning true with nothing to work on still takes the key, so no later row reacts to it.
    if (id < 0)
        return true;
    const auto* n = r.findRollNote (id);
    // The pointer is tested before PP is read, as the id may have no note behind it. A note with
    // no point or one point goes on only with giveEnds, since the dialog needs a range between two
    // points.
    if (n == nullptr || (n->PP.size() < 2 && ! giveEnds))
        return true;
    // The launch gives a note of fewer than two points its end points and spans them.
    if (n->PP.size() < 2)
    {
        r.showPitchLfoDialog (id, 0, 1);
        r.repaint();
        return true;
    }
    // -1 means no point seen yet. Selected points 5, 2 and 9 of this note end as first 2, last 9
    // and count 3, whatever order they come in; points of other notes are skipped.
    int first = -1, last = -1, count = 0;
    for (const auto& [noteId, index] : r.selectedPoints)
        if (noteId == id)
        {
            first = first < 0 ? index : std::min (first, index);
            last = std::max (last, index);
            ++count;
        }
    // A single selected point spans nothing, so it counts as no selection. A note with six points
    // then gets the range 0 to 5; last is at least 1, because shorter notes have already returned
    // above.
    if (count < 2)
    {
        first = 0;
        last = static_cast<int> (n->PP.size()) - 1;
    }
    r.showPitchLfoDialog (id, first, last);
    r.repaint();
    return true;
}

/** The hosted instrument's state into a file on the desktop; swallowed without a processor. */
void saveHostedInstrumentState (Roll& r)
{
    if (r.processor != nullptr && r.onSaveHostedInstrumentState)
        r.onSaveHostedInstrumentState();
    r.repaint();
}

RollCommand row (CommandId id, const char* label, std::vector<Key> keys, Action action = {}, Test enabled = {},
                 const char* launcher = "", bool passOn = false)
{
    // The struct is filled by position in the order its fields are declared, where launcher comes
    // before enabled and action, unlike in the parameter list. A field added to or moved in
    // RollCommand has to be matched here.
    return { id, label, std::move (keys), launcher, std::move (enabled), std::move (action), passOn };
}

/** The rows of the expression lane keys: only their keys reach them (no menu or launcher
    names them), so their ids follow the named ones. */
constexpr CommandId laneKeyRow (int n) { return static_cast<CommandId> (1000 + n); }

/** A row whose command another part of the roll provides later (its launcher name). */
RollCommand launcherRow (CommandId id, const char* label, std::vector<Key> keys, const char* launcher, Test enabled = {})
{
    // The empty braces leave the action null. Until setAction fills it, isAvailable is false and a
    // key that reaches this row is swallowed.
    return row (id, label, std::move (keys), {}, std::move (enabled), launcher);
}
} // namespace

// The rows are added in the order dispatchKey tries them, so moving one can change what a key
// does. This matters where rows share a key: Join Points has to stay before Join, and Sound Chord
// before Play.
RollCommandTable makeRollCommandTable()
{
    using A = CommandId;
    namespace S = ShortcutAction;
    using KP = juce::KeyPress;
    std::vector<RollCommand> rows;
    rows.push_back (row (A::pluginStateDump, "Save Instrument State", { Key::fixedKey ('D', ctrl | shift) },
                         always (saveHostedInstrumentState)));
    rows.push_back (row (A::undo, "Undo", { Key::ctrl ('Z') }, always (undoSketch),
                         // A previewing dialog is there to take back, history or not.
                         [] (const Roll& r) { return r.sketchStore->canUndo() || vt::transforms::anyPreview (r); }));
    // Both keys run the row, but labels show only the first, Ctrl+Y. Ctrl+Shift+Z does not fall to
    // Undo above, because a fixed key needs its exact modifiers.
    rows.push_back (row (A::redo, "Redo", { Key::ctrl ('Y'), Key::fixedKey ('Z', ctrl | shift) }, always (redoSketch),
                         [] (const Roll& r) { return r.sketchStore->canRedo(); }));
    rows.push_back (row (A::selectAll, "Select All", { Key::ctrl ('A') }, always (selectAllNotes)));
    rows.push_back (launcherRow (A::quickRamp, "Quick Ramp", { Key::action (S::quickRamp) }, "quickRamp", anySelected));
    rows.push_back (launcherRow (A::rampDialog, "Ramp...", { Key::ctrlAction (S::quickRamp) }, "showRampDialog", anySelected));
    // Not wrapped in always: simplifySelection's own result decides whether Ctrl+Q is used up or
    // offered to the later rows.
    rows.push_back (row (A::simplify, "Simplify Pitch Points", { Key::ctrl ('Q') },
                         [] (Roll& r, const Target&) { return simplifySelection (r); }));
    // A typed key compares the character itself, so "n" matches but "N" does not. With no note
    // selected or active, the final true lets the key go on to later rows instead of swallowing
    // it.
    rows.push_back (row (A::alignNoteOn, "Align Note-On", { Key::typed ('n') }, always (alignNoteOn), selectedOrActive, "", true));
    rows.push_back (launcherRow (A::strum, "Strum", { Key::action (S::strum) }, "quickStrum", anySelected));
    rows.push_back (launcherRow (A::strumDialog, "Strum...", { Key::ctrlAction (S::strum) }, "showStrumDialog", anySelected));
    rows.push_back (launcherRow (A::chop, "Chop", { Key::action (S::chop) }, "quickChop", anySelected));
    rows.push_back (launcherRow (A::chopDialog, "Chop...", { Key::ctrlAction (S::chop) }, "showRhythmDialog", anySelected));
    rows.push_back (launcherRow (A::unison, "Detuned Unison...", { Key::action (S::unison) }, "showUnisonDialog", anySelected));
    // Selected points are enough without a selected note. Tune and its dialog share this test, so
    // their key and Ctrl+key become available together.
    const Test tunable = [] (const Roll& r) { return anySelected (r) || ! r.selectedPoints.empty(); };
    rows.push_back (launcherRow (A::tune, "Tune", { Key::action (S::tune) }, "quickTune", tunable));
    // The empty key list means that no key press can match this row; it is reached by its id or
    // its launcher name.
    rows.push_back (launcherRow (A::tunePoints, "Tune Points...", {}, "showTunePointsDialog",
                                 [] (const Roll& r) { return ! r.selectedPoints.empty(); }));
    rows.push_back (launcherRow (A::tuneDialog, "Tune...", { Key::ctrlAction (S::tune) }, "showTuneDialog", tunable));
    auto joinPoints = launcherRow (A::joinPoints, "Join Points", { Key::action (S::quickJoin) }, "joinNotesAtSelectedPoints",
                                   [] (const Roll& r) { return r.currentTool == RollTool::point && r.selectedPoints.size() > 1; });
    // Join further down uses the same quickJoin key. With the Point tool, one selected point and
    // two selected notes, this row is disabled and passes the key on, so Join gets it. Without the
    // flag the key would stop here. launcherRow has no parameter for it, so it is set afterwards.
    joinPoints.passOnWhenDisabled = true;
    rows.push_back (std::move (joinPoints));
    rows.push_back (row (A::copy, "Copy", { Key::ctrl ('C') }, always (copySelectedNotes)));
    rows.push_back (row (A::cut, "Cut", { Key::ctrl ('X') }, always (cutSelectedNotes), anySelected));
    // Content in one of the three clipboards is enough. With all of them empty the row is disabled
    // and Ctrl+V is swallowed.
    rows.push_back (row (A::paste, "Paste", { Key::ctrl ('V') }, always (pasteNotesAtMarker),
                         [] (const Roll& r) { return ! r.noteClipboard.empty() || ! r.laneClipboard.empty() || ! r.curveClipboard.empty(); }));
    rows.push_back (row (A::deselect, "Deselect", { Key::ctrl ('D') }, always (deselectAll)));
    rows.push_back (row (A::duplicate, "Duplicate", { Key::ctrl ('B') }, always (duplicateSelectedNotes), anySelected));

    // In the tool rows the same action id is given twice, once to find the bound key and once to
    // run the action. The two have to agree, or a key would run another tool's action.
    rows.push_back (row (A::toolPoint, "Point", { Key::action (S::toolPoint) }, shortcut (S::toolPoint)));
    rows.push_back (row (A::toolPencil, "Pencil", { Key::action (S::toolPencil) }, shortcut (S::toolPencil)));
    rows.push_back (row (A::toolSelect, "Select", { Key::action (S::toolSelect) }, shortcut (S::toolSelect)));
    rows.push_back (row (A::toolCut, "Cut Tool", { Key::action (S::toolCut) }, shortcut (S::toolCut)));
    rows.push_back (row (A::toolBrush, "Brush", { Key::action (S::toolBrush) }, shortcut (S::toolBrush)));
    rows.push_back (row (A::toolStamp, "Stamp", { Key::action (S::toolStamp) }, shortcut (S::toolStamp)));
    rows.push_back (row (A::toolPerform, "Perform", { Key::action (S::toolPerform) }, shortcut (S::toolPerform)));
    // Both cases are listed because typed keys are compared by character, so Shift or Caps Lock
    // would otherwise stop the key from matching. Outside the Perform tool the key goes on to
    // later rows.
    rows.push_back (row (A::performMode, "Perform Mode", { Key::typed ('w'), Key::typed ('W') }, always ([] (Roll& r) {
                             // The target runs through 0, 1, 2, 3 and back: from 3, (3 + 1) % 4
                             // gives 0. The value returns to 0.0 so that the old target's value is
                             // not carried over to the new one.
                             r.performTarget = (r.performTarget + 1) % 4;
                             r.performValue = 0.0;
                             r.repaint();
                         }),
                         [] (const Roll& r) { return r.currentTool == RollTool::perform; }, "", true));
    rows.push_back (row (A::help, "Help", { Key::action (S::toggleHelp) }, shortcut (S::toggleHelp)));
    rows.push_back (row (A::cycleFollow, "Cycle Follow", { Key::action (S::cycleFollow) }, shortcut (S::cycleFollow)));
    rows.push_back (row (A::zoomToFit, "Zoom to Fit", { Key::action (S::zoomToFit) }, shortcut (S::zoomToFit)));

    // Shift+Space is listed here and again in the Play row below. pressSpace (true) gets the first
    // chance; when it returns false, dispatchKey walks on and the same press reaches pressSpace
    // (false).
    rows.push_back (row (A::stampChordPreview, "Sound Chord", { Key::fixedKey (KP::spaceKey, shift) },
                         [] (Roll& r, const Target&) { return r.pressSpace (true); }));
    rows.push_back (row (A::space, "Play", { Key::fixedKey (KP::spaceKey), Key::fixedKey (KP::spaceKey, shift) },
                         [] (Roll& r, const Target&) { return r.pressSpace (false); }));
    rows.push_back (row (A::deleteSelection, "Delete", { Key::fixedKey (KP::deleteKey), Key::fixedKey (KP::backspaceKey) },
                         always (deleteSelection)));
    // Negative beats scroll left, and negative rows scroll up further down. The plain and Shift
    // arrows can be separate rows in either order, since fixed keys match only their exact
    // modifiers.
    rows.push_back (row (A::scrollLeft, "Scroll Left", { Key::fixedKey (KP::leftKey) }, always ([] (Roll& r) { r.scrollByBeats (-1.0f); })));
    rows.push_back (row (A::scrollLeftFar, "Scroll Left 4 Beats", { Key::fixedKey (KP::leftKey, shift) },
                         always ([] (Roll& r) { r.scrollByBeats (-4.0f); })));
    rows.push_back (row (A::scrollRight, "Scroll Right", { Key::fixedKey (KP::rightKey) }, always ([] (Roll& r) { r.scrollByBeats (1.0f); })));
    rows.push_back (row (A::scrollRightFar, "Scroll Right 4 Beats", { Key::fixedKey (KP::rightKey, shift) },
                         always ([] (Roll& r) { r.scrollByBeats (4.0f); })));
    rows.push_back (row (A::scrollUp, "Scroll Up", { Key::fixedKey (KP::upKey) }, always ([] (Roll& r) { r.scrollByRows (-1.0f); })));
    rows.push_back (row (A::scrollDown, "Scroll Down", { Key::fixedKey (KP::downKey) }, always ([] (Roll& r) { r.scrollByRows (1.0f); })));
    rows.push_back (row (A::stepUp, "Transpose Up", { Key::fixedKey (KP::upKey, shift) }, always ([] (Roll& r) { stepPitch (r, 1, false); })));
    rows.push_back (row (A::stepDown, "Transpose Down", { Key::fixedKey (KP::downKey, shift) },
                         always ([] (Roll& r) { stepPitch (r, -1, false); })));
    // Ctrl+Shift+Up is listed as well because the exact match would otherwise ignore the press
    // when Shift is held too. The label shows Ctrl+Up, the first key.
    rows.push_back (row (A::octaveUp, "Octave Up", { Key::fixedKey (KP::upKey, ctrl), Key::fixedKey (KP::upKey, ctrl | shift) },
                         always ([] (Roll& r) { stepPitch (r, 1, true); })));
    rows.push_back (row (A::octaveDown, "Octave Down", { Key::fixedKey (KP::downKey, ctrl), Key::fixedKey (KP::downKey, ctrl | shift) },
                         always ([] (Roll& r) { stepPitch (r, -1, true); })));

    // The key arrives here only after Join Points has passed it on. With fewer than two notes
    // selected this row swallows it.
    rows.push_back (launcherRow (A::join, "Join", { Key::action (S::quickJoin) }, "joinSelectedNotes",
                                 [] (const Roll& r) { return r.selectedNoteIds.size() > 1; }));
    rows.push_back (launcherRow (A::joinDialog, "Join Settings...", { Key::ctrlAction (S::quickJoin) }, "showJoinSettingsDialog"));
    // The quick LFO is looked up in the roll's own table when the key is pressed, so an action set
    // after this table was built is used. The "|| true" takes the key even when that row is not
    // available and nothing ran.
    rows.push_back (row (A::lfo, "LFO", { Key::action (S::quickLFO) }, [] (Roll& r, const Target& t) {
        // With settings remembered the quick LFO applies them; without, the dialog asks.
        if (r.hasLastLfo)
            return r.commandTable.run (CommandId::quickLfo, r, t) || true;
        return openLfoDialog (r, t, true);
    }));
    // The key and the launcher name lead to the same function. A launcher can hand over a note
    // with a point range, while the key brings an empty target and works from the selection.
    rows.push_back (row (A::lfoDialog, "LFO...", { Key::ctrlAction (S::quickLFO) },
                         [] (Roll& r, const Target& t) { return openLfoDialog (r, t, true); }, {}, "showPitchLfoDialog"));
    // With false, a note of fewer than two points is left as it is and no dialog opens, but the
    // key is still taken.
    rows.push_back (row (A::lfoDialogNoEnds, "LFO Dialog", { Key::action (S::openLFODialog) },
                         [] (Roll& r, const Target& t) { return openLfoDialog (r, t, false); }));
    rows.push_back (row (A::visualizer, "Visualizer", { Key::action (S::toggleOscilloscope) }, shortcut (S::toggleOscilloscope)));
    rows.push_back (row (A::reveal, "Reveal Mode", { Key::action (S::toggleReveal) }, shortcut (S::toggleReveal)));
    rows.push_back (row (A::rider, "Rider", { Key::fixedKey ('R', ctrl | shift) }, always ([] (Roll& r) {
                             r.runnerEnabled = ! r.runnerEnabled;
                             r.repaint();
                         })));
    // Alt+2, 3 and 4 show the expression panel's Pan, Slide and Pressure curves.
    const auto showLane = [] (int mode) {
        // The mode is captured by value, because the returned action outlives this call.
        return always ([mode] (Roll& r) {
            r.exprLaneMode = mode;
            r.repaint();
        });
    };
    constexpr int alt = juce::ModifierKeys::altModifier;
    // The lane modes run against the key digits: Alt+2 sets mode 3, Alt+3 sets 2 and Alt+4 sets 1.
    // laneKeyRow (1) gives id 1001, well clear of the named ids, so find cannot confuse them.
    rows.push_back (row (laneKeyRow (1), "Pan (X) - CC10", { Key::fixedKey ('2', alt) }, showLane (3)));
    rows.push_back (row (laneKeyRow (2), "Slide (Y) - CC74", { Key::fixedKey ('3', alt) }, showLane (2)));
    rows.push_back (row (laneKeyRow (3), "Pressure (Z) - Aftertouch", { Key::fixedKey ('4', alt) }, showLane (1)));

    rows.push_back (row (A::simplifyNotes, "Simplify Pitch Points", {}, always ([] (Roll& r) { r.showSimplifyNotesDialog(); }),
                         {}, "showSimplifyNotesDialog"));
    rows.push_back (row (A::flipVertical, "Flip Vertical", {}, always ([] (Roll& r) { r.flipSelectedVertically(); }),
                         {}, "flipSelectedVertically"));
    rows.push_back (row (A::flipHorizontal, "Flip Horizontal (Reverse)", {}, always ([] (Roll& r) { r.flipSelectedHorizontally(); }),
                         {}, "flipSelectedHorizontally"));
    // Two rows share this id under different launcher names. runLauncher finds a row by name but
    // then runs it by id, and find returns the first match, so this row's action and enabled test
    // serve both names.
    rows.push_back (launcherRow (A::simplifyExpression, "Simplify Expression Points", {}, "showSimplifyExpressionDialog"));
    // The expression panel's "Simp" asks by the guard's name (pressure, slide or pan only).
    rows.push_back (launcherRow (A::simplifyExpression, "Simplify Expression Points", {}, "showSimplifyForExpressionLane"));
    rows.push_back (launcherRow (A::simplifyPoints, "Simplify Points", {}, "showSimplifyPointsDialog"));
    rows.push_back (launcherRow (A::simplifyLane, "Simplify Lane", {}, "showSimplifyLaneDialog"));
    // Written without always because the launched note id is needed. It is -1 when the launch
    // names no note, and is handed on unchecked.
    rows.push_back (row (A::changeDesign, "Change Design...", {}, [] (Roll& r, const Target& t) {
                             r.openNoteDesign (t.noteId, false);
                             return true;
                         }, {}, "openNoteDesign"));
    rows.push_back (row (A::saveAsPattern, "Save as Pattern...", {}, always ([] (Roll& r) { r.openPatternNameEditor(); }), anySelected,
                         "openPatternNameEditor"));
    rows.push_back (launcherRow (A::arpeggiate, "Arpeggiate", {}, "showArpDialog"));
    // It has no key of its own; the LFO row above runs it by id once settings are remembered.
    rows.push_back (launcherRow (A::quickLfo, "Quick LFO", {}, "quickLfo"));
    // The range 1 to 3 covers the modes that the Alt keys above select; in another lane mode the
    // command is disabled.
    rows.push_back (launcherRow (A::expressionLfoDialog, "Expression LFO...", {}, "showExpressionLfoDialog",
                                 [] (const Roll& r) { return r.exprLaneMode >= 1 && r.exprLaneMode <= 3; }));
    rows.push_back (launcherRow (A::expressionLfoEdit, "Edit LFO", {}, "editExpressionLfo"));
    rows.push_back (launcherRow (A::laneLfoDialog, "Lane LFO...", {}, "showLaneLfoDialog"));
    rows.push_back (launcherRow (A::laneLfoMenu, "Lane LFO Menu", {}, "showLaneLfoMenu"));
    RollCommandTable table (std::move (rows));
    // This follows the construction of the table because setAction can only fill a row that is
    // already there; for an unknown id it does nothing.
    vt::transforms::installTransformActions (table);
    return table;
}
} // namespace vt::roll
