#pragma once
#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace vt::roll::expr
{
/** The skin's colours the panel paints with, read once per paint. */
struct PanelColours
{
    juce::Colour shadow, surface, raised, border, text, text2, background, header, accent, accent2;
    bool light = false;

    static PanelColours current();
    /** The value area's background: on light skins the background a little darker, else the header colour. */
    juce::Colour laneBackground() const { return light ? background.withMultipliedBrightness (0.9615385f) : header; }
    juce::Colour onSkin (std::uint32_t lightArgb, std::uint32_t darkArgb) const { return juce::Colour (light ? lightArgb : darkArgb); }
};

/** A rounded control: fill, outline and a centred label, ending in an ellipsis when the control is
    too narrow for it. */
void drawButton (juce::Graphics&, juce::Rectangle<float>, juce::Colour fill, juce::Colour outline, float outlineWidth,
                 const juce::String& label, juce::Colour labelColour, const juce::Font&);
/** Horizontal grid lines with percentage labels in the keyboard's column. */
void drawValueLabel (juce::Graphics&, const juce::String&, float y, float keyboardWidth, juce::Colour);
/** The zero zone under value 0 and its top line. */
void drawZeroZone (juce::Graphics&, juce::Rectangle<float> value, juce::Colour raised);
/** A handle line and its diamond end. */
void drawHandle (juce::Graphics&, juce::Point<float> from, juce::Point<float> to, juce::Colour);
/** Beat lines over the value area (step by zoom, triplets when asked). */
void drawBeatLines (juce::Graphics&, juce::Rectangle<float> value, double firstBeat, double lastBeat, float pixelsPerBeat,
                    bool triplets, const std::function<float (double)>& beatToX, juce::Colour raised, float fractionAlpha);
} // namespace vt::roll::expr
