/*
 * Paints buttons as a gradient body resting on a lip and builds the colour sets for them. The
 * colour functions return a BevelColourSet; a BevelLF keeps one, hands it to
 * drawBevelButtonBackground and draws the label on top. Both drawing steps must agree on the lip
 * height and the press offset, or the label would drift off the body.
 */
#include "instrument_panels/BevelLook.h"

#include "services/Fonts.h"

namespace vt::panels
{
namespace
{
BevelColourSet blend (std::uint32_t rgb, float topMix, float bottomMix, float topAlpha, float bottomAlpha,
                    std::uint32_t lip, std::uint32_t border, std::uint32_t borderHi, std::uint32_t text)
{
    // The alpha is set before mixing with the opaque panel colour, so the result stays partly
    // transparent: amber's top starts at alpha 0.3, and a 0.45 share of panel brings it to about
    // 0.3 * 0.55 + 0.45 = 0.615.
    const juce::Colour base (0xff000000 | rgb), panel (0xff1a2235);
    return { base.withAlpha (topAlpha).interpolatedWith (panel, topMix).getARGB(),
             base.withAlpha (bottomAlpha).interpolatedWith (panel, bottomMix).getARGB(),
             lip, border, borderHi, text, text };
}
} // namespace

void drawBevelButtonBackground (juce::Graphics& g, juce::Rectangle<float> b, const BevelColourSet& c, bool highlighted, bool down)
{
    if (b.isEmpty())
        return;
    const float corner = 5.0f;
    // The body stops 2 pixels above the bottom and covers the lip drawn before it, so 2 pixels of
    // lip show beneath. Pressed, the body moves down 1 pixel and leaves 1 showing.
    auto body = b.withTrimmedBottom (2.0f);
    if (down)
        body = body.translated (0.0f, 1.0f);
    g.setColour (juce::Colour (c[2]));
    g.fillRoundedRectangle (b.withTrimmedTop (2.0f), corner);
    g.setGradientFill (juce::ColourGradient (juce::Colour (c[0]), 0.0f, body.getY(), juce::Colour (c[1]), 0.0f, body.getBottom(), false));
    g.fillRoundedRectangle (body, corner);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.drawLine (body.getX() + corner, body.getY() + 1.0f, body.getRight() - corner, body.getY() + 1.0f, 1.0f);
    g.setColour (juce::Colour (highlighted ? c[4] : c[3]));
    // Insetting by half the stroke width keeps the 1 pixel outline inside the body.
    g.drawRoundedRectangle (body.reduced (0.5f), corner, 1.0f);
}

BevelColourSet neutralBevelColours()
{
    return { 0xff455264, 0xff1a2235, 0xff0f172a, 0xff334155, 0xff475569, 0xffe2e8f0, 0xffe2e8f0 };
}

BevelColourSet amberBevelColours()
{
    return blend (0xf59e0b, 0.45f, 0.55f, 0.3f, 0.15f, 0xff945f06, 0x66f59e0b, 0xa6f59e0b, 0xffe2e8f0);
}

BevelColourSet greyBevelColours()
{
    return blend (0x64748b, 0.5f, 0.6f, 0.25f, 0.12f, 0xff3c4654, 0x5964748b, 0x8c64748b, 0xffcbd5e1);
}

BevelColourSet guideBevelColours (int style)
{
    switch (style)
    {
        case 0: return makeGreenBevelColours();
        case 1: return amberBevelColours();
        case 2: return makeRedBevelColours();
        default: return greyBevelColours();
    }
}
} // namespace vt::panels

void BevelLF::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool highlighted, bool down)
{
    vt::panels::drawBevelButtonBackground (g, b.getLocalBounds().toFloat(), colours, highlighted, down);
}

void BevelLF::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool highlighted, bool down)
{
    auto area = b.getLocalBounds().withTrimmedBottom (2);
    if (down)
        area.translate (0, 1);
    g.setColour (juce::Colour (highlighted ? colours[6] : colours[5]));
    g.setFont (getSemiBoldFont (12.0f));
    g.drawText (b.getButtonText(), area, juce::Justification::centred, true);
}
