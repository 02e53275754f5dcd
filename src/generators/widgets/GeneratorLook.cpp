/*
 * Holds the one process-wide look and builds interface fonts from a look's faces. Both font
 * methods scale the height and share a helper, which falls back to the default sans-serif when no
 * face is set.
 */
#include "generators/widgets/GeneratorLook.h"

#include <algorithm>

namespace
{
GeneratorLook& storedLook()
{
    static GeneratorLook look;
    return look;
}

juce::Font sized (const std::function<juce::Font (float)>& face, bool bold, float height)
{
    if (face)
        return face (height).withExtraKerningFactor (0.04f);
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, bold ? juce::Font::bold : juce::Font::plain)
        .withExtraKerningFactor (0.04f);
}
} // namespace

juce::Font GeneratorLook::regular (float height) const { return sized (regularFace, false, height * uiScale * 1.05f); }

juce::Font GeneratorLook::semiBold (float height) const { return sized (semiBoldFace, true, height * uiScale * 1.05f); }

float GeneratorLook::scaleFromPercent (int percent) noexcept
{
    // 85 gives 1.0, 125 gives 1.25 and 200 gives 1.5.
    return static_cast<float> (std::clamp (percent, 100, 150)) / 100.0f;
}

const GeneratorLook& currentGeneratorLook() { return storedLook(); }

void setCurrentGeneratorLook (GeneratorLook look)
{
    // Clamped before it is stored, so dialogs that copy the current look need not check the scale
    // themselves.
    look.uiScale = std::clamp (look.uiScale, 1.0f, 1.5f);
    storedLook() = std::move (look);
}
