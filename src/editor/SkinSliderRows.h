#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** Where a colour slider row is drawn: left x, the running y (advanced by each row), the
    interface scale factor s, the row width and height. */
struct SliderRowLayout
{
    float x = 0.0f;
    float y = 0.0f;
    float s = 1.0f;
    float w = 0.0f;
    float h = 0.0f;
};

/** The hue, saturation and brightness bars the design panel uses to edit a Custom skin colour.
    Each paints its label and bar for the edited colour (hue, saturation, brightness 0..1) with
    a marker at value (0..1), stores the bar's rectangle in barArea (the drag area), advances
    layout.y to the next row and returns it. */
float paintHueSliderRow (juce::Graphics&, SliderRowLayout&, float hue, float saturation, float brightness,
                         float value, juce::Rectangle<float>& barArea);
float paintSaturationSliderRow (juce::Graphics&, SliderRowLayout&, float hue, float saturation, float brightness,
                                float value, juce::Rectangle<float>& barArea);
float paintBrightnessSliderRow (juce::Graphics&, SliderRowLayout&, float hue, float saturation, float brightness,
                                float value, juce::Rectangle<float>& barArea);
