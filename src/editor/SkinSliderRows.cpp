/*
 * Draws the three colour slider rows through one shared painter. Each public function supplies a
 * letter and a function from a position along the bar to a colour, so the bar previews what
 * dragging there would give. The rows share the layout: each moves its y down, so the order of the
 * calls is the order on screen.
 */
#include "editor/SkinSliderRows.h"

#include "services/Fonts.h"

#include <cmath>
#include <functional>

namespace
{
float paintRow (juce::Graphics& g, SliderRowLayout& row, const char* label, float value,
                const std::function<juce::Colour (float)>& colourAt, juce::Rectangle<float>& barArea)
{
    g.setFont (getRegularFont (10.0f));
    g.setColour (juce::Colour (0xff94a3b8));
    g.drawText (label, juce::Rectangle<float> (row.x, row.y, 14.0f * row.s, row.h), juce::Justification::centredLeft, false);

    const juce::Rectangle<float> bar (row.x + 16.0f * row.s, row.y, row.w - 16.0f * row.s, row.h);
    barArea = bar;
    const float barWidth = bar.getWidth();
    // One column per pixel, so t starts at 0 and stays below 1: a bar 100 wide ends at 0.99.
    for (int i = 0; (float) i < barWidth; ++i)
    {
        g.setColour (colourAt ((float) i / barWidth));
        g.fillRect (juce::Rectangle<float> (bar.getX() + (float) i, bar.getY(), 1.0f, bar.getHeight()));
    }

    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (bar, 2.0f, 0.6f);

    // A NaN would pass through jlimit and make the int cast below undefined, so a non-finite value
    // is drawn at 0.
    const float v = std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
    // Cut to a whole pixel so that the marker fills one sharp column: bar x 20, width 100 and v
    // 0.505 give 70.5, drawn at 70.
    const auto markerX = (float) (int) (bar.getX() + v * barWidth);
    g.setColour (juce::Colours::white);
    g.fillRect (juce::Rectangle<float> (markerX, row.y - 1.0f, 1.0f, row.h + 2.0f));

    // The gap of 3 grows with the scale, whereas row.h is added as the caller gave it.
    row.y = row.y + 3.0f * row.s + row.h;
    return row.y;
}
} // namespace

float paintHueSliderRow (juce::Graphics& g, SliderRowLayout& row, float, float, float, float value,
                         juce::Rectangle<float>& barArea)
{
    // Ignores the edited saturation and brightness, so the hues stay distinguishable even when the
    // edited colour is grey or black.
    return paintRow (g, row, "H", value, [] (float t) { return juce::Colour (t, 1.0f, 1.0f, (juce::uint8) 255); }, barArea);
}

float paintSaturationSliderRow (juce::Graphics& g, SliderRowLayout& row, float hue, float, float brightness,
                                float value, juce::Rectangle<float>& barArea)
{
    return paintRow (g, row, "S", value, [=] (float t) { return juce::Colour (hue, t, brightness, (juce::uint8) 255); }, barArea);
}

float paintBrightnessSliderRow (juce::Graphics& g, SliderRowLayout& row, float hue, float saturation, float,
                                float value, juce::Rectangle<float>& barArea)
{
    return paintRow (g, row, "B", value, [=] (float t) { return juce::Colour (hue, saturation, t, (juce::uint8) 255); }, barArea);
}
