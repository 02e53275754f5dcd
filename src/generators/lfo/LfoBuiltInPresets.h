#pragma once

#include "model/PitchPoint.h"

#include <juce_core/juce_core.h>

#include <vector>

/** One of the stock LFO settings of the preset box (ids 1..10). */
struct LfoBuiltInPreset
{
    int id = 0;
    juce::String name;
    std::vector<PitchPoint> shape;
    double cycles = 1.0;
    double depth = 1.0;
    bool tiedEndpoints = true;
    int shapeType = -1; ///< shape button to light, -1 leaves the lit button as it is
};

namespace vt::lfo
{
inline constexpr int randomPresetId = 11;
inline constexpr int firstUserPresetId = 100;

/** The ten stock presets in preset-box order. */
const std::vector<LfoBuiltInPreset>& builtInPresets();

/** The preset of an id 1..10, or nullptr. */
const LfoBuiltInPreset* builtInPreset (int id);

/** The label of the random-preset item. */
juce::String randomPresetName();

/** A random shape, cycle count (1..8) and the tie, drawn from the generator in
    a fixed order so a seeded generator repeats it. */
struct RandomLfo
{
    std::vector<PitchPoint> shape;
    int cycles = 1;
};
RandomLfo makeRandomLfo (juce::Random&);
} // namespace vt::lfo
