#pragma once

#include "generators/widgets/GeneratorLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vt::widgets
{
/** Paints a row of joined buttons (outer corners rounded, the selected one in
    the accent, dividers between cells). selected -1 lights none. */
void paintSegmentedRow (juce::Graphics&, const std::vector<juce::Rectangle<float>>& cells, const juce::StringArray& labels,
                        int selected, const GeneratorLook&, float fontHeight);

/** The index of the cell holding the point (left/top inclusive), or -1. */
int cellAt (const std::vector<juce::Rectangle<float>>& cells, juce::Point<float>);
} // namespace vt::widgets
