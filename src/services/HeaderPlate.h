#pragma once
#include <juce_graphics/juce_graphics.h>

/** The outline shared by header widgets, dialog buttons and canvas panels: top-left and
    bottom-right corners rounded by r, top-right and bottom-left cut straight by c. */
juce::Path makeChamferedRectPath (juce::Rectangle<float> area, float r, float c);

/** The header widgets' plate: the chamfered shape over the widget with a dark vertical
    gradient, a one-pixel top highlight and a border. */
void paintHeaderPlate (juce::Graphics&, juce::Rectangle<int> bounds, bool hovered, juce::Colour border,
                       float borderWidth, float highlightShortening = 0.0f);
