/*
 * Paints velocities as bars and turns presses and drags into velocity edits. pressVelocityLane
 * opens a gesture and dragVelocityLane continues it; both go through setNoteVelocity, which writes
 * to the sketch store and then brings the roll's own notes in line with it. paintVelocityLane
 * reads the roll's notes, so an edit shows only once they have been updated. velocityUndoPushed,
 * cleared at each press, ties the edits of one gesture to a single undo snapshot.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/CurveEvaluation.h"
#include "model/SketchStore.h"
#include "services/Fonts.h"
#include "pianoroll/panels/expression/ExpressionPanel.h"
#include "pianoroll/panels/expression/PanelColours.h"

#include <cmath>
#include <unordered_set>
#include <algorithm>

// The velocity lane: one bar per note start (strike or release velocity), set by clicking and
// by sweeping across the notes. One undo step covers a whole sweep.

namespace vt::roll::expr
{
namespace
{
using Roll = PianoRollEditor;

// One bar ready to draw, either for a whole note or for one slice of a chopped note; x is in the
// roll's pixels.
struct Bar
{
    float x = 0.0f;
    int value = 1;
    bool selected = false, chopped = false, dragged = false;
};

void drawBar (Roll& r, juce::Graphics& g, const PanelColours& c, juce::Rectangle<float> v, const Bar& b)
{
    // The 5 px margin keeps a dot whose centre is just outside the view from vanishing while part
    // of it still shows.
    if (b.x < static_cast<float> (r.keyboardWidth) - 5.0f || b.x > static_cast<float> (r.getWidth()) + 5.0f)
        return;
    // Value 1 sits on the bottom edge and 127 on the top; 64 gives 63/126, exactly half the
    // height.
    const float y = v.getBottom() - v.getHeight() * static_cast<float> (b.value - 1) / 126.0f;
    auto col = b.selected ? juce::Colour (0xff38bdf8) : c.border;
    if (b.chopped)
        col = col.withAlpha (b.selected ? 217.0f / 255.0f : 178.0f / 255.0f);
    // The stem's alpha is multiplied, not replaced, so a chopped note's stem is fainter still:
    // about 0.7 × 0.7 = 0.49 when it isn't selected.
    g.setColour (col.withMultipliedAlpha (178.0f / 255.0f));
    g.fillRect (juce::Rectangle<float> (std::floor (b.x), y, 1.0f, v.getBottom() - y));
    const float radius = b.dragged ? 6.0f : (b.chopped ? 3.5f : 4.5f);
    g.setColour (col);
    g.fillEllipse (b.x - radius, y - radius, radius * 2.0f, radius * 2.0f);
    if (b.selected)
    {
        g.setColour (c.onSkin (0xcc111111, 0xccf1f5f9));
        g.drawEllipse (b.x - radius, y - radius, radius * 2.0f, radius * 2.0f, 1.0f);
    }
    if (b.selected || b.dragged)
    {
        g.setFont (getRegularFont (10.0f));
        g.setColour (c.onSkin (0xe6111111, 0xe6f1f5f9));
        g.drawText (juce::String (b.value), juce::Rectangle<float> (std::floor (b.x - 15.0f), std::floor (y - 16.0f), 30.0f, 12.0f),
                    juce::Justification::centred, false);
    }
}

// Needs k + 1 to be a valid index into CSlice, as both edges of slice k are read. The strike
// velocity is scaled by the CVP curve at the slice's middle: edges 0 and 0.5 read it at 0.25, and
// a factor of 0.5 turns velocity 100 into 50. A factor of 0 still gives 1. Slices share the note's
// release velocity.
int chopSliceVelocity (const NoteData& n, size_t k, bool release)
{
    if (release)
        return n.relVel;
    if (n.Chop.CVP.empty())
        return n.vel;
    const double mid = (n.Chop.CSlice[k] + n.Chop.CSlice[k + 1]) * 0.5;
    const double f = std::clamp (evaluateExpressionCurve (n.Chop.CVP, mid), 0.0, 1.0);
    return std::clamp (static_cast<int> (std::lround (n.vel * f)), 1, 127);
}

/** Sets one note's strike or release velocity; the first change of a gesture pushes its undo step. */
void setNoteVelocity (Roll& r, int id, int value)
{
    const auto* n = r.findRollNote (id);
    if (n == nullptr)
        return;
    const bool release = r.velocityLaneMode == 1;
    // Leaving before the snapshot means that a click which changes nothing adds no undo step.
    if ((release ? n->relVel : n->vel) == value)
        return;
    if (! r.velocityUndoPushed)
    {
        r.sketchStore->pushUndoSnapshot();
        r.velocityUndoPushed = true;
    }
    // Read after the snapshot, so that the comparison below measures the velocity edit alone.
    const auto before = r.sketchStore->getChangeCounter();
    if (release)
        r.sketchStore->setReleaseVelocity (id, value);
    else
        r.sketchStore->setVelocity (id, value);
    // A sweep over a large sketch must not copy every note per step: when this was the only
    // change, the roll's copy takes the same edit and stays in step with the store.
    if (r.lastSeenChangeCount == before && r.sketchStore->getChangeCounter() == before + 1)
    {
        r.editRollNotes ([id, value, release] (std::vector<NoteData>& notes) {
            // The same limits by kind as a velocity needs: release may be 0, strike starts at 1.
            for (auto& m : notes)
                if (m.id == id)
                {
                    (release ? m.relVel : m.vel) = std::clamp (value, release ? 0 : 1, 127);
                    break;
                }
        });
        // Marks the store's new state as seen, which also lets the next step of the sweep take
        // this short path.
        r.lastSeenChangeCount = before + 1;
    }
    else
        r.syncFromStore();
}
} // namespace

void paintVelocityLane (Roll& r, juce::Graphics& g, const PanelLayout& l)
{
    const auto c = PanelColours::current();
    const auto v = l.value;
    const float W = static_cast<float> (r.getWidth());
    g.setColour (c.laneBackground());
    g.fillRect (juce::Rectangle<float> (0.0f, v.getY(), W, static_cast<float> (r.getHeight()) - v.getY()));
    g.setFont (getRegularFont (9.0f));
    for (const int pc : { 25, 50, 75, 100 })
    {
        // Integer division rounds down: 25, 50, 75 and 100 % become 31, 63, 95 and 127.
        const int vel = pc * 127 / 100;
        const float y = v.getBottom() - v.getHeight() * static_cast<float> (vel - 1) / 126.0f;
        g.setColour (c.raised.withAlpha (0.5f));
        g.fillRect (juce::Rectangle<float> (v.getX(), y, v.getWidth(), 1.0f));
        drawValueLabel (g, juce::String (pc) + "%", y, static_cast<float> (r.keyboardWidth), c.border);
    }

    // Clipping starts only now because the labels above lie in the keyboard's column, outside the
    // value area.
    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (v.toNearestInt());
    const bool release = r.velocityLaneMode == 1;
    const double first = r.xToBeat (v.getX() - 6.0f), last = r.xToBeat (W + 6.0f);
    std::unordered_set<double> drawnStarts;
    for (const auto& n : r.notes)
    {
        if (n.start > last || n.start + n.len < first)
            continue;
        const bool selected = n.id == r.activeNoteId || r.selectedNoteIds.count (n.id) > 0;
        const bool dragged = r.velocityDragActive && n.id == r.velocityDragNoteId;
        if (n.chopOn && n.Chop.CSlice.size() >= 2)
        {
            // Slice edges are fractions of the note's length, and n edges make n - 1 bars.
            for (size_t k = 0; k + 1 < n.Chop.CSlice.size(); ++k)
                drawBar (r, g, c, v, { r.beatToX (n.start + n.Chop.CSlice[k] * n.len), chopSliceVelocity (n, k, release), selected, true, dragged });
            continue;
        }
        // Tested only after the chopped case: a chopped note that began off screen can still have
        // slices in view, while a plain note has its one bar at its start.
        if (n.start < first)
            continue;
        const float x = r.beatToX (n.start);
        // Unselected notes with the same start share one bar, that of the first in the list.
        // Selected notes are drawn regardless, so a selection inside a chord stays visible.
        const bool fresh = drawnStarts.insert (n.start).second;
        if (! selected && ! fresh)
            continue;
        drawBar (r, g, c, v, { x, release ? n.relVel : n.vel, selected, false, dragged });
    }
}

void pressVelocityLane (Roll& r, const PointerEvent& e)
{
    int id = r.findLaneNoteAtX (e.position.x);
    if (id < 0)
        id = r.hitTestVelocityHandle (e.position.x, e.position.y);
    // Must be cleared before the first edit, or that edit would join the previous gesture's undo
    // step.
    r.velocityUndoPushed = false;
    if (id >= 0)
    {
        setNoteVelocity (r, id, r.velocityFromY (e.position.y));
        r.velocityDragNoteId = id;
    }
    // Set even when no note was hit, so a sweep can begin in an empty spot.
    r.velocityDragActive = r.velocityPaintActive = true;
}

void dragVelocityLane (Roll& r, const PointerEvent& e)
{
    const int id = r.findLaneNoteAtX (e.position.x);
    if (id < 0)
        return;
    setNoteVelocity (r, id, r.velocityFromY (e.position.y));
    r.velocityDragNoteId = id;
    r.repaint();
}
} // namespace vt::roll::expr
