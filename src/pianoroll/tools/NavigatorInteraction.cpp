/*
 * Turns pointer events on the navigator into scroll, zoom and window changes.
 * handleNavigatorClick() passes a press to the docked or the floating handler, which either acts
 * at once or sets one of four gesture flags. handleNavigatorDrag() carries on the flagged gesture,
 * and releaseNavigator() clears the flags. scrollX counts beats and scrollY counts rows down from
 * pitch 127; the view shows timelineBeats / zoomX beats and 128 / zoomY rows. Hovering runs
 * separately through hoverCursor().
 */
#include "pianoroll/PianoRollEditor.h"

#include "pianoroll/tools/NavigatorGestures.h"
#include "pianoroll/view/CardRoom.h"

#include <algorithm>
#include <cmath>

// The navigator's presses, drags and hover: the docked strip under the toolbar and the
// floating window over the roll. Every rectangle is the one its painter drew last.

namespace nav = vt::roll::navigator;

namespace
{
// While one of these panels is open, handleNavigatorClick() leaves the press to other handlers.
bool navigatorPanelBlocks (const PianoRollEditor& r)
{
    return r.preferencesPanelOpen || r.cameraPanelOpen || r.mpeDefaultsPanelOpen || r.mpeRecordingPanelOpen || r.tuningSnapPanelOpen
           || r.setPitchEditorOpen || r.playbackSettingsPanelOpen || r.designPanelOpen;
}

// Opposite corners share a diagonal cursor. The default serves the inside of the box, which is
// dragged.
juce::MouseCursor cursorForPart (int part)
{
    switch (part)
    {
        case nav::cornerTopLeft:
        case nav::cornerBottomRight: return juce::MouseCursor::TopLeftCornerResizeCursor;
        case nav::cornerTopRight:
        case nav::cornerBottomLeft: return juce::MouseCursor::TopRightCornerResizeCursor;
        case nav::edgeLeft:
        case nav::edgeRight: return juce::MouseCursor::LeftRightResizeCursor;
        case nav::edgeTop:
        case nav::edgeBottom: return juce::MouseCursor::UpDownResizeCursor;
        default: return juce::MouseCursor::DraggingHandCursor;
    }
}
} // namespace

// Fits the stored position and size into the room on each call without changing the stored values,
// so a window left outside a shrunken room is still found inside it.
juce::Rectangle<float> PianoRollEditor::floatingNavigatorBounds() const noexcept
{
    return vt::roll::keepInRoom (juce::Rectangle<float> (navigatorFloatX, navigatorFloatY, navigatorFloatW, navigatorFloatH), cardRoom());
}

juce::Rectangle<float> PianoRollEditor::navigatorMap() const noexcept
{
    return navigatorFloating ? navigatorMapBounds : nav::dockedMap (navigatorStripMapBounds);
}

// The pitch range is refreshed before it is read. A range of 48 to 72 comes back as 46 to 74, and
// the ends stop at 0 and 127.
std::pair<int, int> PianoRollEditor::navigatorMapRange()
{
    updateNavigatorPitchRange();
    return { nav::floatingLow (navigatorPitchLow), nav::floatingHigh (navigatorPitchHigh) };
}

bool PianoRollEditor::inDockedStrip (float y) const noexcept
{
    return navigatorShown && ! navigatorFloating && y >= static_cast<float> (toolbarHeight)
           && y < static_cast<float> (toolbarHeight + navigatorStripHeight);
}

// Chooses the cursor for the navigator or the band above the grid, and returns true when the
// pointer belongs to them. The tool cursor is put back here once the pointer leaves.
bool PianoRollEditor::hoverCursor (const PointerEvent& e)
{
    // Where a panel or card is drawn over the docked strip or the band above the grid, they are
    // not under the pointer (both are painted, with the ruler, under every panel and card).
    const bool onFloating = navigatorShown && navigatorFloating && floatingNavigatorBounds().contains (e.position);
    const auto p = hoverPointOn (onFloating ? RollLayer::floatingNavigator : RollLayer::ruler, e.position);
    int buttonHover = 0;
    std::optional<juce::MouseCursor> cursor;
    if (inDockedStrip (p.y))
    {
        // -1 stands for the back button, 1 for the forward button and 0 for neither.
        buttonHover = navigatorStripBackBounds.contains (p) ? -1 : (navigatorStripForwardBounds.contains (p) ? 1 : 0);
        // A docked box reports only its inside or its left and right edges, so two cursors are
        // enough.
        if (const int part = nav::viewBoxPart (navigatorViewBox, p, false); part != nav::outsideBox)
            cursor = part == nav::boxInside ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::LeftRightResizeCursor;
        else if (navigatorPopOutBounds.contains (p)
                 || (p.x > navigatorStripBackBounds.getRight() && p.x < navigatorStripForwardBounds.getX()))
            cursor = juce::MouseCursor::PointingHandCursor;
    }
    else if (navigatorShown && navigatorFloating && floatingNavigatorBounds().contains (p))
    {
        cursor = juce::MouseCursor::NormalCursor;
        if (navigatorMapBounds.contains (p))
        {
            const int part = nav::viewBoxPart (navigatorViewBox, p, true);
            cursor = part == nav::outsideBox ? juce::MouseCursor (juce::MouseCursor::PointingHandCursor) : cursorForPart (part);
        }
        const auto w = floatingNavigatorBounds();
        // Tested last, so the resize corner overrides a cursor chosen for the map beneath it.
        if (p.x >= w.getRight() - 15.0f && p.y >= w.getBottom() - 15.0f)
            cursor = juce::MouseCursor::BottomRightCornerResizeCursor;
    }
    else if (p.y >= static_cast<float> (gridTop - 26) && p.y < static_cast<float> (gridTop) && p.x >= static_cast<float> (keyboardWidth))
        cursor = juce::MouseCursor::PointingHandCursor;

    // Repaints only when the hovered button changes, not on each pointer move.
    if (buttonHover != navigatorButtonHover)
    {
        navigatorButtonHover = buttonHover;
        repaint();
    }
    // The strip counts as handled even in a spot that has no cursor of its own; the cursor then
    // stays as it was.
    const bool handled = cursor.has_value() || inDockedStrip (p.y);
    if (cursor.has_value())
    {
        setMouseCursor (*cursor);
        chromeCursorShown = true;
    }
    else if (! handled && chromeCursorShown)
    {
        // Clearing the flag makes the reset happen once, so later moves over the grid don't keep
        // overwriting the cursor set there.
        chromeCursorShown = false;
        setMouseCursor (getToolCursor());
    }
    return handled;
}

bool PianoRollEditor::handleNavigatorClick (const PointerEvent& e)
{
    if (! navigatorShown || navigatorPanelBlocks (*this))
        return false;
    return navigatorFloating ? clickFloatingNavigator (e.position) : clickDockedNavigator (e.position);
}

// A move keeps the press point and both scroll positions to measure from. A resize needs only the
// part, because resizeNavigatorView() works from the pointer's absolute position.
void PianoRollEditor::beginViewBoxGesture (juce::Point<float> p, int part)
{
    if (part == nav::boxInside)
    {
        navigatorViewDragging = true;
        navigatorViewGrab = p;
        navigatorGrabScrollX = scrollX;
        navigatorGrabScrollY = scrollY;
    }
    else
    {
        navigatorViewResizing = true;
        navigatorResizeHandle = part;
    }
}

// The order of the tests decides overlaps: buttons come first, then the view box, then the map
// around it, and last the title and the resize corner. A press elsewhere in the window is still
// taken, so it does not reach the roll underneath.
bool PianoRollEditor::clickFloatingNavigator (juce::Point<float> p)
{
    const auto window = floatingNavigatorBounds();
    if (navigatorDockBounds.contains (p))
    {
        navigatorFloating = false;
        updateLayoutMetrics();
        repaint();
        return true;
    }
    if (navigatorFloatBackBounds.contains (p) || navigatorFloatForwardBounds.contains (p))
    {
        scrollByBeats (navigatorFloatBackBounds.contains (p) ? -4.0f : 4.0f);
        return true;
    }
    if (const int part = nav::viewBoxPart (navigatorViewBox, p, true); part != nav::outsideBox)
    {
        beginViewBoxGesture (p, part);
        return true;
    }
    if (navigatorMapBounds.contains (p))
    {
        // While the camera follows playback the click is swallowed.
        if (! isCameraLocked())
        {
            const auto map = navigatorMapBounds;
            const auto [bottom, top] = navigatorMapRange();
            const float T = static_cast<float> (computeTimelineLength());
            const float beat = (p.x - map.getX()) / map.getWidth() * T;
            // The map's top edge is the highest pitch. With bottom 46 and top 74 there are 29
            // rows, and a click halfway down gives 0.5 * 29 + 46 = 60.5.
            const float pitch = (1.0f - (p.y - map.getY()) / map.getHeight()) * static_cast<float> (top - bottom + 1) + static_cast<float> (bottom);
            const float V = static_cast<float> (timelineBeats) / zoomX, Rv = 128.0f / zoomY;
            // Centres the view on the click: with 16 beats in view, a click on beat 20 scrolls to
            // 12. The upper limit keeps the view's right end within the content.
            scrollX = nav::clampView (beat - V * 0.5f, getContentEndBeat() - V);
            scrollY = nav::clampView ((127.0f - pitch) - Rv * 0.5f, 128.0f - Rv);
            repaint();
        }
        return true;
    }
    if (p.x >= window.getX() && p.x <= window.getRight() && p.y >= window.getY() && p.y <= window.getY() + 22.0f)
    {
        navigatorMoveDragging = true;
        // Keeps the distance from the window's corner to the pointer, so the window does not jump
        // when the drag starts.
        navigatorGrabOffset = p - window.getPosition();
        return true;
    }
    if (window.contains (p) && p.x >= window.getRight() - 15.0f && p.y >= window.getBottom() - 15.0f)
    {
        navigatorWindowResizing = true;
        navigatorResizeStartMouse = p;
        navigatorResizeStartBounds = window;
        return true;
    }
    return window.contains (p);
}

bool PianoRollEditor::clickDockedNavigator (juce::Point<float> p)
{
    if (! inDockedStrip (p.y))
        return false;
    if (navigatorPopOutBounds.contains (p))
    {
        navigatorFloating = true;
        // Must run before getGridBounds(), so the window is placed 8 px inside the top right
        // corner of the grid as it is after the strip has gone.
        updateLayoutMetrics();
        const auto g = getGridBounds();
        navigatorFloatX = g.getRight() - navigatorFloatW - 8.0f;
        navigatorFloatY = g.getY() + 8.0f;
        repaint();
        return true;
    }
    if (snapButtonBounds.contains (p))
    {
        showSnapMenu (snapButtonBounds);
        return true;
    }
    if (navigatorStripBackBounds.contains (p) || navigatorStripForwardBounds.contains (p))
    {
        scrollByBeats (navigatorStripBackBounds.contains (p) ? -4.0f : 4.0f);
        return true;
    }
    if (const int part = nav::viewBoxPart (navigatorViewBox, p, false); part != nav::outsideBox)
    {
        beginViewBoxGesture (p, part);
        return true;
    }
    // A press in the strip but off the map and the buttons is not claimed here.
    if (! navigatorStripMapBounds.contains (p))
        return false;
    if (! isCameraLocked())
    {
        const auto map = navigatorStripMapBounds;
        // The map is inset by 18 px at each end. With a width of 236, a click 68 px in gives (68 -
        // 18) / 200 = 0.25; clicks on the insets are held at 0 or 1, and a width of 36 or less
        // gives 0.
        const float f = map.getWidth() > 36.0f ? std::clamp ((p.x - (map.getX() + 18.0f)) / (map.getWidth() - 36.0f), 0.0f, 1.0f) : 0.0f;
        const float V = static_cast<float> (timelineBeats) / zoomX;
        scrollX = nav::clampView (f * static_cast<float> (computeTimelineLength()) - V * 0.5f, getContentEndBeat() - V);
        repaint();
    }
    return true;
}

bool PianoRollEditor::handleNavigatorDrag (const PointerEvent& e)
{
    const auto p = e.position;
    if (navigatorViewDragging || navigatorViewResizing)
    {
        // If the camera locks onto playback during a drag, the gesture ends here, so the two don't
        // both move the view.
        if (isCameraLocked())
        {
            navigatorViewDragging = navigatorViewResizing = false;
            return true;
        }
        if (navigatorViewDragging)
            dragNavigatorView (p);
        else
            resizeNavigatorView (p);
        repaint();
        return true;
    }
    if (navigatorMoveDragging)
    {
        // The window follows the title it was taken by and stops at the room's edges.
        navigatorFloatX = p.x - navigatorGrabOffset.x;
        navigatorFloatY = p.y - navigatorGrabOffset.y;
        // The fitted position is written back, so the stored one holds no overshoot that would
        // show up if the room grew later.
        const auto kept = floatingNavigatorBounds();
        navigatorFloatX = kept.getX();
        navigatorFloatY = kept.getY();
        repaint();
        return true;
    }
    if (navigatorWindowResizing)
    {
        // Measured from the bounds and pointer at the press, so after overshooting a limit the
        // corner meets the pointer again on the way back.
        const auto r = nav::resizedWindow (navigatorResizeStartBounds, navigatorResizeStartMouse, p, cardRoom());
        navigatorFloatW = r.getWidth();
        navigatorFloatH = r.getHeight();
        repaint();
        return true;
    }
    return false;
}

void PianoRollEditor::dragNavigatorView (juce::Point<float> p)
{
    const auto map = navigatorMap();
    if (map.getWidth() <= 0.0f)
        return;
    const float V = static_cast<float> (timelineBeats) / zoomX, Rv = 128.0f / zoomY;
    const float T = static_cast<float> (computeTimelineLength());
    // Converts map pixels into beats: with 128 beats on a 256 px map, 10 px moves the view by 5
    // beats.
    scrollX = nav::clampView (navigatorGrabScrollX + (p.x - navigatorViewGrab.x) * T / map.getWidth(), getContentEndBeat() - V);
    // The docked strip scrolls sideways only; the height test also keeps the row height from
    // becoming zero or tiny in the division.
    if (navigatorFloating && map.getHeight() > 10.0f)
    {
        const auto [bottom, top] = navigatorMapRange();
        const float rows = static_cast<float> (top - bottom + 1);
        // With 29 rows on 58 px a row is 2 px high, so dragging 6 px down adds 3 to scrollY.
        scrollY = nav::clampView (navigatorGrabScrollY + (p.y - navigatorViewGrab.y) / (map.getHeight() / rows), 128.0f - Rv);
    }
}

void PianoRollEditor::resizeNavigatorView (juce::Point<float> p)
{
    const auto map = navigatorMap();
    if (map.getWidth() <= 0.0f)
        return;
    const int h = navigatorResizeHandle;
    const float T = static_cast<float> (timelineBeats);
    const float b = std::clamp ((p.x - map.getX()) / map.getWidth(), 0.0f, 1.0f) * static_cast<float> (computeTimelineLength());
    const float V = T / zoomX;
    // A box of 2 beats or less is not a view: such steps are ignored.
    if (h == nav::edgeLeft || h == nav::cornerTopLeft || h == nav::cornerBottomLeft)
    {
        // The right end of the view, scrollX + V, stays fixed. From scrollX 8 and V 16, dragging
        // the left edge to beat 12 leaves a span of 12, and zoomX becomes T / 12 within its
        // limits.
        if (const float span = V + scrollX - b; span > 2.0f)
        {
            scrollX = b;
            zoomX = std::clamp (T / span, vt::rollview::minZoomX, vt::rollview::maxZoomX);
        }
    }
    else if (h == nav::edgeRight || h == nav::cornerTopRight || h == nav::cornerBottomRight)
    {
        // Here scrollX stays fixed and only the zoom follows the pointer.
        if (b - scrollX > 2.0f)
            zoomX = std::clamp (T / (b - scrollX), vt::rollview::minZoomX, vt::rollview::maxZoomX);
    }
    // Relies on the enum's order: the left and right edges have the values below edgeTop and
    // change nothing vertically, while the corners lie above it and continue.
    if (h < nav::edgeTop || map.getHeight() <= 0.0f)
        return;
    const auto [bottom, top] = navigatorMapRange();
    // The pointer's row counted down from pitch 127. With top 74 and 2 px per row, 10 px below the
    // map's top gives 5 + 53 = 58.
    const float r = std::max ((p.y - map.getY()) / (map.getHeight() / static_cast<float> (top - bottom + 1)) + static_cast<float> (127 - top), 0.0f);
    const float Rv = 128.0f / zoomY;
    const bool topEdge = h == nav::edgeTop || h == nav::cornerTopLeft || h == nav::cornerTopRight;
    // The opposite edge stays in place. With scrollY 50 and 32 rows in view, a top edge dragged to
    // row 58 leaves 82 - 58 = 24 rows.
    const float rows = topEdge ? Rv + scrollY - r : r - scrollY;
    // Steps that would leave 4 rows or fewer, or the full 128 or more, are ignored and the last
    // valid height stays.
    if (rows > 4.0f && rows < 128.0f)
    {
        if (topEdge)
            scrollY = r;
        zoomY = std::clamp (128.0f / rows, vt::rollview::minZoomY, vt::rollview::maxHandZoomY);
        // The zoom limit can leave fewer rows than asked for: keep the view inside the rows.
        scrollY = nav::clampView (scrollY, 128.0f - 128.0f / zoomY);
    }
}

// Returns whether a navigator gesture was running, so the caller can tell whether this release
// belonged to it.
bool PianoRollEditor::releaseNavigator()
{
    if (! (navigatorViewDragging || navigatorViewResizing || navigatorMoveDragging || navigatorWindowResizing))
        return false;
    navigatorViewDragging = navigatorViewResizing = navigatorMoveDragging = navigatorWindowResizing = false;
    return true;
}
