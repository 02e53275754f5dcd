#pragma once
#include "services/Fonts.h"

#include <juce_graphics/juce_graphics.h>

/** Drawing helpers shared by the Stamp panel, the pattern browser and their overlays. */
namespace vt::roll::stampstyle
{
inline juce::Font regular (float h) { return vt::fonts::make (vt::fonts::Weight::regular, h); }
inline juce::Font semibold (float h) { return vt::fonts::make (vt::fonts::Weight::semiBold, h); }

/** The panel's and the browser's texts at the interface scale: sizes are given at 100 %. */
struct ScaledFonts
{
    float scale = 1.0f;
    juce::Font regular (float h) const { return stampstyle::regular (h * scale); }
    juce::Font semibold (float h) const { return stampstyle::semibold (h * scale); }
};

/** Each of red, green and blue c becomes 255 - (255 - c) / (1 + amount); alpha kept. */
inline juce::Colour brighten (juce::Colour c, float amount)
{
    const auto up = [amount] (juce::uint8 v) { return static_cast<juce::uint8> (255.0f - (255.0f - v) / (1.0f + amount)); };
    return juce::Colour::fromRGBA (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

/** Each of red, green and blue c becomes 255 - (255 - c) × factor; alpha kept. */
inline juce::Colour lighten (juce::Colour c, float factor)
{
    const auto up = [factor] (juce::uint8 v) { return static_cast<juce::uint8> (255.0f - (255.0f - v) * factor); };
    return juce::Colour::fromRGBA (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

inline void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> box, const juce::Font& font, juce::Colour c,
                  juce::Justification j = juce::Justification::centredLeft)
{
    g.setFont (font);
    g.setColour (c);
    g.drawText (s, box, j, false);
}

inline void chip (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour fill, juce::Colour border, float borderWidth)
{
    g.setColour (fill);
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (border);
    g.drawRoundedRectangle (r, 3.0f, borderWidth);
}

/** The floating panels' frame: a dark gradient, a slate border and a faint top highlight. */
inline void frame (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xf20e1220), r.getY(), juce::Colour (0xf2060a12), r.getBottom()));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (r.reduced (0.5f), 3.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffff));
    g.fillRect (r.withHeight (1.0f));
}

inline const juce::Colour unselectedFill { 0xff0f0f14 }, unselectedBorder { 0xff252530 }, mutedText { 0xff94a3b8 },
    hintText { 0xff64748b }, green { 0xff22c55e }, amber { 0xfff59e0b };
} // namespace vt::roll::stampstyle
