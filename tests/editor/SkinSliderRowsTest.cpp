/*
 * Paints the hue, saturation and brightness slider rows into a small image and checks the reported
 * geometry and the colours of single pixels. The three painters share one signature, so a helper
 * runs whichever is passed and returns the image, the bar and the next y together. Colours are
 * then read at a fraction of the bar's width, away from the value marker.
 */
#include "editor/SkinSliderRows.h"

#include <gtest/gtest.h>

namespace
{
struct Painted
{
    juce::Image image { juce::Image::ARGB, 240, 40, true };
    juce::Rectangle<float> bar;
    float nextY = 0.0f;
    SliderRowLayout row { 10.0f, 5.0f, 1.0f, 200.0f, 12.0f };
};

using RowPainter = float (*) (juce::Graphics&, SliderRowLayout&, float, float, float, float, juce::Rectangle<float>&);

Painted paint (RowPainter painter, float h, float s, float b, float value)
{
    Painted p;
    juce::Graphics g (p.image);
    // The painter moves p.row.y on and fills p.bar, so both are results as much as the returned y.
    p.nextY = painter (g, p.row, h, s, b, value, p.bar);
    return p;
}

juce::Colour at (const Painted& p, float fraction)
{
    return p.image.getPixelAt ((int) (p.bar.getX() + fraction * p.bar.getWidth()), (int) p.bar.getCentreY());
}
} // namespace

TEST (SkinSliderRows, RowsReportTheirBarAndAdvanceTheRunningY)
{
    const auto p = paint (&paintHueSliderRow, 0.0f, 0.0f, 0.0f, 0.5f);
    // The bar starts 16 px into the row: 10 + 16 = 26, leaving 200 - 16 = 184. At scale 1.5 below
    // the inset is 24 and the step down grows from 15 to 22.5.
    EXPECT_EQ (p.bar, juce::Rectangle<float> (26.0f, 5.0f, 184.0f, 12.0f));
    EXPECT_FLOAT_EQ (p.nextY, 20.0f);
    EXPECT_FLOAT_EQ (p.row.y, 20.0f);

    SliderRowLayout scaled { 0.0f, 0.0f, 1.5f, 300.0f, 18.0f };
    juce::Image image (juce::Image::ARGB, 320, 60, true);
    juce::Graphics g (image);
    juce::Rectangle<float> bar;
    paintSaturationSliderRow (g, scaled, 0.0f, 1.0f, 1.0f, 0.0f, bar);
    EXPECT_EQ (bar, juce::Rectangle<float> (24.0f, 0.0f, 276.0f, 18.0f));
    EXPECT_FLOAT_EQ (scaled.y, 22.5f);
}

TEST (SkinSliderRows, EachBarSweepsItsOwnComponentAndMarksTheValue)
{
    // Hue sweeps at full saturation and brightness, whatever the edited colour.
    const auto hue = paint (&paintHueSliderRow, 0.6f, 0.1f, 0.2f, 0.5f);
    // Red lies at hue 0 and green at one third, so 0.02 and 0.34 land almost on them.
    EXPECT_GT (at (hue, 0.02f).getRed(), 240);
    EXPECT_LT (at (hue, 0.02f).getGreen(), 60);
    EXPECT_GT (at (hue, 0.34f).getGreen(), 240);
    EXPECT_LT (at (hue, 0.34f).getRed(), 60);
    const int markerX = (int) (hue.bar.getX() + 0.5f * hue.bar.getWidth());
    EXPECT_EQ (hue.image.getPixelAt (markerX, (int) hue.bar.getCentreY()), juce::Colours::white);
    EXPECT_EQ (hue.image.getPixelAt (markerX, (int) hue.bar.getY() - 1), juce::Colours::white);

    // Saturation keeps the edited hue (green here) and brightness, from grey to full colour.
    const auto sat = paint (&paintSaturationSliderRow, 1.0f / 3.0f, 0.2f, 1.0f, 0.0f);
    const auto grey = at (sat, 0.05f);
    // At 5 % saturation red is about 242 against a green of 255, within the 20 allowed.
    EXPECT_NEAR (grey.getRed(), grey.getGreen(), 20);
    const auto full = at (sat, 0.97f);
    EXPECT_GT (full.getGreen(), 240);
    EXPECT_LT (full.getRed(), 30);

    // Brightness runs from black to the edited hue and saturation.
    const auto bri = paint (&paintBrightnessSliderRow, 0.0f, 1.0f, 0.3f, 1.0f);
    EXPECT_LT (at (bri, 0.02f).getRed(), 20);
    EXPECT_GT (at (bri, 0.9f).getRed(), 200);
    EXPECT_LT (at (bri, 0.9f).getGreen(), 30);
}
