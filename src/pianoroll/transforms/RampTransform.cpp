/*
 * Runs the ramp dialog and the quick ramp on the selected notes. showRampDialog copies those notes
 * into rampOriginals and wires the dialog's callbacks; rampTargets computes new timing and pitch
 * points from the copies, and the sketch store writes them. The copies must stay filled until the
 * ramp is applied, cancelled or committed, since each of these paths may need to rewind to them.
 * An undo snapshot is taken after that rewind and before the new write, so it holds the notes
 * without the ramp. quickRamp keeps no copies and works from the current notes and lastRamp.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/CurveEvaluation.h"
#include "model/SketchStore.h"
#include "pianoroll/commands/RollCommands.h"
#include "pianoroll/transforms/NoteOriginals.h"
#include "pianoroll/transforms/RampWrite.h"
#include "pianoroll/transforms/TransformCommands.h"
#include "pianoroll/transforms/TransformLaunch.h"
#include "pianoroll/view/LaunchRepaint.h"

// Ramp: previews write a scoop or fall into each selected note's pitch curve (and, with
// Extend MIDI, its timing) from the launch state; Apply leaves one undo step and remembers
// the settings, Cancel puts the notes back; the quick ramp repeats the last settings.

namespace
{
using Roll = PianoRollEditor;

// Needs rampOriginals still filled, so it has to run before finishRamp clears them.
void restoreOriginals (Roll& roll) { vt::transforms::restoreTimingAndCurves (*roll.sketchStore, roll.rampOriginals); }

vt::ramp::RampWriteSettings dialogSettings (const RampDialog& d)
{
    // The values fill RampWriteSettings by position: shape, depth, time, fromEnd, extendMidi.
    // Swapping the two flags would still compile.
    return { d.canvas.points, d.depthSlider.getValue(), d.time, d.fromEnd, d.extendMidi };
}

/** The ramp of the dialog on every original that takes one (to be written over the
    restored originals: notes too short for a ramp keep them). */
std::vector<NoteRetimeCurve> rampTargets (const Roll& roll, const RampDialog& d, bool afterFactor)
{
    const auto settings = dialogSettings (d);
    std::vector<NoteRetimeCurve> targets;
    for (size_t i = 0; i < roll.rampOriginals.size(); ++i)
    {
        const auto& o = roll.rampOriginals[i];
        // The random factor depends on the note's position in rampOriginals and the dialog's seed,
        // so a note keeps its factor from one preview to the next and into Apply as long as both
        // stay the same.
        const double e = d.randomDepth ? vt::ramp::depthFactorForIndex (static_cast<int> (i), d.seed) : 1.0;
        if (const auto r = vt::ramp::rampNote (o.PP, o.start, o.len, settings, e, afterFactor))
            targets.push_back ({ o.id, r->start, r->length, r->points });
    }
    return targets;
}

void previewRamp (Roll& roll)
{
    if (roll.rampOriginals.empty() || roll.rampDialog == nullptr)
        return;
    // Each preview starts from the originals, never from the last preview.
    restoreOriginals (roll);
    // Passing true scales the finished ramp values, while applyRamp passes false and scales the
    // depth before the ramp is built. Without random depth the factor is 1 and both give the same
    // points.
    roll.sketchStore->retimeNotesWithPitchCurves (rampTargets (roll, *roll.rampDialog, true));
    roll.syncFromStore();
    roll.repaint();
}

void finishRamp (Roll& roll)
{
    // Emptied first, so a later launch cannot run commitRampPreview for a ramp that has already
    // ended.
    vt::transforms::onReplace (roll, vt::transforms::TransformKind::ramp) = {};
    vt::transforms::closeTransformDialog (roll, roll.rampDialog);
    roll.rampOriginals.clear();
    roll.syncFromStore();
    roll.repaint();
}

void applyRamp (Roll& roll)
{
    if (roll.rampDialog == nullptr)
        return;
    const auto& d = *roll.rampDialog;
    auto& memory = roll.lastRamp;
    memory.depth = d.depthSlider.getValue();
    memory.time = d.time;
    memory.extendMidi = d.extendMidi;
    memory.fromEnd = d.fromEnd;
    memory.randomDepth = d.randomDepth;
    memory.shapePoints = d.canvas.points;
    // Computed from the originals and the dialog alone, so the preview now in the store is not
    // ramped a second time.
    const auto targets = rampTargets (roll, d, false);
    // The rewind has to precede the snapshot; otherwise Undo would return to the preview instead
    // of the notes as they were at launch.
    restoreOriginals (roll);
    roll.sketchStore->pushUndoSnapshot();
    roll.sketchStore->retimeNotesWithPitchCurves (targets);
    // This closes the dialog that d refers to, so d must not be read afterwards.
    finishRamp (roll);
}

void cancelRamp (Roll& roll)
{
    // Restoring comes first because finishRamp empties the copies it reads.
    restoreOriginals (roll);
    finishRamp (roll);
}

/** A ramp relaunched while one is pending: the preview stays, as its own undo step. */
void commitRampPreview (Roll& roll)
{
    // Holds the notes as previewed, read before the rewind below overwrites them. Notes no longer
    // in the store are skipped.
    std::vector<NoteData> previewed;
    bool changed = false;
    for (const auto& o : roll.rampOriginals)
        if (auto n = roll.sketchStore->findNote (o.id))
        {
            // Compares timing and every curve and LFO list with the launch copy, so a preview that
            // altered nothing takes no undo step.
            changed = changed || n->start != o.start || n->len != o.len || n->PP != o.PP || n->PressP != o.PressP
                   || n->SlideP != o.SlideP || n->PanP != o.PanP || n->LFO != o.LFO || n->ExprLFO != o.ExprLFO;
            previewed.push_back (std::move (*n));
        }
    if (changed)
    {
        // Rewind, snapshot, then write the preview back: the step records the launch state while
        // the roll ends up showing the preview.
        restoreOriginals (roll);
        roll.sketchStore->pushUndoSnapshot();
        vt::transforms::restoreTimingAndCurves (*roll.sketchStore, previewed);
    }
    // With the copies gone, previewRamp returns at once until collect fills them again.
    roll.rampOriginals.clear();
}
} // namespace

void PianoRollEditor::showRampDialog()
{
    using namespace vt::transforms;
    TransformLaunchSteps<RampDialog> steps;
    steps.check = [this] { return ! selectedNoteIds.empty(); };
    steps.collect = [this] {
        // Synced first so that the copies match what the store holds now.
        syncFromStore();
        rampOriginals.clear();
        for (const auto& n : notes)
            if (selectedNoteIds.count (n.id) != 0)
                rampOriginals.push_back (n);
        return ! rampOriginals.empty();
    };
    steps.setUp = [this] (RampDialog& d) {
        // The dialog's note length and start pitch come from the first original only, though the
        // ramp is written to all of them.
        const auto& first = rampOriginals.front();
        d.noteLength = first.len;
        const auto* n = findRollNote (first.id);
        d.startValue = n != nullptr && ! n->PP.empty() ? evaluatePitchCurve (n->PP, 0.0) : 0.0;
        d.updateTimeLabel();
        d.updatePreview();
        // A missing or non-positive host tempo leaves the dialog's own bpm in place.
        if (hostBpm != nullptr && hostBpm->load() > 0.0)
        {
            d.bpm = hostBpm->load();
            d.updateTimeLabel();
        }
        // The pointer turns null once the editor is deleted, so a callback arriving later does
        // nothing.
        juce::Component::SafePointer<Roll> safe (this);
        // The points handed over are ignored; previewRamp reads the canvas and the other settings
        // from the dialog itself.
        d.onPreview = [safe] (std::vector<PitchPoint>) {
            if (safe != nullptr)
                previewRamp (*safe);
        };
        d.onApply = [safe] {
            if (safe != nullptr)
                applyRamp (*safe);
        };
        d.onCancel = [safe] {
            if (safe != nullptr)
                cancelRamp (*safe);
        };
    };
    // The replace callback is set only when the launch returned a dialog, so a refused launch
    // installs none.
    if (launchTransformDialog (*this, TransformKind::ramp, rampDialog, steps) != nullptr)
        onReplace (*this, TransformKind::ramp) = [safe = juce::Component::SafePointer<Roll> (this)] {
            if (safe != nullptr)
                commitRampPreview (*safe);
        };
}

bool PianoRollEditor::quickRamp()
{
    if (selectedNoteIds.empty())
        return false;
    // This comes before the sync so that the ramp is computed from the notes an open preview
    // leaves behind.
    vt::transforms::cancelForQuickApply (*this, vt::transforms::TransformKind::ramp);
    syncFromStore();
    vt::ramp::RampWriteSettings s;
    const auto memory = lastRamp;
    s.shape = memory.shapePoints.empty() ? vt::ramp::defaultQuickShape (memory.fromEnd) : memory.shapePoints;
    s.depth = memory.depth;
    s.time = memory.time;
    s.fromEnd = memory.fromEnd;
    s.extendMidi = memory.extendMidi;
    std::vector<NoteRetimeCurve> targets;
    for (const auto& n : notes)
    {
        if (selectedNoteIds.count (n.id) == 0 || ! (n.len >= 0.001))
            continue;
        // Hashed by note id rather than by position, so a note gets the same factor whichever
        // other notes are selected.
        const double e = memory.randomDepth ? vt::ramp::depthFactorForId (n.id) : 1.0;
        if (const auto r = vt::ramp::rampNote (n.PP, n.start, n.len, s, e, false))
            if (r->start != n.start || r->length != n.len || r->points != n.PP)
                targets.push_back ({ n.id, r->start, r->length, r->points });
    }
    // Nothing to change: no undo step, and the redo history stays.
    if (targets.empty())
        return false;
    sketchStore->pushUndoSnapshot();
    sketchStore->retimeNotesWithPitchCurves (targets);
    syncFromStore();
    return true;
}

namespace vt::transforms
{
void installRampActions (vt::roll::RollCommandTable& table)
{
    using vt::roll::CommandId;
    table.setAction (CommandId::rampDialog, [] (Roll& r, const vt::roll::CommandTarget&) {
        const auto before = vt::roll::drawnMarkOf (r); // the dialog draws its own area
        r.showRampDialog();
        vt::roll::repaintIfDrawnChanged (r, before);
        return true;
    });
    // The result of quickRamp is dropped: the action repaints and returns true even when no note
    // changed.
    table.setAction (CommandId::quickRamp, [] (Roll& r, const vt::roll::CommandTarget&) {
        r.quickRamp();
        r.repaint();
        return true;
    });
}
} // namespace vt::transforms
