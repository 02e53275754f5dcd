#pragma once

#include "generators/widgets/GeneratorLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vt::widgets
{
/** Paints a row of joined buttons (outer corners rounded, the selected one in
    the accent, dividers between cells). selected -1 lights none. A label too wide
    for its cell is squeezed, then shortened with an ellipsis (FittedText.h). */
void paintSegmentedRow (juce::Graphics&, const std::vector<juce::Rectangle<float>>& cells, const juce::StringArray& labels,
                        int selected, const GeneratorLook&, float fontHeight);

/** The cells of a row of labelled buttons: equal while every label (in `font`, with `padding`
    on each side) fits an equal share of the row; otherwise each shares the row by what its
    label needs, so a short label lends its room to a long one. */
std::vector<juce::Rectangle<float>> rowCells (juce::Rectangle<float> row, const juce::StringArray& labels, const juce::Font& font,
                                              float padding);

/** The index of the cell holding the point (left/top inclusive), or -1. */
int cellAt (const std::vector<juce::Rectangle<float>>& cells, juce::Point<float>);
} // namespace vt::widgets
