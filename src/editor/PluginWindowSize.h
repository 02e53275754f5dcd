#pragma once
#include <juce_graphics/juce_graphics.h>

namespace vt::editor
{
/** The main window's size and limits around a hosted instrument's editor of w × h. */
struct PluginWindowSize
{
    juce::Point<int> size, minimum, maximum;
};
/** A large editor (over 1400 × 900 either way) on a display scaled above 1 is taken at its
    scaled-down size first. The window leaves room for the header and the mapping strip at the
    interface scale, and neither its size nor its minimum goes below the smallest window of that
    scale: a small editor is framed inside it. */
PluginWindowSize windowAroundPluginEditor (int w, int h, double displayScale, float uiScale = 1.0f);
} // namespace vt::editor
