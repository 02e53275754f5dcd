#pragma once
#include "model/NoteData.h"

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

/** The navigator's overview map: pure geometry and the note drawing. */
namespace vt::roll::navigator
{
/** The map's pitch range: the notes' span (curves and LFO points included, ghosts left
    out) with three rows to spare; 0..127 when only ghosts exist; without notes the rows
    the view shows, with two to spare. */
std::pair<int, int> pitchRange (const std::vector<NoteData>&, float zoomY, float scrollY);

struct MapSpan
{
    juce::Rectangle<float> map;
    double startBeat = 0.0, endBeat = 0.0;
    int low = 0, high = 127;
    bool valid() const noexcept { return endBeat - startBeat >= 0.01 && high - low + 1 >= 1 && ! map.isEmpty(); }
    float pixelsPerBeat() const noexcept { return map.getWidth() / static_cast<float> (endBeat - startBeat); }
    float rowHeight() const noexcept { return map.getHeight() / static_cast<float> (high - low + 1); }
};

/** Draws the notes into the map (clipped to it); ghosted notes are left out. */
void paintNotes (juce::Graphics&, const MapSpan&, const std::vector<NoteData>&, juce::Colour accent);

struct ViewBoxInputs
{
    float scrollX = 0.0f, scrollY = 0.0f, zoomX = 1.0f, zoomY = 1.0f;
    int timelineBeats = 64;
    bool floating = false;
};
/** The view box clipped to the map; empty when under one pixel either way. */
juce::Rectangle<float> viewBox (const MapSpan&, const ViewBoxInputs&);
} // namespace vt::roll::navigator
