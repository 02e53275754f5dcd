/*
 * Turns design heights into fonts at the interface scale; the global getters read the percentage
 * on each call, so a font made earlier keeps its size.
 */
#include "services/Fonts.h"

#include "services/GlobalSettings.h"

#include <cmath>

namespace vt::fonts
{
juce::Font makeScaled (Weight w, float height, int uiScalePercent)
{
    // At 150 percent a height of 10 becomes 1.5 * 1.05 * 10 = 15.75.
    const float s = (float) juce::jlimit (100, 150, uiScalePercent);
    // Single precision in this order, so sizes match the design tables exactly.
    const float scaled = (s / 100.0f * 1.05f) * height;
    // Limiting cannot repair a NaN, so non-finite sizes are replaced first.
    auto font = make (w, juce::jlimit (0.1f, 10000.0f, std::isfinite (scaled) ? scaled : 0.1f));
    font.setExtraKerningFactor (0.04f);
    return font;
}
} // namespace vt::fonts

namespace
{
juce::Font scaledFont (vt::fonts::Weight w, float height)
{
    return vt::fonts::makeScaled (w, height, GlobalSettings::getInstance().getUiScalePercent());
}
} // namespace

juce::Font getRegularFont (float height) { return scaledFont (vt::fonts::Weight::regular, height); }
juce::Font getSemiBoldFont (float height) { return scaledFont (vt::fonts::Weight::semiBold, height); }
juce::Font getBoldFont (float height) { return scaledFont (vt::fonts::Weight::bold, height); }
