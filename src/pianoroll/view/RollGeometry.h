#pragma once
#include <juce_graphics/juce_graphics.h>

/** The piano roll's view as a value: size, layout edges, zoom, scroll and timeline. Every
    conversion between pixels and beats or pitches goes through it, so painters, hit tests
    and tools agree on where things are.

    The roll has 128 pitch rows (pitch 127 on top) and a timeline of timelineBeats beats;
    zoomY = 128 / visible rows and zoomX = timeline / visible beats. Rows are measured over
    the whole height below gridTop, the expression panel included (it covers the lowest rows
    rather than squeezing them). */
struct RollGeometry
{
    int width = 0;
    int height = 0;
    int keyboardWidth = 40;
    int gridTop = 100;
    float zoomX = 2.0f;
    float zoomY = 5.12f;
    float scrollX = 0.0f;
    float scrollY = 55.0f;
    int timelineBeats = 64;
    int exprPanelCollapsedHeight = 34;
    bool exprPanelExpanded = false;
    int exprPanelHeight = 150;

    static constexpr float exprPanelHeaderHeight = 18.0f;

    float visibleRows() const noexcept { return 128.0f / zoomY; }
    float visibleBeats() const noexcept { return static_cast<float> (timelineBeats) / zoomX; }
    float rowHeight() const noexcept { return static_cast<float> (height - gridTop) / visibleRows(); }
    float pixelsPerBeat() const noexcept { return static_cast<float> (width - keyboardWidth) / visibleBeats(); }

    /** The pitch whose row holds y, clamped to 0..127 (far above the grid gives 127). */
    int yToPitch (float y) const noexcept;
    /** The top edge of a pitch's row. */
    float pitchToY (int pitch) const noexcept;
    double xToBeat (float x) const noexcept;
    float beatToX (double beat) const noexcept;
    /** A vertical distance in semitones, upward positive. */
    double pixelsToSemitones (float dy) const noexcept;
    float semitonesToPixels (double semitones) const noexcept;
    /** The y of a continuous pitch: whole pitches at their row centres. */
    float continuousPitchToY (double pitch) const noexcept;

    float exprPanelTotalHeight() const noexcept;
    juce::Rectangle<float> gridBounds() const noexcept;
    juce::Rectangle<float> exprPanelHeaderBounds() const noexcept;
    juce::Rectangle<float> velocityLaneBounds() const noexcept;

    /** Scroll limits: 0..max(0, timeline - visible beats) and 0..max(0, 128 - visible rows). */
    float maxScrollX() const noexcept;
    float maxScrollY() const noexcept;
    float clampScrollX (float x) const noexcept;
    float clampScrollY (float y) const noexcept;
};
