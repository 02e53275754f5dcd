/*
 * Computes how colours and images look beneath the dimming fills that cards lay over the roll. A
 * layer is mapped to its veil colour, and a stack of such veils is then either applied to a colour
 * one after another or folded into a single equivalent fill. The image version runs the colour
 * version on every pixel, so both give the same result.
 */
#include "pianoroll/view/RollVeils.h"

namespace vt::roll
{
juce::Colour veilColour (RollLayer layer) noexcept
{
    switch (layer)
    {
        case RollLayer::saveAsPatternPanel:
        case RollLayer::customChordEditor: return juce::Colour (0x99000000);
        case RollLayer::exportPanel: return juce::Colour (0xbb0a0a14);
        case RollLayer::setPitchEditor: return juce::Colour (0x80000000);
        case RollLayer::shortcutOverlay:
        case RollLayer::synthSwapCard: return juce::Colour (0xcc000000);
        case RollLayer::preferencesPanel:
        case RollLayer::cameraSettingsPanel:
        case RollLayer::mpeDefaultsPanel:
        case RollLayer::mpeRecordingPanel:
        case RollLayer::tuningSnapPanel:
        case RollLayer::playbackSettingsPanel: return juce::Colour (0xcc0a0f1a);
        default: return juce::Colours::transparentBlack;
    }
}

juce::Colour throughVeils (juce::Colour c, const std::vector<juce::Colour>& veils) noexcept
{
    // The veil borrows the colour's own alpha before mixing, so the interpolation moves only the
    // channels and the alpha stays put. Order matters: the last veil is the topmost.
    for (const auto veil : veils)
        c = c.interpolatedWith (veil.withAlpha (c.getAlpha()), veil.getFloatAlpha());
    return c;
}

juce::Colour combinedVeil (const std::vector<juce::Colour>& veils) noexcept
{
    // Premultiplied, in floats: rounding once keeps the stack's look within a step per channel.
    float clear = 1.0f, r = 0.0f, g = 0.0f, b = 0.0f;
    // Black at 0.5 followed by white at 0.5 gives r = 0.5 and clear = 0.25, so alpha is 0.75.
    for (const auto veil : veils)
    {
        const auto a = veil.getFloatAlpha();
        r = veil.getFloatRed() * a + r * (1.0f - a);
        g = veil.getFloatGreen() * a + g * (1.0f - a);
        b = veil.getFloatBlue() * a + b * (1.0f - a);
        clear *= 1.0f - a;
    }
    const auto alpha = 1.0f - clear;
    if (alpha <= 0.0f)
        return juce::Colours::transparentBlack;
    // Dividing by alpha undoes the premultiplication: 0.5 / 0.75 gives a channel of about 0.67.
    // The early return above keeps an empty or fully transparent stack from dividing by zero.
    return juce::Colour::fromFloatRGBA (r / alpha, g / alpha, b / alpha, alpha);
}

juce::Image throughVeils (const juce::Image& image, const std::vector<juce::Colour>& veils)
{
    if (veils.empty() || ! image.isValid())
        return image;
    auto out = image.convertedToFormat (juce::Image::ARGB);
    // An image that is already ARGB comes back from the conversion sharing its pixels, so without
    // this the caller's image would be changed too.
    out.duplicateIfShared();
    const juce::Image::BitmapData pixels (out, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            pixels.setPixelColour (x, y, throughVeils (pixels.getPixelColour (x, y), veils));
    return out;
}
} // namespace vt::roll
