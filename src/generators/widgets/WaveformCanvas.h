#pragma once

#include "model/PitchPoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The small curve editor of the generator dialogs: t runs 0..1 across the
    canvas, values from minValue (bottom margin) to maxValue (top margin).
    Click adds, right-click deletes, middle or Alt drags Bézier handles,
    double-click toggles handles, Shift snaps to the grid; the link toggle
    ties the two end values. The owner reads `points` after `onChange`. */
class WaveformCanvas : public juce::Component
{
public:
    WaveformCanvas();
    explicit WaveformCanvas (juce::uint32 accentColour);
    ~WaveformCanvas() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Replaces the curve in the given order, clears the selection, calls onChange. */
    void setPoints (std::vector<PitchPoint>);
    /** Mirrors the curve in time (handles swap sides), clears the selection, calls onChange. */
    void flipHorizontal();

    std::function<void()> onChange;
    std::function<void (int index, double t, double value)> onPointDragged;
    double minValue = -1.0;
    double maxValue = 1.0;
    juce::uint32 curveColour = 0xff6366f1;
    bool tiedEndpoints = false;
    /** Straight segments only: no handles are offered, and points set with handles lose them. */
    bool straightOnly = false;
    int gridColumns = 16;
    int gridRows = 16;
    std::vector<PitchPoint> points;
    int selectedIndex = -1;
    bool dragging = false;
    int dragTarget = 0; ///< 0 the point, 1 its out handle, -1 its in handle
    bool bezierPress = false;
    bool handleMoved = false;
    juce::Point<float> pressPosition;
    bool axisLockDecided = false;
    bool axisLockHorizontal = false;
    juce::Rectangle<float> linkIconBounds;

    // Coordinate mapping (pixels of the current size).
    float xOf (double t) const;
    float yOf (double v) const;
    double valueAtY (float y) const;
    /** Pixels per value unit. */
    float pixelsPerValue() const;

private:
    void changed();
    int pointNear (juce::Point<float> at, float radius, bool fromLast) const;
    bool pressBezier (juce::Point<float> at);
    bool pressDelete (juce::Point<float> at);
    bool pressHandle (juce::Point<float> at);
    bool pressTieToggle (juce::Point<float> at);
    void pressAdd (juce::Point<float> at);
    void dragHandle (const juce::MouseEvent&);
    void dragPoint (const juce::MouseEvent&);
    void paintGrid (juce::Graphics&, float w, float h) const;
    void paintCurve (juce::Graphics&, float w) const;
    void paintPoints (juce::Graphics&) const;
    void paintLinkIcon (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformCanvas)
};
