/*
 * Derives lane, row and grid line shades from the skin's own colours. Light backgrounds are
 * darkened and dark ones mostly brightened, so the light test decides the direction of each
 * background shade. The fades and alphas depend only on pixels per beat.
 */
#include "pianoroll/view/RollColours.h"

#include <algorithm>

namespace vt::roll
{
bool isLightSkin (juce::Colour b) noexcept
{
    // A brightest channel of 128 counts as light (0.502), 127 as dark (0.498).
    return static_cast<float> (std::max ({ b.getRed(), b.getGreen(), b.getBlue() })) / 255.0f > 0.5f;
}

juce::Colour laneBackgroundColour (juce::Colour b) noexcept
{
    return isLightSkin (b) ? b.darker (0.02f) : b.brighter (0.08f);
}

juce::Colour laneHeaderColour (juce::Colour b) noexcept
{
    return isLightSkin (b) ? b.darker (0.01f) : b.brighter (0.06f).withMultipliedSaturation (1.1f);
}

juce::Colour laneGridColour (juce::Colour g) noexcept
{
    return g.brighter (0.15f);
}

juce::Colour gridRowColour (juce::Colour b, bool blackRow, bool evenBlock) noexcept
{
    if (! blackRow)
        return evenBlock ? laneBackgroundColour (b) : laneHeaderColour (b);
    if (isLightSkin (b))
        return evenBlock ? b.darker (0.07f) : b.darker (0.04f);
    return evenBlock ? b.brighter (0.03f) : b.darker (0.02f);
}

float gridBarFade (float ppb) noexcept
{
    // At 7.5 px per beat the bar lines are half faded in.
    return std::clamp ((ppb - 5.0f) / 5.0f, 0.0f, 1.0f);
}

float gridBeatFade (float ppb) noexcept
{
    return std::clamp ((ppb - 12.0f) / 8.0f, 0.0f, 1.0f);
}

float gridSubBeatAlpha (int level, float ppb) noexcept
{
    switch (level)
    {
        // The level appears at 0.08 rather than from nothing: 45 px gives 0.24, and 60 px reaches
        // the 0.4 cap.
        case 1: return ppb > 30.0f ? std::min (0.4f, 0.08f + 0.32f * (ppb - 30.0f) / 30.0f) : 0.0f;
        case 2: return ppb > 60.0f ? std::min (0.45f, 0.12f + 0.33f * (ppb - 60.0f) / 60.0f) : 0.0f;
        case 3: return ppb > 120.0f ? std::min (0.35f, 0.1f + 0.25f * (ppb - 120.0f) / 80.0f) : 0.0f;
        case 4: return ppb > 240.0f ? std::min (0.3f, 0.08f + 0.22f * (ppb - 240.0f) / 160.0f) : 0.0f;
        default: return 0.0f;
    }
}
} // namespace vt::roll
