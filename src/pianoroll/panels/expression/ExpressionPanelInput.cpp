/*
 * Sends presses, drags and releases to the part of the panel they belong to. A press picks its
 * target by position; resizing and velocity drags then go by the flags set for them, so they
 * continue when the pointer leaves the area they began in. Header presses change the roll's fields
 * directly or open a menu or dialog, while ruler and lane presses are handed to their own
 * functions. layoutOf supplies the same rectangles to this code, the hover and the painter.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"
#include "pianoroll/commands/RollNoteActions.h"
#include "pianoroll/panels/expression/ExpressionPanel.h"

#include <algorithm>
#include <cmath>

// The panel's share of the roll's pointer: the resize edge, the header row (expand arrow,
// tabs, buttons), the ruler strip and the value area, in that order. While the panel is
// expanded no press inside it reaches a tool.

namespace vt::roll::expr
{
// Computed anew on each call from the roll's present size and lane state, so no cached rectangles
// can go stale. The title is measured in the font paintHeader draws it with; another size here
// would shift the arrow and tabs against the text.
PanelLayout layoutOf (const PianoRollEditor& r)
{
    PanelLayoutInputs in;
    in.width = static_cast<float> (r.getWidth());
    in.height = static_cast<float> (r.getHeight());
    in.keyboardWidth = static_cast<float> (r.keyboardWidth);
    in.panelTop = static_cast<float> (r.getHeight()) - r.getExprPanelTotalHeight();
    in.collapsedHeight = static_cast<float> (r.exprPanelCollapsedHeight);
    in.valueHeight = static_cast<float> (r.exprPanelHeight);
    in.expanded = r.exprPanelExpanded;
    in.scale = r.globalOptions().uiScaleFactor();
    static const juce::String title ("Expression");
    in.titleWidth = getSemiBoldFont (14.0f).getStringWidthFloat (title);
    in.laneCount = static_cast<int> (r.ccLanes.size());
    in.laneMode = r.exprLaneMode;
    return panelLayout (in);
}
} // namespace vt::roll::expr

namespace
{
using Roll = PianoRollEditor;
using namespace vt::roll::expr;

// Returns a reference so that the caller can flip the flag in place. A CC lane's flag is looked up
// by lane id, so the Rec press first checks that the id is not negative.
bool& recFlagOfShownLane (Roll& r)
{
    switch (r.exprLaneMode)
    {
        case 1: return r.recordPressure;
        case 2: return r.recordSlide;
        case 3: return r.recordPan;
        case 4: return r.laneRecordMap[r.activeCcLaneId];
        default: return r.recordPitch;
    }
}

bool pressExpandedHeader (Roll& r, const PanelLayout& l, const PointerEvent& e)
{
    const auto p = e.position;
    for (size_t i = 0; i < l.laneTabs.size(); ++i)
        if (hits (l.laneTabs[i], p))
        {
            // Tabs are not in mode order: the second one, i = 1, sets mode 3.
            r.exprLaneMode = PanelLayout::laneTabModes[i];
            return true;
        }
    for (size_t j = 0; j < l.ccTabs.size(); ++j)
        if (hits (l.ccTabs[j], p) && j < r.ccLanes.size())
        {
            const int id = r.ccLanes[j].id;
            // A right press opens the lane's menu and leaves the shown lane as it was.
            if (e.isRight())
                showCcLaneMenu (r, id, p);
            else
            {
                r.exprLaneMode = 4;
                r.activeCcLaneId = id;
            }
            return true;
        }
    if (hits (l.addTab, p))
    {
        // The picker answers through a callback, which may come after the roll is deleted; the
        // SafePointer is null by then.
        juce::Component::SafePointer<Roll> safe (&r);
        showControllerPicker (r, p, [safe] (int value) {
            if (safe != nullptr)
                addCcLane (*safe, value);
        });
        return true;
    }
    if (hits (l.strike, p) || hits (l.release, p))
        r.velocityLaneMode = hits (l.strike, p) ? 0 : 1;
    else if (hits (l.snap, p))
        r.exprSnapOn = ! r.exprSnapOn;
    else if (hits (l.lock, p))
        r.ccLaneLock = ! r.ccLaneLock;
    else if (hits (l.rec, p))
    {
        if (r.exprLaneMode != 4 || r.activeCcLaneId >= 0)
        {
            auto& flag = recFlagOfShownLane (r);
            flag = ! flag;
        }
    }
    else if (hits (l.simp, p))
    {
        if (r.exprLaneMode == 4)
            vt::roll::launchTransform (r, "showSimplifyLaneDialog", r.activeCcLaneId);
        else
            vt::roll::launchTransform (r, "showSimplifyForExpressionLane", r.activeNoteId, r.exprLaneMode);
    }
    else
        return false;
    return true;
}

void pressHeader (Roll& r, const PanelLayout& l, const PointerEvent& e)
{
    // Controls go first, since tabs can begin left of the 104 px limit below. At scale 1 with a 60
    // px title they start at 30 + 60 + 8 = 98, and a press on the tab at x = 100 has to switch
    // lanes, not collapse the panel.
    if (l.expanded && pressExpandedHeader (r, l, e))
    {
        r.repaint();
        return;
    }
    if (! l.expanded)
        for (const auto chip : { r.timeSnapButtonBounds, r.pitchSnapButtonBounds })
            if (chip.contains (e.position))
            {
                r.showSnapMenu (chip);
                return;
            }
    if (e.position.x < 104.0f)
    {
        r.exprPanelExpanded = ! r.exprPanelExpanded;
        r.updateLayoutMetrics();
        r.repaint();
    }
}
} // namespace

bool PianoRollEditor::pressExpressionPanel (const PointerEvent& e)
{
    const auto l = vt::roll::expr::layoutOf (*this);
    const auto p = e.position;
    if (l.onResizeEdge (p))
    {
        exprPanelResizing = true;
        exprResizeStartY = p.y;
        exprResizeStartHeight = exprPanelHeight;
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        return true;
    }
    if (p.y < l.header.getY())
        return false;
    if (l.inHeader (p))
    {
        pressHeader (*this, l, e);
        return true;
    }
    if (! exprPanelExpanded)
        return false;
    // When pressRuler declines, the press goes on to the shown lane.
    if (exprLaneMode != 0 && l.inRuler (p) && vt::roll::expr::pressRuler (*this, e))
        return true;
    if (exprLaneMode == 0)
        vt::roll::expr::pressVelocityLane (*this, e);
    else if (exprLaneMode == 4)
        vt::roll::expr::pressCcLane (*this, e);
    else
        vt::roll::expr::pressNoteCurve (*this, e);
    repaint();
    return true;
}

bool PianoRollEditor::dragExpressionPanel (const PointerEvent& e)
{
    if (exprPanelResizing)
    {
        // Measured from the press, not from the last event, and upwards means taller: starting at
        // 150 px, a drag from y 600 to 560 gives 190, while one to y 900 gives -150 and is held at
        // 60.
        const int h = std::clamp (exprResizeStartHeight + static_cast<int> (exprResizeStartY - e.position.y), 60, 400);
        if (h != exprPanelHeight)
        {
            exprPanelHeight = h;
            updateLayoutMetrics();
            repaint();
        }
        return true;
    }
    if (vt::roll::expr::dragRulerMarks (*this, e))
        return true;
    if (velocityDragActive)
    {
        vt::roll::expr::dragVelocityLane (*this, e);
        return true;
    }
    // The CC lane is offered the drag only when the note curve has not taken it.
    return vt::roll::expr::dragNoteCurve (*this, e) || vt::roll::expr::dragCcLane (*this, e);
}

bool PianoRollEditor::releaseExpressionPanel (const PointerEvent&)
{
    if (exprPanelResizing)
    {
        exprPanelResizing = false;
        return true;
    }
    if (vt::roll::expr::releaseRulerMarks (*this))
        return true;
    if (velocityDragActive || velocityPaintActive)
    {
        // velocityUndoPushed is cleared as well, so that it does not carry over into the next
        // gesture.
        velocityDragActive = velocityPaintActive = velocityUndoPushed = false;
        velocityDragNoteId = -1;
        return true;
    }
    return vt::roll::expr::releaseNoteCurve (*this) || vt::roll::expr::releaseCcLane (*this);
}
