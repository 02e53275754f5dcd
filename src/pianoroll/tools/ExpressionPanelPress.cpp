#include "pianoroll/PianoRollEditor.h"

#include <algorithm>
#include <cmath>

// Right presses in the expanded expression panel's value area while it shows a curve of the
// active note (pressure, slide or pan): on an LFO of that curve its menu opens; between two
// points the segment's menu offers an LFO there. A right press on a point is the point's
// menu and stays with the point gestures.

namespace
{
using Roll = PianoRollEditor;

ExprLfoTarget targetOfMode (int mode) noexcept
{
    return mode == 1 ? ExprLfoTarget::pressure : (mode == 2 ? ExprLfoTarget::slide : ExprLfoTarget::pan);
}

const std::vector<PitchPoint>& curveOfMode (const NoteData& n, int mode) noexcept
{
    return mode == 1 ? n.PressP : (mode == 2 ? n.SlideP : n.PanP);
}

/** The y of a 0..1 value in the value area (the lowest tenth of the area is 0). */
float valueToY (juce::Rectangle<float> area, double v)
{
    return area.getBottom() - static_cast<float> (std::clamp ((v + 0.1) / 1.1, 0.0, 1.0)) * area.getHeight();
}

void showAddLfoMenu (Roll& roll, int noteId, int first, int last, juce::Point<float> at)
{
    juce::PopupMenu menu;
    menu.addItem (1, "Add LFO...");
    juce::Component::SafePointer<Roll> safe (&roll);
    roll.getEnvironment().showMenu (roll, menu, at, [safe, noteId, first, last] (int id) {
        if (safe != nullptr && id == 1 && safe->transformLauncher)
            safe->transformLauncher ("showExpressionLfoDialog", noteId, first, last);
    });
}
} // namespace

bool PianoRollEditor::pressExpressionPanel (const PointerEvent& e)
{
    const auto area = getVelocityLaneBounds();
    if (! exprPanelExpanded || ! e.isRight() || exprLaneMode < 1 || exprLaneMode > 3 || ! (area.getHeight() > 0.0f)
        || ! area.contains (e.position))
        return false;
    const auto* n = findRollNote (activeNoteId);
    if (n == nullptr)
        return true;
    const float x0 = beatToX (n->start), x1 = beatToX (n->start + n->len);
    const auto& curve = curveOfMode (*n, exprLaneMode);
    for (const auto& p : curve)
        if (juce::Point<float> (x0 + (x1 - x0) * static_cast<float> (p.t), valueToY (area, p.value)).getDistanceFrom (e.position) < 10.0f)
            return false;
    if (! (x1 - x0 > 1.0f) || e.position.x < x0 || e.position.x > x1)
        return true;

    const double t = std::clamp (static_cast<double> ((e.position.x - x0) / (x1 - x0)), 0.0, 1.0);
    const auto type = targetOfMode (exprLaneMode);
    for (size_t i = 0; i < n->ExprLFO.size(); ++i)
        if (const auto& s = n->ExprLFO[i]; s.type == type && s.t0 <= t && t <= s.t1)
        {
            showExprLfoMenu (n->id, static_cast<int> (i), e.position);
            return true;
        }
    for (size_t i = 0; i + 1 < curve.size(); ++i)
        if (curve[i].t <= t && t <= curve[i + 1].t)
        {
            showAddLfoMenu (*this, n->id, static_cast<int> (i), static_cast<int> (i) + 1, e.position);
            return true;
        }
    return true;
}
