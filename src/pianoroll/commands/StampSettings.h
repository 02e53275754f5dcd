#pragma once
#include "pianoroll/panels/StampPanelLayout.h"

#include <array>
#include <optional>

/** The Stamp tool's chord and arpeggio settings and its floating panel. */
struct StampSettings
{
    int stampMode = 0;   ///< 0 chords, 1 patterns
    int chordFamily = 2; ///< triads
    int chordIndex = 0;
    int chordInversion = 0;
    double stampLengthBeats = 4.0;
    float stampMouseX = -1.0f, stampMouseY = -1.0f; ///< last mouse position over the grid (-1: none)
    bool stampArpOn = false;
    int stampArpRate = 3; ///< index into the arpeggio rate table
    int stampArpFeel = 0; ///< 0 straight, 1 step x 1.5, 2 step x 2/3
    int stampArpPattern = 0;
    double stampArpGate = 0.8;
    bool stampBassOn = false;
    bool stampBassInArp = false;
    int selectedPatternIndex = -1;
    float stampWheelAccumulator = 0.0f; ///< wheel travel not yet turned into a chord step

    juce::Point<float> stampPanelOffset; ///< the user's drag away from the panel's home corner
    bool stampPanelDragging = false;
    juce::Point<float> stampPanelDragLast;
    bool gateDragging = false;
    /** As last painted; empty while another tool is active (the panel's own bounds are
        with the other overlays' list rectangles). */
    juce::Rectangle<float> createChordButtonBounds, gateSliderBounds;
    /** The last layouts and what they were laid out for (text is measured once per change): the
        panel in its share of the room and in the whole room, which the sharing asks for. */
    mutable std::array<std::optional<std::pair<vt::roll::StampPanelInput, vt::roll::StampPanelLayout>>, 2> stampLayoutCache;
};
