#pragma once
#include "model/PitchPoint.h"

#include <juce_core/juce_core.h>

#include <vector>

/** A named colour gradient the note design panel offers for colouring notes by expression. */
struct GradientPreset
{
    juce::String name;
    std::vector<GradientStop> stops; ///< positions ascending from 0 to 1
};

/** A new list of the eight built-in gradient presets. */
std::vector<GradientPreset> makeGradientPresets();
