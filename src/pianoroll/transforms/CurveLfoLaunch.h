#pragma once
#include "generators/lfo/LfoPoints.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/transforms/TransformLaunch.h"

#include <functional>
#include <memory>
#include <vector>

// The LFO dialog over a range of a 0..1 curve (a note's expression curve, a CC lane): one
// launch for both; each kind says where its range lies and how it previews, applies, cancels
// and keeps its preview when another LFO launch replaces it.

namespace vt::transforms
{
/** The range as the dialog sees it: its ends (dialog time, semitone units), its length in
    beats for the rate label, and the straight line between its ends. */
struct CurveLfoRange
{
    double t0 = 0.0, v0 = 0.0, t1 = 1.0, v1 = 0.0, beats = 1.0;
    vt::lfo::BaseCurve base;
};

/** A kind's own parts, over its launch record (what the callbacks hold, fixed at launch). */
template <typename Launch>
struct CurveLfoKind
{
    CurveLfoRange (*range) (const Launch&);
    void (*preview) (PianoRollEditor&, const Launch&, const std::vector<PitchPoint>& generated);
    void (*apply) (PianoRollEditor&, const Launch&);
    void (*cancel) (PianoRollEditor&, const Launch&);
    /** Keeps the preview as its own undo step when a new LFO launch replaces this one. */
    void (*commitPreview) (PianoRollEditor&, const Launch&);
};

/** Opens the LFO dialog when `valid` (which fills `launch`) holds; the dialog's callbacks act
    on a copy of the launch through the kind's parts. The dialog, or null when none opened. */
template <typename Launch>
LFODialog* launchCurveLfo (PianoRollEditor& roll, const std::function<bool()>& valid, const std::shared_ptr<Launch>& launch,
                           const CurveLfoKind<Launch>& kind)
{
    TransformLaunchSteps<LFODialog> steps;
    steps.check = [&roll, valid] {
        roll.helpOverlayOpen = false;
        return valid();
    };
    steps.collect = valid;
    steps.setUp = [&roll, launch, kind] (LFODialog& d) {
        const auto range = kind.range (*launch);
        d.setEndpoints (range.t0, range.v0, range.t1, range.v1);
        d.noteLengthBeats = range.beats;
        d.updateRateLabel (1.0);
        if (roll.hostBpm != nullptr && roll.hostBpm->load() > 0.0)
        {
            d.bpm = roll.hostBpm->load();
            d.updateRateLabel (1.0);
        }
        d.setBaseCurve (range.base);
        juce::Component::SafePointer<PianoRollEditor> safe (&roll);
        const Launch held = *launch;
        // A closed dialog lives on until its callback has returned, and a change still
        // reaching it then (a value field losing the keyboard) regenerates: only the open
        // dialog previews, so nothing lands after Apply or Cancel.
        d.onPreview = [safe, held, kind, self = &d] (std::vector<PitchPoint> generated) {
            if (safe != nullptr && safe->lfoDialog.get() == self)
                kind.preview (*safe, held, generated);
        };
        // Apply and Cancel close the dialog, and with it these callbacks: they act on a copy.
        d.onApply = [safe, held, kind] {
            if (safe != nullptr)
                kind.apply (*safe, Launch (held));
        };
        d.onCancel = [safe, held, kind] {
            if (safe != nullptr)
                kind.cancel (*safe, Launch (held));
        };
        // Another LFO transform's preview is not drawn over this one.
        roll.lfoNoteId = -1;
        roll.lfoPreviewPoints.clear();
        roll.notePaint.pitchLfoDialogOpen = false;
        roll.notePaint.pitchLfoNoteId = -1;
    };
    auto* dialog = launchTransformDialog (roll, TransformKind::lfo, roll.lfoDialog, steps);
    if (dialog != nullptr)
        onReplace (roll, TransformKind::lfo) = [safe = juce::Component::SafePointer<PianoRollEditor> (&roll), held = *launch, kind] {
            if (safe != nullptr)
                kind.commitPreview (*safe, held);
        };
    return dialog;
}
} // namespace vt::transforms
