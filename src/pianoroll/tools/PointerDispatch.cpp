#include "pianoroll/PianoRollEditor.h"

// The framework's mouse events become PointerEvents; the tools answer those, so tests drive
// the roll without a window.

void PianoRollEditor::mouseMove (const juce::MouseEvent& e) { onMove (PointerEvent::from (e)); }
void PianoRollEditor::mouseDown (const juce::MouseEvent& e) { onPress (PointerEvent::from (e)); }
void PianoRollEditor::mouseDrag (const juce::MouseEvent& e) { onDrag (PointerEvent::from (e)); }
void PianoRollEditor::mouseUp (const juce::MouseEvent& e) { onRelease (PointerEvent::from (e)); }

void PianoRollEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    onPress (PointerEvent::from (e));
}

void PianoRollEditor::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}
void PianoRollEditor::mouseMagnify (const juce::MouseEvent&, float) {}

void PianoRollEditor::onPress (const PointerEvent& e)
{
    // Every press may begin something timed (holds, long presses); the timer serves them.
    wakeTimer();
    if (getGridBounds().contains (e.position) && currentTool == Tool::stamp)
    {
        stampMouseX = e.position.x;
        stampMouseY = e.position.y;
    }
}

void PianoRollEditor::onDrag (const PointerEvent& e)
{
    autoScrollNearEdges (e.position.x, e.position.y);
}

void PianoRollEditor::onRelease (const PointerEvent&) {}

void PianoRollEditor::onMove (const PointerEvent& e)
{
    if (currentTool == Tool::stamp && getGridBounds().contains (e.position))
    {
        stampMouseX = e.position.x;
        stampMouseY = e.position.y;
    }
}
