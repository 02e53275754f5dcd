// The frame that scrolls a dialog taller than the roll's room, and the backdrop that shows the
// dialog's finishing row at the room's bottom.
#include "pianoroll/view/DialogRoomParts.h"

#include "pianoroll/PianoRollEditor.h"

namespace vt::roll::room
{
ScrollFrame::ScrollFrame (RoomPlace& o) : owner (o)
{
    // Only the dialog inside takes presses; the wheel reaches the frame through it.
    setInterceptsMouseClicks (false, true);
    setWantsKeyboardFocus (false);
}

void ScrollFrame::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const float dy = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    if (dy == 0.0f)
        return;
    // About 40 pixels a notch; the smallest turn still moves.
    const int pixels = juce::roundToInt (-dy * 200.0f);
    owner.scrollBy (pixels != 0 ? pixels : (dy > 0.0f ? -1 : 1));
}

void ScrollFrame::paint (juce::Graphics& g)
{
    // The roll paints this ground under its children; a dialog under this one lies over it.
    auto* roll = dynamic_cast<PianoRollEditor*> (getParentComponent());
    if (roll == nullptr)
        return;
    const juce::Graphics::ScopedSaveState save (g);
    g.setOrigin (-getPosition());
    roll->paintPlainGround (g, getBounds());
}

void ScrollFrame::paintOverChildren (juce::Graphics& g)
{
    const float track = static_cast<float> (bodyHeight) - 8.0f;
    if (maxScroll <= 0 || track < 12.0f)
        return;
    const float visible = static_cast<float> (bodyHeight);
    const float thumb = std::max (12.0f, track * visible / (visible + static_cast<float> (maxScroll)));
    const float y = 4.0f + (track - thumb) * static_cast<float> (scroll) / static_cast<float> (maxScroll);
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.fillRoundedRectangle (static_cast<float> (getWidth()) - 6.0f, y, 3.0f, thumb, 1.5f);
}

void ScrollFrame::childrenChanged()
{
    if (getNumChildComponents() == 0)
        owner.frameLostDialog();
}

FootBackdrop::FootBackdrop (juce::Component& d) : dialog (d)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void FootBackdrop::paint (juce::Graphics& g)
{
    // The dialogs' bodies are slightly see-through: a dark base keeps the scrolled part under
    // the row from showing, and the dialog's own painting of the row goes over it.
    juce::Path base;
    base.addRoundedRectangle (0.0f, 0.0f, static_cast<float> (getWidth()), static_cast<float> (getHeight()), 5.0f, 5.0f, false,
                              false, true, true);
    g.setColour (juce::Colour (0xff070b14));
    g.fillPath (base);
    g.setOrigin ({ -getX(), -rowTop });
    dialog.paint (g);
}

juce::MouseCursor FootBackdrop::getMouseCursor() { return dialog.getMouseCursor(); }

juce::MouseEvent FootBackdrop::toDialog (const juce::MouseEvent& e) const
{
    const juce::Point<float> offset (static_cast<float> (getX()), static_cast<float> (rowTop));
    return { e.source,       e.position + offset, e.mods,     e.pressure,    e.orientation,
             e.rotation,     e.tiltX,             e.tiltY,    &dialog,       &dialog,
             e.eventTime,    e.mouseDownPosition + offset,    e.mouseDownTime, e.getNumberOfClicks(),
             e.mouseWasDraggedSinceMouseDown() };
}

// Each handler hands the event on last: the dialog may close (and this backdrop go) in it.
void FootBackdrop::mouseEnter (const juce::MouseEvent& e) { dialog.mouseMove (toDialog (e)); }
void FootBackdrop::mouseMove (const juce::MouseEvent& e) { dialog.mouseMove (toDialog (e)); }
void FootBackdrop::mouseExit (const juce::MouseEvent& e) { dialog.mouseExit (toDialog (e)); }
void FootBackdrop::mouseDown (const juce::MouseEvent& e) { dialog.mouseDown (toDialog (e)); }
void FootBackdrop::mouseDrag (const juce::MouseEvent& e) { dialog.mouseDrag (toDialog (e)); }
void FootBackdrop::mouseUp (const juce::MouseEvent& e) { dialog.mouseUp (toDialog (e)); }
void FootBackdrop::mouseDoubleClick (const juce::MouseEvent& e) { dialog.mouseDoubleClick (toDialog (e)); }

void FootBackdrop::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Over the pinned row the wheel scrolls the frame, never what the dialog has under it.
    if (auto* frame = dialog.getParentComponent())
        frame->mouseWheelMove (e.getEventRelativeTo (frame), wheel);
}
} // namespace vt::roll::room
