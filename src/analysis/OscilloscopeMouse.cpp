/*
 * Turns mouse input into changes of the panel's view, settings, camera and bounds. A press is
 * offered to the painted controls first, and whatever they do not take starts a move or a resize.
 * The press records a drag kind with its starting values, the drag handler applies the total
 * movement to those values, and the release clears the kind. While locked, press, drag and release
 * go to the parent instead, but the context menu still opens so the panel can be unlocked. Control
 * rectangles are written as plain numbers here, so the painted layout has to agree with them.
 */
#include "analysis/Oscilloscope.h"

#include <cmath>

using namespace vt::scope;

void Oscilloscope::showContextMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, locked ? "Unlock" : "Lock");
    menu.addItem (2, controlsHidden ? "Show Controls" : "Hide Controls");
    menu.addSeparator();
    menu.addItem (3, "Close");
    // The choice can arrive after the panel has been deleted, so the callback holds a weak
    // reference and tests it before touching anything. A result matching no item only repaints.
    auto act = [safe = juce::WeakReference<Oscilloscope> (this)] (int result) {
        auto* self = safe.get();
        if (self == nullptr)
            return;
        if (result == 1)
            self->locked = ! self->locked;
        else if (result == 2)
            self->setControlsHidden (! self->controlsHidden);
        else if (result == 3 && self->onClose)
            self->onClose();
        self->repaint();
    };
    if (showMenu)
        showMenu (menu, std::move (act));
    else
        menu.showMenuAsync (juce::PopupMenu::Options(), std::move (act));
}

void Oscilloscope::setControlsHidden (bool hidden)
{
    controlsHidden = hidden;
    // Without its controls the panel lets its parent show through, so it must stop claiming to be
    // opaque.
    setOpaque (! hidden);
    setBufferedToImage (hidden);
    // Presses on the picker are not handled while the controls are hidden, so it must not stay
    // open. The trail image goes too, since viewArea changes size.
    if (hidden)
        pickerOpen = false;
    trailImage = {};
    repaint();
}

void Oscilloscope::setSliderFromX (int slider, int x)
{
    const auto r = sliderBounds (slider);
    if (r.getWidth() <= 0)
        return;
    // Clamping lets the pointer leave the track during a drag while the value rests at its end.
    const double v = juce::jlimit (0.0, 1.0, (double) (x - r.getX()) / r.getWidth());
    if (viewMode == 1)
    {
        if (slider == 0) xyOffsetMs = 10.0 * v;
        // The range stops at 0.98, short of the 1 at which a repeated fade would lose nothing.
        if (slider == 1) persist = 0.98 * v;
        if (slider == 2) glow = 4.0 * v;
    }
    else if (viewMode == 2)
    {
        // The depth runs from 0.5 to 4.0, so the middle of the track gives 2.25. Full spin is 0.05
        // radians a tick, roughly 1.5 radians a second.
        if (slider == 0) camera.depth = 0.5 + 3.5 * v;
        if (slider == 1) persist = 0.98 * v;
        if (slider == 2) glow = 4.0 * v;
        if (slider == 3) spin = 0.05 * v;
    }
}

void Oscilloscope::setPickerFrom (juce::Point<int> p, Drag which)
{
    const auto panel = pickerBounds();
    // The same field rectangle is built in handleControlPress; the two must change together or the
    // colour picked will not match the spot pressed.
    const juce::Rectangle<int> field (panel.getX() + 4, panel.getY() + 4, 152, 92);
    if (which == Drag::pickerField)
    {
        pickerSaturation = juce::jlimit (0.0f, 1.0f, (float) (p.x - field.getX()) / 152.0f);
        // Brightness is inverted because y grows downwards: the top edge gives 1 and the bottom
        // edge 0.
        pickerBrightness = juce::jlimit (0.0f, 1.0f, 1.0f - (float) (p.y - field.getY()) / 92.0f);
    }
    else
    {
        // The hue bar shares the field's left edge and width, so the same x mapping serves both:
        // 76 pixels in gives 0.5.
        pickerHue = juce::jlimit (0.0f, 1.0f, (float) (p.x - field.getX()) / 152.0f);
    }
    customColour = juce::Colour::fromHSV (pickerHue, pickerSaturation, pickerBrightness, 1.0f);
    useCustomColour = true;
    // Trails already drawn hold the old colour, so they are dropped.
    trailImage = {};
}

// Returns true when a control took the press; on false mouseDown begins a move or resize. Tests
// run from top to bottom and the first hit wins, so their order decides where areas overlap.
bool Oscilloscope::handleControlPress (juce::Point<int> p)
{
    const int w = getWidth();
    // The picker opens over other controls, so it is tested before them.
    if (pickerOpen)
    {
        const auto panel = pickerBounds();
        const juce::Rectangle<int> field (panel.getX() + 4, panel.getY() + 4, 152, 92);
        const juce::Rectangle<int> bar (field.getX(), field.getBottom() + 6, 152, 12);
        const juce::Rectangle<int> reset (bar.getRight() - 40, bar.getBottom() + 2, 40, 14);
        if (field.contains (p) || bar.contains (p))
        {
            drag = field.contains (p) ? Drag::pickerField : Drag::pickerHue;
            setPickerFrom (p, drag);
            return true;
        }
        if (reset.contains (p))
        {
            useCustomColour = false;
            pickerOpen = false;
            trailImage = {};
            return true;
        }
        // A press elsewhere closes the picker and still reaches the control under it. The swatch
        // button is left out because its own toggle below would see the picker closed and open it
        // again.
        if (! panel.contains (p) && ! juce::Rectangle<int> (w - 74, 8, 16, 16).contains (p))
            pickerOpen = false;
    }

    if (juce::Rectangle<int> (w - 52, 8, 18, 16).contains (p))
    {
        setControlsHidden (true);
        return true;
    }
    if (juce::Rectangle<int> (w - 28, 6, 20, 20).contains (p))
    {
        if (onClose)
            onClose();
        return true;
    }
    for (int i = 0; i < 3; ++i)
        if (juce::Rectangle<int> (100 + 45 * i, 6, 42, 20).contains (p))
        {
            viewMode = i;
            // Trails belong to the view that drew them, so entering XY or XYZ starts with none.
            if (i > 0)
                trailImage = {};
            return true;
        }
    // This button exists only in Wave with MIDI sync. A second press cancels; otherwise
    // timerCallback ends learning once it finds a focused note.
    if (viewMode == 0 && syncMode == 1 && juce::Rectangle<int> (w - 247, 34, 48, 16).contains (p))
    {
        if (learning)
            learning = false;
        else
        {
            syncMode = 1;
            learning = true;
        }
        return true;
    }
    if (juce::Rectangle<int> (w - 74, 8, 16, 16).contains (p))
    {
        pickerOpen = ! pickerOpen;
        // The picker's markers start from the custom colour in use. With the accent colour they
        // stay where they were last.
        if (pickerOpen && useCustomColour)
            customColour.getHSB (pickerHue, pickerSaturation, pickerBrightness);
        return true;
    }
    for (int i = 0; i < sliderCount(); ++i)
        if (sliderBounds (i).contains (p))
        {
            drag = Drag::slider;
            dragSlider = i;
            setSliderFromX (i, p.x);
            return true;
        }
    // Tested after the buttons and sliders, so the rest of the view area orbits the camera. The
    // angles are saved because the drag adds its total distance to them, and orbiting halts the
    // spin in updateXy.
    if (viewMode == 2 && viewArea().contains (p))
    {
        drag = Drag::orbit;
        orbiting = true;
        yawAtDragStart = camera.yaw;
        pitchAtDragStart = camera.pitch;
        return true;
    }
    if (viewMode == 0)
    {
        // The button index is stored directly as the sync mode, so the left-to-right order must
        // match SyncMode. At a width of 420 the buttons begin at x = 227, 274, 321 and 368.
        for (int j = 0; j < 4; ++j)
            if (juce::Rectangle<int> (w - 193 + 47 * j, 34, 44, 16).contains (p))
            {
                syncMode = j;
                return true;
            }
        // The snap and follow buttons share the left side of the same row, so each set responds
        // only in its own mode.
        if (syncMode == 2)
            for (int k = 0; k < 5; ++k)
                if (juce::Rectangle<int> (8 + 34 * k, 34, 32, 16).contains (p))
                {
                    snapDivision = k;
                    return true;
                }
        if (syncMode == 0)
            for (int k = 0; k < 2; ++k)
                if (juce::Rectangle<int> (8 + 47 * k, 33, 44, 18).contains (p))
                {
                    followTop = k == 1;
                    return true;
                }
    }
    return false;
}

void Oscilloscope::mouseDown (const juce::MouseEvent& e)
{
    // Checked before the lock, since the menu is what offers Unlock.
    if (e.mods.isPopupMenu())
    {
        showContextMenu();
        return;
    }
    if (locked)
    {
        if (auto* parent = getParentComponent())
            parent->mouseDown (e.getEventRelativeTo (parent));
        return;
    }

    const auto p = e.getPosition();
    drag = Drag::none;
    // Measured in the parent's coordinates, because the panel's own origin moves with it during a
    // drag and would distort the distance.
    dragStart = e.getEventRelativeTo (getParentComponent() != nullptr ? getParentComponent() : this).getPosition();
    boundsAtDragStart = getBounds();

    if (controlsHidden)
    {
        // This corner button overlaps the enlarged grip area, so testing it first lets it win
        // there.
        if (juce::Rectangle<int> (getWidth() - 28, getHeight() - 24, 20, 18).contains (p))
            setControlsHidden (false);
        else
            drag = gripBounds().expanded (4).contains (p) ? Drag::resize : Drag::move;
        repaint();
        return;
    }

    if (! handleControlPress (p))
        drag = gripBounds().expanded (4).contains (p) ? Drag::resize : Drag::move;
    repaint();
}

void Oscilloscope::mouseDrag (const juce::MouseEvent& e)
{
    if (locked)
    {
        if (auto* parent = getParentComponent())
            parent->mouseDrag (e.getEventRelativeTo (parent));
        return;
    }
    auto* const parent = getParentComponent();
    const auto now = e.getEventRelativeTo (parent != nullptr ? parent : this).getPosition();
    const auto delta = now - dragStart;
    switch (drag)
    {
        case Drag::slider: setSliderFromX (dragSlider, e.getPosition().x); break;
        case Drag::pickerField:
        case Drag::pickerHue: setPickerFrom (e.getPosition(), drag); break;
        case Drag::orbit:
            // Each pixel turns the camera by 0.008 radians, so 100 pixels give 0.8. Pitch stops at
            // 1.4, just short of a right angle (about 1.57), so the view cannot tip over the top.
            camera.yaw = yawAtDragStart + 0.008 * (e.getDistanceFromDragStartX());
            camera.pitch = juce::jlimit (-1.4, 1.4, pitchAtDragStart + 0.008 * e.getDistanceFromDragStartY());
            break;
        case Drag::move:
        {
            // Starting from the bounds at the press, not the current ones, means the panel meets
            // the pointer again after being held at an edge.
            auto r = boundsAtDragStart + delta;
            if (parent != nullptr)
                r = r.constrainedWithin (movableArea());
            setTopLeftPosition (r.getPosition());
            break;
        }
        case Drag::resize:
        {
            const auto area = parent != nullptr ? movableArea() : juce::Rectangle<int> (1 << 16, 1 << 16);
            const int maxW = area.getWidth(), maxH = area.getHeight();
            // The minimum size wins even when the area is smaller. A width of 420 dragged left by
            // 300 would be 120 and becomes 200.
            const int width = std::min (std::max (minWidth, boundsAtDragStart.getWidth() + delta.x), std::max (minWidth, maxW));
            const int height = std::min (std::max (minHeight, boundsAtDragStart.getHeight() + delta.y), std::max (minHeight, maxH));
            auto r = boundsAtDragStart.withSize (width, height);
            if (parent != nullptr)
                r = r.constrainedWithin (area);
            setBounds (r);
            break;
        }
        case Drag::none: break;
    }
    repaint();
}

juce::Rectangle<int> Oscilloscope::movableArea() const
{
    if (getMovableArea)
        return getMovableArea();
    const auto* parent = getParentComponent();
    return parent != nullptr ? parent->getLocalBounds() : getBounds();
}

void Oscilloscope::mouseUp (const juce::MouseEvent& e)
{
    if (locked)
    {
        if (auto* parent = getParentComponent())
            parent->mouseUp (e.getEventRelativeTo (parent));
        return;
    }
    drag = Drag::none;
    orbiting = false;
    repaint();
}

void Oscilloscope::mouseMove (const juce::MouseEvent& e)
{
    // Uses the same enlarged grip as mouseDown, so the cursor changes exactly where a resize can
    // begin.
    setMouseCursor (gripBounds().expanded (4).contains (e.getPosition()) ? juce::MouseCursor::BottomRightCornerResizeCursor
                                                                          : juce::MouseCursor::NormalCursor);
}

void Oscilloscope::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (viewMode == 2 && viewArea().contains (e.getPosition()))
    {
        // These match the defaults in XyzCamera. Depth and spin belong to sliders and are left
        // alone.
        camera.pitch = 0.35;
        camera.yaw = 0.0;
        camera.distance = 2.5;
        repaint();
    }
}

void Oscilloscope::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (viewMode == 2 && viewArea().contains (e.getPosition()))
    {
        // A positive deltaY brings the camera closer. The limits of 0.8 and 8.0 keep it from
        // reaching the origin or drifting far away.
        camera.distance = juce::jlimit (0.8, 8.0, camera.distance - 1.5 * wheel.deltaY);
        repaint();
        return;
    }
    // Elsewhere the base class gets the event, which by default hands it on to the parent.
    juce::Component::mouseWheelMove (e, wheel);
}
