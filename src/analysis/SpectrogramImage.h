#pragma once
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace vt::spectrogram
{
struct DisplaySettings
{
    float thresholdDb = -60.0f; ///< -90..0
    float brightness = 2.0f;    ///< gamma 1 / max(brightness, 0.1)
    int octaveShift = 0;        ///< row r shows row r + 48 x shift
};

/** The colour of a magnitude g (0..1) above the threshold: five bands from dark violet
    through magenta, orange and yellow to pale yellow. Opaque. */
juce::Colour bandColour (float g) noexcept;

/** Renders the magnitudes (column-major, 348 rows) into `image`: reused when it is columns
    x 348 ARGB, else replaced. Row 0 (note 21) is the bottom of the image. Nothing happens
    when the magnitudes are empty or hold fewer than columns x 348 values. */
void renderImage (const std::vector<float>& magnitudes, int columns, const DisplaySettings&, juce::Image& image);
} // namespace vt::spectrogram
