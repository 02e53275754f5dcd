#pragma once
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace vt::roll
{
/** What the Design panel's layout depends on besides the roll's size. */
struct DesignLayoutInput
{
    float rollWidth = 0.0f, rollHeight = 0.0f;
    float scale = 1.0f;  ///< UI scale factor, 1.0 to 1.5
    float scroll = 0.0f; ///< content scroll offset in pixels
    /** The roll's room for cards (CardRoom.h); empty: the panel stands where the roll puts it. */
    juce::Rectangle<int> room;
    int numSkins = 0;
    int numSavedThemes = 0;
    bool themeNameEntryOpen = false;
    bool slotChosen = false; ///< a custom colour slot is being edited
};

/** Every rectangle of the Design panel, the scroll offset already applied. The painter, the
    press and the drag handlers all read this one layout. */
struct DesignLayout
{
    using Rect = juce::Rectangle<float>;
    static constexpr int maxSkinTiles = 15;
    static constexpr int numSliders = 5;

    float s = 1.0f, x0 = 0.0f, w = 0.0f;
    Rect panel, title, close;
    Rect content; ///< the clipped, scrolling area

    Rect uiScaleLabel;
    std::array<Rect, 3> scaleButtons;
    Rect themesHeader;
    std::vector<Rect> skinTiles; ///< clickable areas (k × 60s) of the tiles drawn, at most 15
    float tileWidth = 0.0f;
    float themesDivider = 0.0f;

    Rect savedHeader, saveButton, nameEntry, nameOk, emptyList;
    std::vector<Rect> savedRows, savedDeletes;
    float savedDivider = 0.0f;

    Rect customHeader;
    std::array<Rect, 8> swatches;
    std::array<Rect, 3> barLabels, bars; ///< H, S, B (only with a slot chosen)
    Rect preview, hexField, eyedropper;  ///< only with a slot chosen
    float customDivider = 0.0f;

    Rect layoutHeader;
    std::array<Rect, numSliders> sliders; ///< press areas (c × 24s); the track is 15s lower, 4 high
    Rect optionsHeader;
    std::array<Rect, 2> switchLabels, switchTracks, switchHits;

    float contentTop = 0.0f;     ///< where the content starts before scrolling
    float contentHeight = 0.0f;  ///< from the content's top to its end
    float visibleHeight = 0.0f;  ///< the content area's height

    /** The track of slider i (where its fraction is measured). */
    Rect sliderTrack (size_t i) const { return { sliders[i].getX(), sliders[i].getY() + 15.0f * s, sliders[i].getWidth(), 4.0f }; }
};

DesignLayout layoutDesignPanel (const DesignLayoutInput&);

/** The kinds of control on the Design panel. */
enum class DesignControl
{
    none,
    close,
    skinTile,
    saveButton,
    nameOk,
    savedDelete,
    savedRow,
    optionSwitch,
    scaleButton,
    swatch,
    hexField,
    eyedropper,
    colourBar,
    slider
};

/** One control: its kind and, for rows of alike controls, which one. */
struct DesignTarget
{
    DesignControl control = DesignControl::none;
    int index = -1;
    bool operator== (const DesignTarget& o) const noexcept { return control == o.control && index == o.index; }
    bool operator!= (const DesignTarget& o) const noexcept { return ! (*this == o); }
};

/** The control under a point, tested in the order presses take them: the close button, then
    the controls inside the scrolling content (the name entry's "OK" only while it is open; the
    hex field, eyedropper and colour bars only with a slot chosen). Press, hover and the
    painter's hover look all ask this. */
DesignTarget designControlAt (const DesignLayout&, juce::Point<float>, bool slotChosen, bool nameEntryOpen);
/** Where a control's hover look is drawn: its rectangle, with room for a slider's knob. */
juce::Rectangle<float> designHoverArea (const DesignLayout&, DesignTarget);

/** The scroll offset kept within 0 .. max(0, content − visible). */
float clampDesignScroll (float scroll, float contentHeight, float visibleHeight) noexcept;

/** A LAYOUT slider's value from the fraction along its track (0 grid opacity, 1 note thickness,
    2 point size, 3 playhead opacity, 4 playhead size), and back. */
float designSliderValue (int slider, float fraction) noexcept;
float designSliderFraction (int slider, float value) noexcept;
/** The value text a LAYOUT slider shows ("50%", "Off", "12px", ...). */
juce::String designSliderText (int slider, float value);
} // namespace vt::roll
