#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace vt::test
{
/** Paints a component (and its children) into an image without a window. */
inline juce::Image paintToImage (juce::Component& c, int width, int height)
{
    c.setSize (width, height);
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}
} // namespace vt::test
