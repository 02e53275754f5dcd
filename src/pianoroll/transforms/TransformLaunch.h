#pragma once
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/transforms/PreviewSettle.h"
#include "pianoroll/transforms/TransformProtocol.h"

#include <functional>
#include <memory>
#include <utility>

namespace vt::transforms
{
/** A kind's own parts of a launch (see TransformProtocol.h). */
template <typename Dialog>
struct TransformLaunchSteps
{
    /** Something to work on? False: nothing happens, an open dialog stays. Null: yes. */
    std::function<bool()> check;
    /** Takes the originals (and the launch snapshot where the kind pushes one). False: no
        dialog. Runs after an open dialog of the row has gone. */
    std::function<bool()> collect;
    /** Hands the new dialog its inputs and wires its callbacks. */
    std::function<void (Dialog&)> setUp;
    /** Builds the dialog; null: `Dialog (transformLook (roll))`. */
    std::function<std::unique_ptr<Dialog> (const GeneratorLook&)> make;
};

/** A dialog's callback that acts only while the dialog is its kind's open one: a closed
    dialog, settled by an edit meanwhile, can take nothing back. */
template <typename Dialog>
std::function<void()> whileOpen (std::unique_ptr<Dialog>& slot, const Dialog* self, std::function<void()> step)
{
    if (step == nullptr)
        return step;
    return [&slot, self, step = std::move (step)] {
        if (slot.get() == self)
            step();
    };
}

/** The one launcher: check, close the help overlay where the row says, settle and close an
    open dialog of the same row (its `onReplace` where the kind set one, else its cancel, so
    the new launch starts from the notes as they were), collect, build, set up, show at the
    row's place. Returns the new dialog, or null when nothing opened. */
template <typename Dialog>
Dialog* launchTransformDialog (PianoRollEditor& roll, TransformKind kind, std::unique_ptr<Dialog>& slot,
                               const TransformLaunchSteps<Dialog>& steps)
{
    const auto& row = transformRow (kind);
    if (steps.check && ! steps.check())
        return nullptr;
    // Another kind's previewing dialog is applied first, as its own undo step: one dialog
    // previews at a time, and the new one starts from what the roll shows.
    applyOtherPreviews (roll, kind);
    // The launch, and later the dialog's Apply, Bake and Cancel, take the transform's own
    // steps: the store's history guard leaves them alone (PreviewSettle.h).
    const OwnTransformSteps own (roll);
    if (row.closesHelpOverlay)
        roll.helpOverlayOpen = false;
    if (slot != nullptr)
    {
        if (auto settle = std::exchange (onReplace (roll, kind), {}))
            settle();
        else if (auto cancel = slot->onCancel) // copied: the cancel closes the dialog that holds it
            cancel();
        closeTransformDialog (roll, slot);
    }
    onReplace (roll, kind) = {};
    if (row.previewSteps != nullptr)
        previewLaunching (roll);
    if (steps.collect && ! steps.collect())
    {
        previewClosed (roll);
        return nullptr;
    }
    const auto look = transformLook (roll);
    slot = steps.make ? steps.make (look) : std::make_unique<Dialog> (look);
    auto* dialog = slot.get();
    if (steps.setUp)
        steps.setUp (*dialog);
    const auto makeOwn = [&roll, &slot, dialog] (std::function<void()>& step) {
        step = asOwnStep (roll, whileOpen (slot, dialog, std::move (step)));
    };
    if constexpr (requires { dialog->onApply = std::function<void()> {}; })
        makeOwn (dialog->onApply);
    if constexpr (requires { dialog->onBake = std::function<void()> {}; })
        makeOwn (dialog->onBake);
    if constexpr (requires { dialog->onCancel = std::function<void()> {}; })
        makeOwn (dialog->onCancel);
    showTransformDialog (roll, kind, *dialog);
    return dialog;
}
} // namespace vt::transforms
