#include "pianoroll/transforms/PreviewSettle.h"

#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/transforms/TransformProtocol.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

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

/** The kinds whose dialogs preview into the sketch, in Escape's order (a kind Escape leaves
    alone last); Join and Tune write nothing before Apply. */
const std::vector<const TransformRow*>& previewRows()
{
    static const auto rows = [] {
        std::vector<const TransformRow*> out;
        for (const auto& row : transformRows())
            if (row.previewSteps != nullptr)
                out.push_back (&row);
        const auto order = [] (const TransformRow* r) { return r->escapeOrder < 0 ? 1000 : r->escapeOrder; };
        std::stable_sort (out.begin(), out.end(), [order] (const auto* a, const auto* b) { return order (a) < order (b); });
        return out;
    }();
    return rows;
}

/** Runs a dialog's Apply or Cancel (a copy: it closes the dialog that holds it); a step it
    leaves that changes nothing goes. */
void settleOne (PianoRollEditor& roll, const TransformRow& row, std::function<void()> step, Settle how)
{
    auto& store = *roll.sketchStore;
    const auto before = store.getUndoToken();
    const auto launch = row.launchStep != nullptr ? row.launchStep (roll) : 0;
    step();
    onReplace (roll, row.kind) = {}; // nothing of it is pending any more
    const auto now = store.getUndoToken();
    if ((how == Settle::apply && now != before) || (launch != 0 && now == launch))
        store.dropUndoSnapshotIfUnchanged (now);
}

/** Settles every previewing dialog but the kept kind's. */
bool settleAll (PianoRollEditor& roll, Settle how, std::optional<TransformKind> keep)
{
    const OwnTransformSteps own (roll);
    bool any = false;
    for (const auto* row : previewRows())
    {
        if (row->kind == keep)
            continue;
        const auto open = row->previewSteps (roll);
        if (auto step = how == Settle::apply ? open.apply : open.cancel)
        {
            settleOne (roll, *row, std::move (step), how);
            any = true;
        }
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

bool anyPreview (const PianoRollEditor& roll)
{
    for (const auto* row : previewRows())
        if (row->previewSteps (roll).isOpen())
            return true;
    return false;
}

bool dropPreviews (PianoRollEditor& roll)
{
    if (! anyPreview (roll))
        return false;
    // Each dialog's own Cancel ends it (its originals, its launch step, what it shows), and
    // the sketch as it is now comes back over what that cancel wrote, in the same call.
    auto& store = *roll.sketchStore;
    const auto loaded = store.captureSketch();
    settleAll (roll, Settle::cancel, std::nullopt);
    store.restoreSketch (loaded);
    store.releaseSettledSketch();
    roll.syncFromStore();
    roll.repaint();
    return true;
}

void previewLaunching (PianoRollEditor& roll)
{
    if (! anyPreview (roll))
        roll.sketchStore->holdSettledSketch();
}

void previewClosed (PianoRollEditor& roll)
{
    if (anyPreview (roll) || ! roll.sketchStore->holdsSettledSketch())
        return;
    roll.sketchStore->releaseSettledSketch();
    // The settled sketch is mirrored to a lender at the next tick (serveLinkMirroring).
    roll.wakeTimer();
}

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
