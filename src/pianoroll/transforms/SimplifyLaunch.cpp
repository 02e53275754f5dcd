#include "pianoroll/transforms/SimplifyLaunch.h"

#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/transforms/PreviewSettle.h"

namespace vt::transforms
{
void cancelOpenSimplify (PianoRollEditor& roll)
{
    if (roll.simplifyDialog == nullptr)
        return;
    // Copied: the cancel closes the dialog that holds it.
    if (const auto cancel = roll.simplifyDialog->onCancel)
        cancel();
}

void pushSimplifyLaunchStep (PianoRollEditor& roll)
{
    // Another kind's previewing dialog is applied first, as a launch of any kind does.
    applyOtherPreviews (roll, TransformKind::simplify);
    previewLaunching (roll);
    const OwnTransformSteps own (roll); // the launch's own step
    roll.sketchStore->pushUndoSnapshot();
    roll.simplifyUndoToken = roll.sketchStore->getUndoToken();
}

void dropSimplifyLaunchStep (PianoRollEditor& roll) { roll.sketchStore->dropUndoSnapshot (roll.simplifyUndoToken); }
} // namespace vt::transforms
