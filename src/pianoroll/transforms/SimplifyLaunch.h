#pragma once

class PianoRollEditor;

// What the four Simplify launches share about their undo step: one pushed at launch, which
// Apply keeps and Cancel takes back, and a launch while a Simplify dialog is open cancels that
// one first, so the new one starts from the curves as they were.

namespace vt::transforms
{
/** Cancels an open Simplify dialog through its own cancel; nothing when none is open. */
void cancelOpenSimplify (PianoRollEditor&);
/** Applies another kind's previewing dialog (the roll's notes are synced again), then pushes
    the launch's undo step and remembers it. */
void pushSimplifyLaunchStep (PianoRollEditor&);
/** Cancel's end: the launch's step goes while it is the newest (the curves are back as they
    were); under an edit made meanwhile it stays. */
void dropSimplifyLaunchStep (PianoRollEditor&);
} // namespace vt::transforms
