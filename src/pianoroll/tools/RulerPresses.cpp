#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/tools/HitTesting.h"
#include "pianoroll/tools/RulerGestures.h"
#include "pianoroll/tools/TriggerCueEditing.h"

#include <cmath>
#include <limits>

// Presses on the ruler band: the play start marker, the loop end marker, a time range and,
// in trigger mode with the cue dialog open, the handles of the selected cue.

namespace ruler = vt::roll::ruler;

namespace
{
bool validCue (TriggerCueEditing* dialog, int index)
{
    return dialog != nullptr && index >= 0 && index < static_cast<int> (dialog->editedCues().size());
}
} // namespace

void PianoRollEditor::setPlayStart (double beat)
{
    // One value: the marker band draws it, playback and paste start there, the state saves it.
    playStartBeat = beat;
}

double PianoRollEditor::rulerBeatAt (float x, bool altHeld) const
{
    return std::max (0.0, snapBeatToGrid (std::max (0.0, xToBeat (x)), altHeld));
}

void PianoRollEditor::publishDialogCues()
{
    if (midiTriggerDialog == nullptr)
        return;
    if (processor != nullptr)
    {
        processor->triggerCues = midiTriggerDialog->editedCues();
        processor->publishTriggerCues();
    }
    midiTriggerDialog->cuesEdited();
}

bool PianoRollEditor::pressRuler (const PointerEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    if (y < static_cast<float> (toolbarHeight) || y >= static_cast<float> (gridTop) || x < static_cast<float> (keyboardWidth))
        return false;
    const bool alt = e.modifiers.isAltDown();
    const auto nearLoopMarker = [&] { return std::abs (x - beatToX (getLoopMarkerBeat())) < ruler::loopMarkerReach; };

    if (e.isRight() && nearLoopMarker())
    {
        loopMarkerDisabled = ! loopMarkerDisabled;
        repaint();
        return true;
    }
    const bool dialogOpen = playbackMode == 1 && midiTriggerDialog != nullptr;
    const bool cueSelected = dialogOpen && midiTriggerDialog->selectedCueIndex() >= 0;
    if (! cueSelected)
    {
        const bool rightRangeTool = e.isRight() && (currentTool == Tool::pencil || currentTool == Tool::point);
        if (currentTool == Tool::select || rightRangeTool)
        {
            const double b = snapBeatToGridNonNegative (xToBeat (x), alt);
            timeRangeDragging = true;
            timeRangeAnchor = timeRangeStart = timeRangeEnd = b;
            timeRangeOn = true;
            repaint();
            return true;
        }
        if (nearLoopMarker())
        {
            loopMarkerDisabled = false;
            loopMarkerDragging = true;
            repaint();
            return true;
        }
    }
    if (dialogOpen && pressCueMarkers (x, alt))
        return true;

    setPlayStart (rulerBeatAt (x, alt));
    playStartDragging = true;
    repaint();
    return true;
}

bool PianoRollEditor::pressCueMarkers (float x, bool alt)
{
    auto& cues = midiTriggerDialog->editedCues();
    const int c = midiTriggerDialog->selectedCueIndex();
    if (validCue (midiTriggerDialog, c))
    {
        auto& cue = cues[static_cast<size_t> (c)];
        const double loopEnd = getLoopEndBeat();
        const float loopBackX = cue.loopBack >= 0.0 ? beatToX (cue.loopBack) : std::numeric_limits<float>::quiet_NaN();
        draggedCueHandle = ruler::nearestCueHandle (x, beatToX (cue.beat), beatToX (ruler::cueWindowEnd (cue, loopEnd)), loopBackX);
        ruler::moveCueHandle (cue, draggedCueHandle, snapBeatToGrid (xToBeat (x), alt), loopEnd);
        cueMarkerDragging = true;
        publishDialogCues();
        repaint();
        return true;
    }
    for (int i = 0; i < static_cast<int> (cues.size()); ++i)
        if (i != c && std::abs (x - beatToX (cues[static_cast<size_t> (i)].beat)) < ruler::cueSelectReach)
        {
            midiTriggerDialog->selectCue (i);
            midiTriggerDialog->cuesEdited();
            repaint();
            return true;
        }
    // A selected cue that vanished from the list: the press changes nothing.
    return c >= 0;
}

bool PianoRollEditor::dragRuler (const PointerEvent& e)
{
    const float x = e.position.x;
    const bool alt = e.modifiers.isAltDown();
    if (playStartDragging)
        setPlayStart (rulerBeatAt (x, alt));
    else if (timeRangeDragging)
    {
        const double b = snapBeatToGridNonNegative (xToBeat (x), alt);
        timeRangeStart = std::min (b, timeRangeAnchor);
        timeRangeEnd = std::max (b, timeRangeAnchor);
    }
    else if (loopMarkerDragging)
    {
        // The loop end always follows the grid; Alt does not free it.
        const double step = timeSnapOn ? vt::roll::gridStepForZoom (getPixelsPerBeat(), tripletGrid) : 0.0;
        loopEndBeat = ruler::loopEndDragBeat (xToBeat (x), xToBeat (static_cast<float> (getWidth())), step);
        loopEndManual = true;
        handKeptSettingsToProcessor(); // a save while the window stays open keeps it
    }
    else if (cueMarkerDragging)
    {
        const int c = midiTriggerDialog != nullptr ? midiTriggerDialog->selectedCueIndex() : -1;
        if (! validCue (midiTriggerDialog, c))
            return true;
        auto& cue = midiTriggerDialog->editedCues()[static_cast<size_t> (c)];
        ruler::moveCueHandle (cue, draggedCueHandle, snapBeatToGrid (xToBeat (x), alt), getLoopEndBeat());
        publishDialogCues();
    }
    else
        return false;
    repaint();
    return true;
}

bool PianoRollEditor::releaseRulerMarkers()
{
    if (playStartDragging)
    {
        playStartDragging = false;
        setPlayStart (std::max (0.0, playStartBeat));
    }
    else if (loopMarkerDragging)
        loopMarkerDragging = false;
    else if (cueMarkerDragging)
        cueMarkerDragging = false;
    else
        return false;
    repaint();
    return true;
}

void PianoRollEditor::releaseTimeRange()
{
    if (! timeRangeDragging)
        return;
    timeRangeDragging = false;
    // A click without movement leaves the selection and the play start as they were.
    if (timeRangeOn && timeRangeStart < timeRangeEnd)
    {
        setPlayStart (timeRangeStart);
        selectedNoteIds.clear();
        activeNoteId = -1;
        const auto ids = ruler::notesInTimeRange (notes, timeRangeStart, timeRangeEnd);
        selectedNoteIds.insert (ids.begin(), ids.end());
        if (! ids.empty())
            activeNoteId = ids.front();
    }
    repaint();
}

void PianoRollEditor::clearStaleChromeDrags()
{
    // Every press starts a new gesture: a chrome drag still set here lost its release (focus
    // taken mid-drag), and must neither keep a preview sounding nor steer the next drag.
    if (keyboardStripHeld)
        releaseKeyboardPanOrGhost();
    playStartDragging = timeRangeDragging = loopMarkerDragging = cueMarkerDragging = false;
    viewPanning = ghostPainting = false;
    ghostPainted.clear();
    releaseNavigator();
}
