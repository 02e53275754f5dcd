/*
 * Works out the canvas painters' shades from the current skin's base colours, and builds two bevel
 * sets from constants that ignore the skin. The painter colours go through the shared SkinManager
 * at the moment of the call and nothing is cached, so a painter has to ask again at each paint to
 * follow a skin change.
 */
#include "services/SkinManager.h"

namespace
{
const SkinManager& skins() { return SkinManager::getInstance(); }
juce::Colour background() { return juce::Colour (skins().getBackgroundColour()); }
juce::Colour grid() { return juce::Colour (skins().getCurrentSkin().grid); }
juce::Colour note() { return juce::Colour (skins().getNoteColour()); }
bool light() { return skins().isCurrentSkinLight(); }

/** The fixed bevel set: base colour at two alphas, each blended toward the strip's panel
    colour, then the underside, outlines and text. */
BevelColourSet makeBevel (std::uint32_t rgb, std::uint32_t underside)
{
    // rgb must arrive without alpha bits, because the outline entries below OR their own alpha
    // into the top byte.
    const juce::Colour base (0xff000000 | rgb);
    const juce::Colour panel (0xff1a2235);
    // The panel is opaque and the base is not, so the fill stays translucent: 0.3 + 0.45 * 0.7
    // gives an alpha of about 0.62.
    return { base.withAlpha (0.3f).interpolatedWith (panel, 0.45f).getARGB(),
             base.withAlpha (0.15f).interpolatedWith (panel, 0.55f).getARGB(),
             underside,
             (0x66u << 24) | rgb,
             (0xa6u << 24) | rgb,
             0xffe2e8f0,
             0xffe2e8f0 };
}
} // namespace

std::uint32_t currentBackgroundColour() noexcept { return skins().getBackgroundColour(); }

std::uint32_t laneBackgroundColour() noexcept
{
    // A light skin has little room above it, so the lane goes darker there: Yams' 255 becomes 255
    // / 1.02 = 250, while Midnight's red of 9 rises to about 27.
    return (light() ? background().darker (0.02f) : background().brighter (0.08f)).getARGB();
}

std::uint32_t laneHeaderColour() noexcept
{
    return (light() ? background().darker (0.01f) : background().brighter (0.06f).withMultipliedSaturation (1.1f)).getARGB();
}

std::uint32_t laneGridColour() noexcept { return grid().brighter (0.15f).getARGB(); }
std::uint32_t rulerTickColour() noexcept { return grid().brighter (0.35f).getARGB(); }
std::uint32_t noteBodyColour() noexcept { return note().getARGB(); }
std::uint32_t noteOutlineColour() noexcept { return note().brighter (0.2f).getARGB(); }
std::uint32_t noteHighlightColour() noexcept { return note().brighter (0.5f).withAlpha (0.95f).getARGB(); }
std::uint32_t keyboardWhiteKeyColour() noexcept { return background().brighter (0.12f).getARGB(); }
std::uint32_t keyboardBlackKeyColour() noexcept { return background().darker (0.35f).getARGB(); }

BevelColourSet makeGreenBevelColours() { return makeBevel (0x4ade80, 0xff2c864d); }
BevelColourSet makeRedBevelColours() { return makeBevel (0xef4444, 0xff902929); }
