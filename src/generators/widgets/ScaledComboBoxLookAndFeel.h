#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

/** A combo box whose text grows with the UI scale: the framework's own font (at most 16 px,
    85 % of the box's height) with its 16 px limit grown by the scale, so at 100 % it is the
    framework's font unchanged. */
class ScaledComboBoxLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit ScaledComboBoxLookAndFeel (float uiScale) : scale (std::clamp (uiScale, 1.0f, 1.5f)) {}

    juce::Font getComboBoxFont (juce::ComboBox& box) override
    {
        return { std::min (16.0f * scale, static_cast<float> (box.getHeight()) * 0.85f) };
    }

private:
    float scale;
};
