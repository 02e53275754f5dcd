#include "pianoroll/transforms/PreviewSettle.h"

#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/transforms/TransformProtocol.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace vt::transforms
{
OwnTransformSteps::OwnTransformSteps (PianoRollEditor& r) : roll (&r) { ++r.ownTransformSteps; }

OwnTransformSteps::~OwnTransformSteps()
{
    if (roll != nullptr)
        --roll->ownTransformSteps;
}

std::function<void()> asOwnStep (PianoRollEditor& roll, std::function<void()> step)
{
    if (step == nullptr)
        return step;
    return [safe = juce::Component::SafePointer<PianoRollEditor> (&roll), step = std::move (step)] {
        if (safe == nullptr)
            return; // the roll has gone, and its sketch with it
        const OwnTransformSteps own (*safe);
        step();
    };
}

namespace
{
using K = TransformKind;

/** The undo step a kind took at its launch (0: none), which its Apply keeps. */
std::uint64_t launchStep (const PianoRollEditor& roll, TransformKind kind)
{
    switch (kind)
    {
        case K::arp: return roll.arpUndoToken;
        case K::unison: return roll.unisonUndoToken;
        case K::chop: return roll.chopUndoToken;
        case K::simplify: return roll.simplifyUndoToken;
        case K::lfo: return roll.pitchLfoDragToken;
        default: return 0;
    }
}

/** Runs a dialog's Apply or Cancel (a copy: it closes the dialog that holds it); a step it
    leaves that changes nothing goes. */
void settleOne (PianoRollEditor& roll, TransformKind kind, std::function<void()> step, Settle how)
{
    auto& store = *roll.sketchStore;
    const auto before = store.getUndoToken();
    const auto launch = launchStep (roll, kind);
    step();
    if (kind != K::simplify)
        onReplace (roll, kind) = {}; // nothing of it is pending any more
    const auto now = store.getUndoToken();
    if ((how == Settle::apply && now != before) || (launch != 0 && now == launch))
        store.dropUndoSnapshotIfUnchanged (now);
}

/** Settles every previewing dialog but the kept kind's. */
bool settleAll (PianoRollEditor& roll, Settle how, std::optional<TransformKind> keep)
{
    const OwnTransformSteps own (roll);
    // The dialogs that preview, in Escape's order; Join and Tune write nothing before Apply.
    bool any = false;
    for (const auto kind : { K::lfo, K::ramp, K::strum, K::chop, K::unison, K::arp })
    {
        if (kind == keep)
            continue;
        const auto& row = transformRow (kind);
        auto* d = row.openDialog != nullptr ? row.openDialog (roll) : nullptr;
        if (d == nullptr)
            continue;
        if (auto step = how == Settle::apply ? d->onApply : d->onCancel)
        {
            settleOne (roll, kind, std::move (step), how);
            any = true;
        }
    }
    if (roll.simplifyDialog != nullptr && keep != K::simplify)
        if (auto step = how == Settle::apply ? roll.simplifyDialog->onApply : roll.simplifyDialog->onCancel)
        {
            settleOne (roll, K::simplify, std::move (step), how);
            any = true;
        }
    return any;
}

/** A drag of the pitch LFO's own note's curve, which its dialog follows. */
bool pitchLfoOwnDrag (const PianoRollEditor& roll)
{
    const int id = roll.lfoNoteId;
    if (roll.lfoDialog == nullptr || id < 0)
        return false;
    return (roll.draggingPitchPoint && roll.activeNoteId == id) || (roll.segmentDrag && roll.segmentNoteId == id)
           || (roll.draggingBezierHandle && roll.handleDragNoteId == id) || (roll.bendingSegment && roll.bendNoteId == id);
}

/** Applies the previewing dialogs but the kept kind's, the selection staying as the roll
    showed it: the musician goes on editing what they see. */
bool applyKeepingSelection (PianoRollEditor& roll, std::optional<TransformKind> keep)
{
    const auto selected = roll.selectedNoteIds;
    const auto points = roll.selectedPoints;
    const int active = roll.activeNoteId;
    const bool any = settleAll (roll, Settle::apply, keep);
    if (any)
    {
        roll.selectedNoteIds = selected;
        roll.selectedPoints = points;
        roll.activeNoteId = active;
    }
    return any;
}
} // namespace

bool settlePreviews (PianoRollEditor& roll, Settle how)
{
    return how == Settle::cancel ? settleAll (roll, how, std::nullopt) : applyKeepingSelection (roll, std::nullopt);
}

bool applyOtherPreviews (PianoRollEditor& roll, TransformKind kind) { return applyKeepingSelection (roll, kind); }

bool guardHistoryStep (PianoRollEditor& roll, SketchStore::HistoryStep step)
{
    if (roll.ownTransformSteps > 0)
        return true;
    if (step != SketchStore::HistoryStep::push)
    {
        settlePreviews (roll, Settle::cancel);
        return true;
    }
    if (! pitchLfoOwnDrag (roll))
    {
        settlePreviews (roll, Settle::apply);
        return true;
    }
    // The pitch LFO's own drag: the other dialogs are applied, this one stays open and has
    // one step for its drags.
    applyKeepingSelection (roll, K::lfo);
    const auto token = roll.pitchLfoDragToken;
    if (token != 0 && roll.sketchStore->getUndoToken() == token)
        return false; // its step is taken
    if (auto take = roll.pitchLfoDragStep)
    {
        const OwnTransformSteps own (roll);
        take();
        return false;
    }
    return true;
}
} // namespace vt::transforms
