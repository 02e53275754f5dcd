#pragma once

#include "platform/ScaledMenuLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <utility>

/** A combo box whose text grows with the UI scale: at most 16 px, 85 % of the box's height,
    with the 16 px limit grown by the scale. Its text and its drop-down list are drawn in the
    interface face when one is given (the framework's font otherwise); the list is drawn at the
    scale as every menu is (the framework's 17 px rows at 100 %). */
class ScaledComboBoxLookAndFeel : public vt::platform::ScaledMenuLook
{
public:
    explicit ScaledComboBoxLookAndFeel (float uiScale, std::function<juce::Font (float)> faceIn = {})
        : vt::platform::ScaledMenuLook (uiScale), scale (std::clamp (uiScale, 1.0f, 1.5f)), face (std::move (faceIn))
    {
    }

    juce::Font getComboBoxFont (juce::ComboBox& box) override
    {
        return inFace (std::min (16.0f * scale, static_cast<float> (box.getHeight()) * 0.85f));
    }

    juce::Font getPopupMenuFont() override { return inFace (17.0f * scale); }

private:
    juce::Font inFace (float height) const { return face ? face (height) : juce::Font (height); }

    float scale;
    std::function<juce::Font (float)> face;
};
