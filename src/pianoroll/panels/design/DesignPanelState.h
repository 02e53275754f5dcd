#pragma once
#include "pianoroll/panels/design/DesignPanelLayout.h"
#include "pianoroll/view/SpriteCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

/** The Design panel's own state: the theme name entry, the custom colour editor (edited slot,
    its colour, the hex entry and the eyedropper) and the slider and bar drags. */
struct DesignPanelState
{
    bool themeNameEntryOpen = false;
    juce::String themeNameText;
    float designContentHeight = 0.0f; ///< content height at the last paint (scroll limit)

    int customColourSlot = -1; ///< edited slot of the Custom skin; -1 none
    float customHue = 0.0f, customSaturation = 1.0f, customBrightness = 0.5f;
    bool hueBarDragging = false, saturationBarDragging = false, brightnessBarDragging = false;
    std::unique_ptr<juce::TextEditor> hexEditor; ///< the open hex entry ("designHex"), or none
    bool eyedropperActive = false;
    /** Renders what the eyedropper picks from; null renders the roll itself (tests feed it). */
    std::function<juce::Image (juce::Component&)> eyedropperSnapshot;

    /** LAYOUT slider being dragged: -1 none, else 0 grid opacity .. 4 playhead size. */
    int designSliderDragging = -1;

    vt::roll::DesignTarget designHover;     ///< the control whose hover look is shown
    vt::roll::SpriteCache designSkinTiles;  ///< pictures of the skin tiles
};

/** The Note Design panel's working state (the saved lists live in NoteDesignState). */
struct NoteDesignPanelState
{
    int designNoteId = -1;
    int noteDesignTab = 0; ///< 0 Color, 1 Style, 2 Expression
    bool designGradient = false;
    bool designEditingBottom = false;
    float pickerHue = 0.33f, pickerSaturation = 0.7f, pickerBrightness = 0.75f;
    std::uint32_t designColourA = 0xff22c55e, designColourB = 0xff16a34a;
    bool designNameEntryOpen = false;
    juce::String designNameText;
    bool svDragging = false, hueDragging = false;

    bool gradientNameEntryOpen = false;
    juce::String gradientNameText;
    int selectedGradientStop = -1;
    bool gradientStopDragging = false;
    bool lineWidthDragging = false;
};
