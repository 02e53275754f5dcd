/*
 * Turns column-major magnitudes into an ARGB picture, one pixel per value. renderImage cuts each
 * value at the threshold, stretches what remains to 0..1, applies the gamma and asks bandColour
 * for the colour; values under the threshold become transparent.
 */
#include "analysis/SpectrogramImage.h"
#include "analysis/SpectrogramAnalysis.h"
#include <algorithm>
#include <cmath>

namespace vt::spectrogram
{
juce::Colour bandColour (float g) noexcept
{
    float r = 0, gr = 0, b = 0;
    // g = 1 gives 5 here, and the clamp keeps it in the last band with u = 1. For g = 0.5 the band
    // is 2 and u is 0.5.
    const float band = std::clamp (std::floor (g / 0.2f), 0.0f, 4.0f);
    const float u = std::clamp ((g - band * 0.2f) / 0.2f, 0.0f, 1.0f);
    switch (static_cast<int> (band))
    {
        case 0: r = 0.22f * u; gr = 0.0f; b = 0.3f * u; break;
        // Each band starts at the colour where the previous one ends, so the gradient has no
        // steps; change both ends together.
        case 1: r = 0.22f + 0.55f * u; gr = 0.0f; b = 0.3f + 0.3f * u; break;
        case 2: r = 0.77f + 0.15f * u; gr = 0.22f * u; b = 0.6f - 0.6f * u; break;
        case 3: r = 0.92f + 0.05f * u; gr = 0.22f + 0.5f * u; b = 0.0f; break;
        default: r = 0.97f; gr = 0.72f + 0.26f * u; b = 0.4f * u; break;
    }
    return juce::Colour::fromFloatRGBA (r, gr, b, 1.0f);
}

void renderImage (const std::vector<float>& magnitudes, int columns, const DisplaySettings& s, juce::Image& image)
{
    if (magnitudes.empty() || columns <= 0 || magnitudes.size() < static_cast<size_t> (columns) * rowCount)
        return;
    if (! image.isValid() || image.getWidth() != columns || image.getHeight() != rowCount || image.getFormat() != juce::Image::ARGB)
        image = juce::Image (juce::Image::ARGB, columns, rowCount, false); // every pixel is written below

    const float threshold = std::clamp ((s.thresholdDb + 90.0f) / 90.0f, 0.0f, 1.0f);
    // A threshold of 0 dB leaves no span, and the floor avoids a division by zero.
    const float span = std::max (1.0f - threshold, 0.001f);
    const float gamma = 1.0f / std::max (s.brightness, 0.1f);
    // An octave is 12 semitones of 4 rows.
    const int shift = 48 * s.octaveShift;

    // Pixels are written straight into the ARGB bitmap (the image is made ARGB above).
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto transparent = juce::Colours::transparentBlack.getPixelARGB();
    for (int x = 0; x < columns; ++x)
    {
        const float* column = magnitudes.data() + static_cast<size_t> (x) * rowCount;
        for (int j = 0; j < rowCount; ++j)
        {
            const int row = j + shift;
            // Rows shifted out of range count as silence.
            const float v = row >= 0 && row < rowCount ? column[row] : 0.0f;
            auto* const pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, rowCount - 1 - j));
            if (v < threshold)
            {
                pixel->set (transparent);
                continue;
            }
            const float g = std::pow (std::clamp ((v - threshold) / span, 0.0f, 1.0f), gamma);
            pixel->set (bandColour (g).getPixelARGB());
        }
    }
}
} // namespace vt::spectrogram
