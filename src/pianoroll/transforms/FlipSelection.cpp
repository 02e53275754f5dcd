#include "pianoroll/transforms/FlipSelection.h"

#include "core/model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"

#include <algorithm>

namespace vt::roll
{
namespace
{
void reverseCurve (std::vector<PitchPoint>& curve)
{
    for (auto& p : curve)
    {
        const double inX = p.hix, inY = p.hiy;
        p.t = 1.0 - p.t;
        p.hix = -p.hox;
        p.hiy = p.hoy;
        p.hox = -inX;
        p.hoy = inY;
    }
    std::stable_sort (curve.begin(), curve.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
}
} // namespace

void flipNotesHorizontally (std::vector<NoteData>& notes)
{
    if (notes.empty())
        return;
    double minStart = 1.0e9, maxEnd = -1.0e9;
    for (const auto& n : notes)
    {
        minStart = std::min (minStart, n.start);
        maxEnd = std::max (maxEnd, n.start + n.len);
    }
    for (auto& n : notes)
    {
        n.start = std::max (0.0, minStart + maxEnd - n.start - n.len);
        for (auto* curve : { &n.PP, &n.PressP, &n.SlideP, &n.PanP })
            reverseCurve (*curve);
    }
}

void flipNotesVertically (std::vector<NoteData>& notes)
{
    if (notes.empty())
        return;
    int low = 127, high = 0;
    for (const auto& n : notes)
    {
        low = std::min (low, n.nn);
        high = std::max (high, n.nn);
    }
    for (auto& n : notes)
    {
        n.nn = std::clamp (low + high - n.nn, 0, 127);
        for (auto& p : n.PP)
        {
            p.value = -p.value;
            p.hiy = -p.hiy;
            p.hoy = -p.hoy;
        }
    }
}
} // namespace vt::roll

namespace
{
/** Copies the selected notes out of the store, transforms them, and writes them back as one
    undo step; nothing selected (or nothing found) changes nothing. */
template <typename Transform>
void flipSelection (PianoRollEditor& roll, Transform transform)
{
    if (roll.selectedNoteIds.empty())
        return;
    std::vector<NoteData> chosen;
    for (const auto& n : roll.sketchStore->getNotes())
        if (roll.selectedNoteIds.count (n.id) > 0)
            chosen.push_back (n);
    if (chosen.empty())
        return;
    transform (chosen);
    roll.sketchStore->pushUndoSnapshot();
    for (const auto& n : chosen)
        roll.sketchStore->replaceNote (n.id, n);
    roll.syncFromStore();
    roll.repaint();
}
} // namespace

void PianoRollEditor::flipSelectedHorizontally() { flipSelection (*this, vt::roll::flipNotesHorizontally); }
void PianoRollEditor::flipSelectedVertically() { flipSelection (*this, vt::roll::flipNotesVertically); }
