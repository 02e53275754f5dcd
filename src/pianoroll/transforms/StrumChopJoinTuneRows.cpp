/*
 * Binds the strum, chop, join, tune and simplify command ids to calls on the roll. The plain
 * strum, chop and tune commands repeat the last settings at once when some are saved and open the
 * dialog otherwise, while separate ids force one or the other. Most actions go through a wrapper
 * that compares the roll's drawn state before and after the call.
 */
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/commands/RollCommands.h"
#include "pianoroll/transforms/TransformCommands.h"
#include "pianoroll/view/LaunchRepaint.h"

namespace vt::transforms
{
namespace
{
using Roll = PianoRollEditor;
using vt::roll::CommandId;
using vt::roll::CommandTarget;
using Action = std::function<bool (Roll&, const CommandTarget&)>;

/** An action that takes its key and repaints the roll afterwards where it changed what the
    roll draws (a dialog that opens draws its own area). */
template <typename Fn>
Action acting (Fn fn)
{
    // The mark has to be taken before fn runs, since the repaint depends on the difference. The
    // result is true even when fn did nothing, so the key counts as taken.
    return [fn] (Roll& r, const CommandTarget& t) {
        const auto before = vt::roll::drawnMarkOf (r);
        fn (r, t);
        vt::roll::repaintIfDrawnChanged (r, before);
        return true;
    };
}
} // namespace

void installStrumChopJoinTuneActions (vt::roll::RollCommandTable& table)
{
    using A = CommandId;
    // The lambdas capture no roll; it arrives with each call, so no entry is tied to one editor.
    const std::pair<CommandId, Action> actions[] = {
        { A::strum, acting ([] (Roll& r, const CommandTarget&) { r.lastStrum.saved ? r.quickStrum() : r.showStrumDialog(); }) },
        { A::strumDialog, acting ([] (Roll& r, const CommandTarget&) { r.showStrumDialog(); }) },
        { A::quickStrum, acting ([] (Roll& r, const CommandTarget&) { r.quickStrum(); }) },
        { A::chop, acting ([] (Roll& r, const CommandTarget&) { r.hasSavedChop ? r.quickChop() : r.showRhythmDialog (-1.0, -1.0); }) },
        // The note menu leaves the segment it was opened on; every launch uses it once.
        { A::chopDialog, acting ([] (Roll& r, const CommandTarget&) {
              // Both ends are read and reset to -1.0 before the dialog opens, so the next launch
              // gets -1.0, -1.0, as the plain chop passes, unless a range is set again.
              const double start = r.chopRangeStart, end = r.chopRangeEnd;
              r.chopRangeStart = r.chopRangeEnd = -1.0;
              r.showRhythmDialog (start, end);
          }) },
        { A::quickChop, acting ([] (Roll& r, const CommandTarget&) { r.quickChop(); }) },
        { A::tune, acting ([] (Roll& r, const CommandTarget&) {
              // Unlike strum and chop, this also needs a selection: with a saved tune but no notes
              // selected, the dialog opens.
              if (r.hasLastTune && ! r.selectedNoteIds.empty())
                  r.quickTune();
              else
                  r.showTuneDialog();
          }) },
        { A::tuneDialog, acting ([] (Roll& r, const CommandTarget&) { r.showTuneDialog(); }) },
        { A::tunePoints, acting ([] (Roll& r, const CommandTarget&) { r.showTunePointsDialog(); }) },
        { A::quickTune, acting ([] (Roll& r, const CommandTarget&) { r.quickTune(); }) },
        { A::joinPoints, [] (Roll& r, const CommandTarget&) {
              // Not wrapped in acting, so no repaint is requested here.
              r.joinNotesAtSelectedPoints();
              return true;
          } },
        { A::join, [] (Roll& r, const CommandTarget&) {
              r.joinSelectedNotes();
              return true;
          } },
        { A::joinDialog, acting ([] (Roll& r, const CommandTarget&) { r.showJoinSettingsDialog(); }) },
        { A::simplifyPoints, acting ([] (Roll& r, const CommandTarget& t) {
              // The command's own note wins, then the note of the first selected point, then -1.
              // With noteId -1 and a first point on note 7, the dialog gets 7.
              r.showSimplifyPointsDialog (t.noteId >= 0 ? t.noteId : (r.selectedPoints.empty() ? -1 : r.selectedPoints.begin()->first));
          }) },
        { A::simplifyExpression, acting ([] (Roll& r, const CommandTarget&) { r.showSimplifyExpressionDialog(); }) },
        { A::simplifyLane, acting ([] (Roll& r, const CommandTarget&) { r.showSimplifyLaneDialog(); }) },
    };
    for (const auto& [id, action] : actions)
        table.setAction (id, action);
}
} // namespace vt::transforms
