#pragma once
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <vector>

/** The reference image drawn over the grid: where it sits in beats and rows and how large,
    with the animation frames of an animated image. */
struct ImageOverlayState
{
    juce::Image imageOverlay;
    bool imageOverlayShown = false;
    float imageOverlayOpacity = 0.5f;
    float imageOverlayBeat = 0.0f;
    float imageOverlayPitch = 60.0f;
    float imageOverlayScaleX = 1.0f, imageOverlayScaleY = 1.0f;
    bool imageOverlayScalesLinked = true;
    float imageOverlayZoomX = 2.0f, imageOverlayZoomY = 5.12f; ///< zoom when placed
    std::vector<juce::Image> imageOverlayFrames;
    std::vector<int> imageOverlayFrameDelaysMs;
    int imageOverlayFrameIndex = 0;
    double imageOverlayElapsedMs = 0.0;
    double imageOverlayLastTickMs = 0.0;
    /** When the animation last found its window off the screen; empty while it was on it. */
    std::optional<double> imageOverlayWindowHiddenAtMs;
    int imageSliderGrabbed = -1; ///< the panel's slider being dragged: 0 Opacity .. 4 Scale H
};
