#pragma once
#include "analysis/ScanTracing.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** The scan panel's place and switches, its drags, and the trace settings and path. */
struct ScanOverlayState
{
    float scanPanelOffsetX = 0.0f, scanPanelOffsetY = 0.0f; ///< from the grid's bottom-right home
    bool scanPanelCollapsed = false;                        ///< only the header is shown
    bool scanPanelLocked = false;                           ///< presses but right ones pass through
    bool scanTraceOn = false;                               ///< the Brush and Pencil trace the scan
    float scanSmoothing = 0.09f, scanQuantize = 0.22f;      ///< 0..1

    bool scanPanelDragging = false;
    juce::Point<float> scanPanelDragOffset;
    int scanSliderGrabbed = -1;  ///< 0 Threshold, 1 Opacity, 2 Brightness, 4 volume, 5 Smoothing, 6 Quantize
    bool scanImageDirty = false; ///< a look slider moved: the image is rendered again at the next tick

    std::vector<TracePoint> tracePath; ///< columns and pitches under the pointer
    double traceTolerance = 1.5;          ///< semitones around the path the tracer looks
    bool traceDirty = false;              ///< the path grew: traced again at the next tick
    /** The tracer (null: the spectrogram tracer on the scan's copy); tests count its calls. */
    std::function<std::vector<ScannedNoteEvent> (const std::vector<TracePoint>&)> traceTracer;
    ScanRequest traceRequest; ///< the scan's spectrogram, copied again only when it changed
};
