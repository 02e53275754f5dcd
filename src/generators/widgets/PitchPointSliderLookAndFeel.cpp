/*
 * Paints a linear slider as a one-pixel track, filled with the accent up to the current position,
 * and a round shaded thumb. The thumb is built from overlapping discs painted back to front, so
 * the order of the calls makes the shading.
 */
#include "generators/widgets/PitchPointSliderLookAndFeel.h"

#include "generators/widgets/GlowButton.h"

PitchPointSliderLookAndFeel::PitchPointSliderLookAndFeel (juce::uint32 accentIn) : accent (accentIn) {}

// The style and the minimum and maximum positions are ignored, so a slider of another linear style
// would still get this horizontal drawing.
void PitchPointSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                    float sliderPos, float, float, juce::Slider::SliderStyle,
                                                    juce::Slider& slider)
{
    const float cy = static_cast<float> (y) + static_cast<float> (height) / 2.0f;
    const float p = sliderPos;
    const auto fx = static_cast<float> (x);
    g.setColour (juce::Colour (0x26ffffffu));
    g.fillRoundedRectangle (fx, cy - 0.5f, static_cast<float> (width), 1.0f, 0.5f);
    g.setColour (juce::Colour (accent).withAlpha (static_cast<juce::uint8> (0x8c)));
    // The position is in the same coordinates as x, so the difference is the filled length; it is
    // held at zero for a position left of the track.
    g.fillRoundedRectangle (fx, cy - 0.5f, std::max (0.0f, p - fx), 1.0f, 0.5f);

    const auto thumb = slider.isMouseButtonDown() ? vt::glow::lighten (juce::Colour (accent), 1.0f / 1.4f) : juce::Colour (accent);
    const auto dark = vt::glow::darken (thumb, 0.5f);
    g.setColour (juce::Colour (0x59000000u));
    g.fillEllipse (p - 7.0f + 1.0f, cy - 7.0f + 1.5f, 14.0f, 14.0f);
    g.setColour (thumb);
    g.fillEllipse (p - 7.0f, cy - 7.0f, 14.0f, 14.0f);
    g.setColour (dark);
    g.drawEllipse (p - 7.0f, cy - 7.0f, 14.0f, 14.0f, 1.2f);
    g.setColour (juce::Colour (0x73ffffffu));
    // The pale disc sits 1.54 px up and left of the centre. The thumb-coloured disc of the same
    // size, 0.385 px down and right, then covers all but a crescent of it.
    g.fillEllipse (p - 1.54f - 3.85f, cy - 1.54f - 3.85f, 7.7f, 7.7f);
    g.setColour (thumb);
    g.fillEllipse (p + 0.385f - 3.85f, cy + 0.385f - 3.85f, 7.7f, 7.7f);
    g.setColour (dark.withAlpha (static_cast<juce::uint8> (0xb2)));
    g.drawEllipse (p - 7.0f, cy - 7.0f, 14.0f, 14.0f, 1.0f);
}
