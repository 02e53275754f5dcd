/*
 * Turns a pointer position into a hint and a cursor shape without starting a gesture.
 * hoverExpressionPanel takes a fresh layout, finds the zone under the pointer and asks headerText
 * or valueAreaHoverText for the words, which it leaves in hoverHintText. Its result tells the
 * caller whether the panel took the hover; on false neither hint nor cursor has been touched. The
 * wording follows the shown lane mode, the active note and the point selection at the time of the
 * call.
 */
#include "pianoroll/PianoRollEditor.h"

#include "pianoroll/panels/expression/ExpressionPanel.h"

#include <cmath>
#include <array>
#include <functional>

// What the pointer would do over the panel: the cursor and the status-bar text.

namespace vt::roll::expr
{
namespace
{
using Roll = PianoRollEditor;

const char* const armedText = "Recording armed  |  Press Record on transport + Play to capture  |  Click to disarm";

juce::String curveLabel (int mode)
{
    return mode == 1 ? "Pressure / Z (Aftertouch)" : (mode == 2 ? "Slide / Y (CC74)" : "Pan / X (CC10)");
}

// The first control hit wins. The hand flag starts true and is cleared only after every test has
// failed, so CC tabs and the "+" get the hand cursor with an empty text. Hidden controls need no
// mode check: their rectangles are empty and hits() rejects those.
juce::String headerText (Roll& r, const PanelLayout& l, juce::Point<float> p, bool& hand)
{
    hand = true;
    // Indexed by tab position, not by lane mode: the order follows laneTabModes (0, 3, 2, 1), so
    // index 1 is Pan, which is mode 3.
    static const std::array<const char*, 4> tabTexts {
        "Velocity  |  Note strike intensity (MIDI velocity 0-127)",
        "Pan / MPE X  |  Left-right stereo position (CC10 or MPE X-axis)",
        "Slide / MPE Y  |  Timbre control per note (CC74 or MPE Y-axis)",
        "Pressure / MPE Z  |  Aftertouch per note (channel pressure or MPE Z-axis)",
    };
    for (size_t i = 0; i < l.laneTabs.size(); ++i)
        if (hits (l.laneTabs[i], p))
            return tabTexts[i];
    for (const auto& t : l.ccTabs)
        if (hits (t, p))
            return {};
    if (hits (l.addTab, p))
        return {};
    if (hits (l.strike, p))
        return "Strike  |  Edit note-on velocity (how hard the note is hit)";
    if (hits (l.release, p))
        return "Release  |  Edit note-off velocity (how fast the key is released)";
    if (hits (l.snap, p))
        return "Snap expression points to beat grid";
    if (hits (l.lock, p))
        return r.ccLaneLock ? "Locked: CC points move with notes  |  Click to unlock" : "Lock CC points to move with notes when dragged";
    if (hits (l.rec, p))
    {
        // Has to pick the same state per mode as shownLaneArmed and recFlagOfShownLane, or the
        // hint would disagree with the button.
        const bool on = r.exprLaneMode == 0 ? r.recordPitch
                        : r.exprLaneMode == 1 ? r.recordPressure
                        : r.exprLaneMode == 2 ? r.recordSlide
                        : r.exprLaneMode == 3 ? r.recordPan : r.isLaneArmed (r.activeCcLaneId);
        if (on)
            return armedText;
        return r.exprLaneMode == 0 ? "Arm velocity recording  |  Also enable Record on transport bar to capture"
                                   : "Arm recording for this lane  |  Also enable Record on transport bar to capture";
    }
    if (hits (l.simp, p))
        return "Simplify  |  Reduce automation points while preserving shape  |  Ctrl+Q";
    hand = false;
    return {};
}

// Tries the handles of all points before any point itself, so where they overlap the handle wins.
// onHandle is written only when the result is true. xScale is the pixel width of one unit of a
// handle's horizontal offset, which differs between CC lanes and note curves.
bool nearHandleOrPoint (const Roll& r, const std::vector<PitchPoint>& pts, juce::Point<float> p, float handleRadius, float pointRadius,
                        const std::function<juce::Point<float> (const PitchPoint&)>& pos, float xScale, bool& onHandle)
{
    const float h = r.getVelocityLaneBounds().getHeight();
    for (const auto& q : pts)
    {
        if (! q.hasHandles())
            continue;
        const auto at = pos (q);
        // Handles are offsets from their point; the vertical one is subtracted because screen y
        // grows downwards. In a 150 px lane, hoy 0.2 puts the handle 30 px above. The comma
        // operator sets onHandle, then returns true.
        if (juce::Point<float> (at.x + static_cast<float> (q.hix) * xScale, at.y - static_cast<float> (q.hiy) * h).getDistanceFrom (p) < handleRadius
            || juce::Point<float> (at.x + static_cast<float> (q.hox) * xScale, at.y - static_cast<float> (q.hoy) * h).getDistanceFrom (p) < handleRadius)
            return onHandle = true, true;
    }
    for (const auto& q : pts)
        if (pos (q).getDistanceFrom (p) < pointRadius)
            return onHandle = false, true;
    return false;
}
} // namespace

juce::String valueAreaHoverText (Roll& r, juce::Point<float> p)
{
    static const juce::String handleText = "Drag to adjust bezier handle  |  Alt+Click point: reset handles";
    static const juce::String pointText = "Drag to move  |  Alt+Click: bezier handles  |  RClick: menu";
    if (r.exprLaneMode == 0)
        return "Velocity  |  Click/Drag: Set velocity  |  Ctrl+A: Select all";
    bool onHandle = false;
    if (r.exprLaneMode == 4)
    {
        const auto* lane = shownLane (r);
        const juce::String name = lane != nullptr ? lane->getDisplayName() : juce::String ("CC");
        if (lane == nullptr)
            return name;
        const auto pos = [&r] (const PitchPoint& q) { return juce::Point<float> (r.beatToX (q.t), r.laneValueToY (q.value)); };
        if (nearHandleOrPoint (r, lane->CCP, p, 10.0f, 10.0f, pos, r.getPixelsPerBeat(), onHandle))
            return onHandle ? handleText : pointText;
        // Written as j + 1 < size() because the size is unsigned: size() - 1 would wrap round on
        // an empty lane.
        for (size_t j = 0; j + 1 < lane->CCP.size(); ++j)
        {
            const auto a = pos (lane->CCP[j]), b = pos (lane->CCP[j + 1]);
            juce::Point<float> nearest;
            // The distance is to the straight line between the two points, whatever bend the
            // segment has.
            if (p.x >= a.x && p.x <= b.x && juce::Line<float> (a, b).getDistanceFromPoint (p, nearest) < 6.0f)
                return "Alt+Drag: Bend segment  |  RClick: Add LFO  |  Click: Add point";
        }
        return name + "  |  Click: Add point  |  Drag point: Move  |  Ctrl+Click: Select multi  |  RClick: Add LFO (2+ pts)  |  Ruler: Time select";
    }
    const auto label = curveLabel (r.exprLaneMode);
    const auto* n = r.findRollNote (r.activeNoteId);
    if (n == nullptr)
        return label + "  |  Select a note to edit expression";
    const float x0 = r.beatToX (n->start), x1 = r.beatToX (n->start + n->len);
    // Handle offsets here scale with the note's width on screen: hox 0.1 on a 200 px note is 20
    // px.
    const auto pos = [&r, x0, x1] (const PitchPoint& q) { return curvePointPosition (r, q, x0, x1); };
    if (nearHandleOrPoint (r, *curveOf (*n, r.exprLaneMode), p, 7.0f, 8.0f, pos, x1 - x0, onHandle))
        return onHandle ? handleText : pointText;
    // A selection made on another note does not count, and a single selected point keeps the
    // general text.
    if (r.exprSelectionNoteId == n->id && r.exprSelectedPoints.size() >= 2)
        return label + "  |  " + juce::String (static_cast<int> (r.exprSelectedPoints.size()))
               + " pts selected  |  RClick: Add LFO  |  Del: Delete  |  Ctrl+C: Copy  |  Drag: Move";
    return label + "  |  Click: Add point  |  Drag point: Move  |  Ctrl+Click: Select multi  |  RClick: Add LFO (2+ pts)  |  Ruler: Time select";
}
} // namespace vt::roll::expr

bool PianoRollEditor::hoverExpressionPanel (float x, float y)
{
    using namespace vt::roll::expr;
    const auto l = vt::roll::expr::layoutOf (*this);
    const juce::Point<float> p (x, y);
    // Tested before the header's top, because the edge zone reaches almost 5 px above it and the
    // next check would give that half away.
    if (l.onResizeEdge (p))
    {
        hoverHintText = {};
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        return true;
    }
    if (y < l.header.getY())
        return false;
    bool hand = false;
    // A collapsed header still claims the hover, with an empty hint and the normal cursor.
    if (l.inHeader (p))
        hoverHintText = l.expanded ? vt::roll::expr::headerText (*this, l, p, hand) : juce::String();
    else if (! l.expanded)
        return false;
    else if (l.inRuler (p) && exprLaneMode != 0)
    {
        hand = activeNoteId >= 0;
        hoverHintText = hand ? "Ruler  |  LClick: Set paste cursor  |  RDrag: Select range  |  Ctrl+C: Copy selection" : "";
    }
    else
    {
        hoverHintText = vt::roll::expr::valueAreaHoverText (*this, p);
        hand = true;
    }
    setMouseCursor (hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    return true;
}
