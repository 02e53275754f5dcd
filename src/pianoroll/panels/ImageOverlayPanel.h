#pragma once
#include "pianoroll/tools/PointerEvent.h"
#include "pianoroll/view/CardZoom.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

class PianoRollEditor;
struct ImageOverlayState;

namespace vt::roll
{
/** The image panel's parts. Sliders: 0 Opacity, 1 Position X, 2 Position Y, 3 Scale W, 4 Scale H. */
struct ImagePanelLayout
{
    juce::Rectangle<float> panel, title, lockButton, clearButton;
    std::array<float, 5> rowTops {};                       ///< label row top of each slider
    std::array<juce::Rectangle<float>, 5> sliderHits {};    ///< where a press grabs each slider
    float trackX = 0.0f, trackWidth = 138.0f;
    CardZoom zoom; ///< the parts are grown by the interface scale; the painter draws at 100 %
    bool folded = false; ///< only the title row with a Clear button (no sliders, no link)
};

/** The panel at the grid's right edge, left of the side action bar, centred on the grid. With
    the scan panel shown it goes 8 px under it, or above it when the grid ends first, or beside
    it on its left when neither fits. Where it would lie over one of `keepClear` (the corner
    buttons) or the scan panel, it moves left until it is 8 px clear of them; it stays inside the
    grid. Where it would still lie over one of those or over one of `openPanels` (the other panels
    open on the roll), it goes to the nearest place in the grid clear of them all by 8 px. The
    panel and its parts grow by the interface scale (1 .. 1.5). */
ImagePanelLayout layoutImagePanel (float rollWidth, juce::Rectangle<float> grid, juce::Rectangle<float> scanPanel,
                                   const std::vector<juce::Rectangle<float>>& keepClear = {}, float scale = 1.0f,
                                   const std::vector<juce::Rectangle<float>>& openPanels = {});
/** The panel folded to its title row with a Clear button, 150 x 20 grown by the interface scale,
    at the right of `strip` (the band the other panels leave it at the grid's bottom), moved left
    until it is 8 px clear of `keepClear` (the corner buttons). */
ImagePanelLayout foldedImagePanel (float rollWidth, juce::Rectangle<float> strip, const std::vector<juce::Rectangle<float>>& keepClear,
                                   float scale);
/** The same parts at 100 %, about the same corner: what the painter draws through the zoom. */
ImagePanelLayout unscaledImagePanel (const ImagePanelLayout&);

/** The roll's image panel as it stands now: the one layout its painter, presses and drags share. */
ImagePanelLayout imagePanelLayout (const PianoRollEditor&);

/** A slider's value for a track position 0..1, and the position drawn for a value. */
float imageSliderValue (int slider, float position, float timelineBeats) noexcept;
float imageSliderPosition (int slider, float value, float timelineBeats) noexcept;
juce::String imageSliderText (int slider, float value);
/** Sets a slider's value; with the scales linked, either scale sets both. */
void setImageSlider (ImageOverlayState&, int slider, float value);

bool pressImagePanel (PianoRollEditor&, const PointerEvent&);
/** Drags of the scan panel (header and sliders) and of the image panel's sliders. */
bool dragOverlayPanels (PianoRollEditor&, const PointerEvent&);
void releaseOverlayPanels (PianoRollEditor&);
} // namespace vt::roll
