#pragma once
#include "model/SketchStore.h"
#include "pianoroll/transforms/TransformProtocol.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PianoRollEditor;

/* An edit made while a dialog previews
   -------------------------------------
   A previewing dialog (Strum, Chop, Arpeggiate, Unison, Ramp, the LFO kinds, Simplify) holds its
   preview in the sketch without an undo step. Every other edit of the sketch goes through the
   store's history, so the roll guards it there (`guardHistoryStep`, installed by the roll on its
   store) rather than in each gesture:
   - a new undo step (a drag's first change, a key, a quick action of any kind, a stamp, paste,
     cut, an import) first applies every previewing dialog as one undo step of its own: the
     musician edits what the roll shows, so the preview they edit on stays, and the edit takes
     its own step after it;
   - Undo and Redo first cancel every previewing dialog (the notes back as before its launch, no
     step of it left), then step;
   - the steps the transforms take themselves (launch, Apply, Cancel, a relaunch) run inside
     `OwnTransformSteps` and pass untouched;
   - the pitch LFO's drags of its own note's curve stay part of its dialog: they take one undo
     step for it, holding the note as before the launch, and the dialog stays open.
   So does the launch of another kind's dialog: the one previewing is applied first, and only
   one dialog previews at a time. While it does:
   - the store holds the sketch as it was before the launch as the one to save
     (SketchStore::holdSettledSketch), released once the dialog has closed;
   - a borrowed sketch is not mirrored to its lender: what the dialog leaves is, once;
   - a state the host restores closes it without writing anything (`dropPreviews`);
   - Undo is there to press, and cancels it (with no history, that is all it does);
   - the roll closing cancels it. */

namespace vt::transforms
{
/** Marks the transforms' own steps while it lives (see above). */
class OwnTransformSteps
{
public:
    explicit OwnTransformSteps (PianoRollEditor&);
    ~OwnTransformSteps();
    OwnTransformSteps (const OwnTransformSteps&) = delete;
    OwnTransformSteps& operator= (const OwnTransformSteps&) = delete;

private:
    juce::Component::SafePointer<PianoRollEditor> roll;
};

/** The callback run as one of the transform's own steps (null stays null); nothing once the
    roll has gone. */
std::function<void()> asOwnStep (PianoRollEditor&, std::function<void()>);

enum class Settle
{
    apply,
    cancel
};

/** Closes every dialog that previews into the sketch, applied (one undo step of its own, none
    when it changes nothing) or cancelled. True when one was open. */
bool settlePreviews (PianoRollEditor&, Settle);

/** A quick action of the kind is about to read the notes: every other previewing dialog is
    applied first, as settlePreviews does (TransformProtocol's `cancelForQuickApply`). */
bool applyOtherPreviews (PianoRollEditor&, TransformKind);

/** A dialog that previews into the sketch is open. */
bool anyPreview (const PianoRollEditor&);

/** Closes every dialog that previews into the sketch, leaving the sketch exactly as it is now
    (a state the host has just restored) and the held settled sketch released. True when one
    was open. */
bool dropPreviews (PianoRollEditor&);

/** A dialog that previews is about to take its originals: with none open yet, the store
    holds the sketch as it is as the one to save. */
void previewLaunching (PianoRollEditor&);

/** A dialog has closed: with no previewing dialog left, the store saves the sketch as it is
    again, and the roll's timer runs to mirror it to a lender. */
void previewClosed (PianoRollEditor&);

/** The roll's history guard (see SketchStore::setHistoryGuard). */
bool guardHistoryStep (PianoRollEditor&, SketchStore::HistoryStep);
} // namespace vt::transforms
