// Chop: the dialog writes its settings onto the notes as a chop that playback cuts into
// pieces; Save keeps it, Bake turns it into real notes (the launch's undo step covers both),
// Cancel puts the notes' own chop back and takes the launch's step back. The quick chop cuts
// the selection into real notes with the last saved settings.
#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/commands/NoteMenu.h"
#include "pianoroll/transforms/TransformLaunch.h"

#include <algorithm>
#include <tuple>

namespace
{
NoteChop chopOf (const ChopDialog& d, double rangeStart, double rangeEnd)
{
    NoteChop c;
    c.mode = d.mode;
    c.slices = (int) d.slicesSlider.getValue();
    c.gap = d.gapSlider.getValue() / 100.0;
    c.curve = d.followCurve;
    c.CSP = d.speedCanvas.points;
    c.CVP = d.velocityCanvas.points;
    c.CGP = d.gapCanvas.points;
    c.CSlice = d.getRhythmSliceTimes();
    if (d.mode == 1)
    {
        c.CRG = d.getWarpedRhythmGates();
        c.rlen = d.rhythmLength();
        c.rrate = d.rate;
    }
    c.rs = rangeStart;
    c.re = rangeEnd;
    return c;
}

vt::roll::ChopSettings settingsOf (const ChopDialog& d)
{
    return { (int) d.slicesSlider.getValue(), d.gapSlider.getValue() / 100.0, d.speedCanvas.points, d.velocityCanvas.points,
             d.gapCanvas.points };
}

/** A chop made earlier shows in the dialog, rhythm gates included, until the user changes it. */
void preload (ChopDialog& d, const NoteChop& c)
{
    d.slicesSlider.setValue (c.slices, juce::dontSendNotification);
    d.slicesValueLabel.setText (juce::String ((int) d.slicesSlider.getValue()), juce::dontSendNotification);
    d.gapSlider.setValue (c.gap * 100.0, juce::dontSendNotification);
    d.gapValueLabel.setText (juce::String ((int) (c.gap * 100.0)) + "%", juce::dontSendNotification);
    d.followCurve = c.curve;
    for (auto [canvas, points] : { std::pair { &d.speedCanvas, &c.CSP }, std::pair { &d.velocityCanvas, &c.CVP },
                                   std::pair { &d.gapCanvas, &c.CGP } })
        if (! points->empty())
            canvas->setPoints (*points);
    d.mode = c.mode >= 1 ? 1 : 0;
    if (d.mode == 1)
        d.keepRhythm ({ c.CRG.begin(), c.CRG.end() }, c.rlen);
    d.updateModeControls();
    d.rate = c.rrate;
    d.rateSlider.setValue (c.rrate, juce::dontSendNotification);
    d.rateValueLabel.setText (juce::String (c.rrate, 1) + "x", juce::dontSendNotification);
}

/** The selected notes as the store has them now, each changed by `fn`, written in one change. */
template <typename Fn>
void rewriteOriginals (PianoRollEditor& roll, Fn fn)
{
    std::vector<NoteData> changed;
    for (const auto& o : roll.chopOriginals)
        if (auto now = roll.sketchStore->findNote (o.id))
        {
            fn (*now, o);
            changed.push_back (std::move (*now));
        }
    if (! changed.empty())
        roll.sketchStore->replaceNotesById (changed);
}

/** Hides the dialog now; it is deleted once the running callback has returned. */
void closeChop (PianoRollEditor& roll)
{
    roll.chopOriginals.clear(); // the transform has ended: a late preview of the dialog writes nothing
    vt::transforms::closeTransformDialog (roll, roll.chopDialog);
    roll.syncFromStore();
    roll.repaint();
}
} // namespace

void PianoRollEditor::showRhythmDialog (double rangeStart, double rangeEnd)
{
    using namespace vt::transforms;
    TransformLaunchSteps<ChopDialog> steps;
    steps.check = [this] { return ! selectedNoteIds.empty(); };
    steps.collect = [this, rangeStart, rangeEnd] {
        syncFromStore();
        std::tie (chopStart, chopEnd) = vt::roll::chopRangeFor (rangeStart, rangeEnd, selectedNoteIds, selectedPoints, notes);
        chopOriginals.clear();
        for (const auto& n : notes)
            if (selectedNoteIds.count (n.id) > 0)
                chopOriginals.push_back (n);
        if (chopOriginals.empty())
            return false;
        sketchStore->pushUndoSnapshot();
        chopUndoToken = sketchStore->getUndoToken();
        return true;
    };
    steps.setUp = [this] (ChopDialog& dialog) {
        if (chopOriginals.size() == 1 && chopOriginals.front().chopOn)
        {
            const auto& c = chopOriginals.front().Chop;
            preload (dialog, c);
            if (chopStart == 0.0 && chopEnd == 1.0)
            {
                chopStart = c.rs;
                chopEnd = c.re;
            }
        }
        dialog.onPreview = [this] (std::vector<double>) { applyChopToOriginals(); };
        dialog.onApply = [this] { saveChop (false); };
        dialog.onBake = [this] { saveChop (true); };
        dialog.onCancel = [this] { cancelChop(); };
    };
    if (launchTransformDialog (*this, TransformKind::chop, chopDialog, steps) != nullptr)
        applyChopToOriginals();
}

void PianoRollEditor::applyChopToOriginals()
{
    if (chopDialog == nullptr)
        return;
    const auto chop = chopOf (*chopDialog, chopStart, chopEnd);
    rewriteOriginals (*this, [&chop] (NoteData& n, const NoteData&) {
        n.chopOn = true;
        n.Chop = chop;
    });
    syncFromStore();
    repaint();
}

void PianoRollEditor::saveChop (bool bake)
{
    if (chopDialog == nullptr)
        return;
    lastChop = settingsOf (*chopDialog);
    hasSavedChop = true;
    if (bake)
    {
        std::set<int> pieces;
        for (const auto& o : chopOriginals)
            for (const int id : sketchStore->bakeChop (o.id))
                pieces.insert (id);
        syncFromStore();
        for (const int id : pieces)
            if (const auto* n = findRollNote (id); n != nullptr && n->PP.size() > 12)
                sketchStore->setPitchCurve (id, vt::roll::thinBakedCurve (n->PP));
        selectedNoteIds = pieces;
        selectedPoints.clear();
        if (! pieces.empty())
            activeNoteId = *pieces.begin();
    }
    closeChop (*this);
}

void PianoRollEditor::cancelChop()
{
    rewriteOriginals (*this, [] (NoteData& n, const NoteData& original) {
        n.chopOn = original.chopOn;
        n.Chop = original.chopOn ? original.Chop : NoteChop {};
    });
    // Nothing of the chop is left: no step for it, unless an edit meanwhile stands on it.
    sketchStore->dropUndoSnapshot (chopUndoToken);
    closeChop (*this);
}

void PianoRollEditor::quickChop()
{
    if (selectedNoteIds.empty())
        return;
    if (! hasSavedChop)
    {
        showRhythmDialog (-1.0, -1.0);
        return;
    }
    if (vt::roll::quickChopBoundaries (lastChop).size() < 2)
        return; // the speed curve leaves no time to cut: nothing changes
    vt::transforms::cancelForQuickApply (*this, vt::transforms::TransformKind::chop);
    syncFromStore();
    const auto [c, b] = vt::roll::chopRangeFor (-1.0, -1.0, selectedNoteIds, selectedPoints, notes);
    std::set<int> chopped;
    std::vector<NoteData> pieces;
    for (const auto& n : notes)
        if (selectedNoteIds.count (n.id) > 0)
        {
            chopped.insert (n.id);
            for (auto& p : vt::roll::quickChopPieces (n, lastChop, c, b))
                pieces.push_back (std::move (p));
        }
    if (chopped.empty())
        return;
    sketchStore->pushUndoSnapshot();
    const auto ids = sketchStore->addNotes (chopped, pieces);
    selectedNoteIds = ids;
    selectedPoints.clear();
    activeNoteId = ids.empty() ? -1 : *ids.begin();
    syncFromStore();
    repaint();
}
