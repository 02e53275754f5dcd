// Simplify on the pitch curves of the selected notes: the dialog previews straight into the
// store from the saved curves at every change, Apply keeps the preview, Cancel restores and
// takes the launch's undo step back (SimplifyLaunch.h).
#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/transforms/PointReduction.h"
#include "pianoroll/transforms/SimplifyLaunch.h"
#include "pianoroll/transforms/TransformProtocol.h"
#include "pianoroll/view/DialogRoom.h"

#include <algorithm>

namespace
{
void previewSimplifiedNotes (PianoRollEditor& roll, int count)
{
    const auto& dialog = *roll.simplifyDialog;
    for (const auto& [id, curve] : roll.simplifyPitchOriginals)
    {
        const auto it = std::find_if (roll.notes.begin(), roll.notes.end(), [id = id] (const NoteData& n) { return n.id == id; });
        if (it == roll.notes.end())
            continue;
        auto copy = *it;
        copy.PP = curve;
        auto result = reduceNotePitchPoints (copy, std::min (count, (int) curve.size()));
        applySimplifyOptions (result, dialog.removeBeziers, dialog.roundToSemitone);
        roll.sketchStore->setPitchCurveFollowingAnchors (id, result, curve, roll.simplifyPitchLfoOriginals[id]);
    }
    roll.syncFromStore();
    roll.repaint();
}

/** Closes the dialog; it may be the caller, so nothing of it is used afterwards. */
void closeSimplifyDialog (PianoRollEditor& roll)
{
    roll.simplifyPitchOriginals.clear();
    roll.simplifyPitchLfoOriginals.clear();
    vt::transforms::closeTransformDialog (roll, roll.simplifyDialog);
}
} // namespace

void PianoRollEditor::showSimplifyNotesDialog()
{
    vt::transforms::cancelOpenSimplify (*this);
    size_t largest = 0, total = 0;
    int withPoints = 0;
    for (const auto& n : notes)
        if (selectedNoteIds.count (n.id) > 0 && ! n.PP.empty())
        {
            largest = std::max (largest, n.PP.size());
            total += n.PP.size();
            ++withPoints;
        }
    if (largest <= 2)
        return;

    vt::transforms::pushSimplifyLaunchStep (*this);
    simplifyPitchOriginals.clear();
    simplifyPitchLfoOriginals.clear();
    for (const auto& n : notes)
        if (selectedNoteIds.count (n.id) > 0 && ! n.PP.empty())
        {
            simplifyPitchOriginals[n.id] = n.PP;
            simplifyPitchLfoOriginals[n.id] = n.LFO;
        }

    if (simplifyDialog != nullptr)
        vt::roll::takeOffRoll (*simplifyDialog); // one without a cancel goes as it is
    simplifyDialog = createSimplifyDialog (vt::transforms::transformLook (*this));
    auto& dialog = *simplifyDialog;
    const int count = (int) largest;
    dialog.maxPoints = std::max (2, std::min (count, 64));
    dialog.noteCount = withPoints;
    dialog.totalPoints = (int) total;
    dialog.onPreview = [this] (int points) { previewSimplifiedNotes (*this, points); };
    dialog.onApply = [this] {
        auto& roll = *this;
        closeSimplifyDialog (roll);
        roll.repaint();
    };
    dialog.onCancel = [this] {
        auto& roll = *this;
        const auto originals = std::move (roll.simplifyPitchOriginals);
        auto lfos = std::move (roll.simplifyPitchLfoOriginals);
        for (const auto& [id, curve] : originals)
            roll.sketchStore->setPitchCurveFollowingAnchors (id, curve, curve, lfos[id]);
        vt::transforms::dropSimplifyLaunchStep (roll);
        closeSimplifyDialog (roll);
        roll.syncFromStore();
        roll.repaint();
    };
    const auto rule = [] (int W, int H) { return juce::Point<int> ((W - 340) / 2, (H - 196) / 2); };
    // Sized at its place already: it shows where it stands, never first at the roll's corner.
    dialog.setBounds (juce::Rectangle<int> (340, 196) + rule (getWidth(), getHeight()));
    vt::roll::showInRoom (*this, dialog, rule);
    dialog.points = std::min (dialog.maxPoints, std::max (2, count / 2));
    vt::roll::drawOpeningFrame (dialog); // before the preview below moves the notes
    previewSimplifiedNotes (*this, dialog.points);
}
