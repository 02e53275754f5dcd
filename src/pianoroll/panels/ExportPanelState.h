#pragma once
#include <juce_graphics/juce_graphics.h>

/** The Export panel's choices. The panel's open flag lives with the other panel flags. */
struct ExportPanelState
{
    int exportTab = 0;          ///< 0 MIDI, 1 Audio, 2 Sketch
    int exportMidiFormat = -1;  ///< 0 Standard MIDI, 1 MPE MIDI, -1 follow the output mode
    int exportBendRange = 48;   ///< MPE member bend range, 1..96
    bool exportIncludePressure = true, exportIncludeSlide = true, exportIncludePan = true;
    bool exportDragHover = false;   ///< the pointer is over "Drag to your DAW"
    bool exportDragStarted = false; ///< a drag-out started in the current gesture
    bool exportDragArmed = false;   ///< the current gesture was pressed on "Drag to your DAW"
    juce::Point<float> exportPressPosition;
};
