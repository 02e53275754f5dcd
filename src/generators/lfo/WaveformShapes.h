#pragma once

#include "model/PitchPoint.h"

#include <vector>

// The stock curves of the generator dialogs. Coordinates are single-precision
// constants widened to double, so shapes compare equal however they were made.

/** One sine cycle of five Bézier points (the default shape and canvas curve). */
std::vector<PitchPoint> defaultWaveformPoints();
std::vector<PitchPoint> makeTriangleShape();
std::vector<PitchPoint> makeSawShape();
std::vector<PitchPoint> makeSquareShape();
/** (0, 1) (1, 1): an envelope that changes nothing. */
std::vector<PitchPoint> makeFlatEnvelope();

namespace vt::lfo
{
/** Straight points from (t, value) pairs given as single-precision numbers. */
std::vector<PitchPoint> straightPoints (std::initializer_list<std::pair<float, float>> tv);
} // namespace vt::lfo
