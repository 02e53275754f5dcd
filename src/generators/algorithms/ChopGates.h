#pragma once

#include "generators/algorithms/ChopRhythms.h"

#include <vector>

namespace vt::chop
{
/** Speed-warped time: a 257-entry cumulative table of the speed curve over the
    chop range, and its inverse from "amount of pattern" back to range time. */
class WarpTable
{
public:
    WarpTable (const std::vector<PitchPoint>& speed, double lo, double hi, double factor);
    double total() const noexcept { return b[256]; }
    /** Range time 0..1 at which the cumulative value x is reached. */
    double inverse (double x) const noexcept;

private:
    double b[257] {};
};

/** Even slices (n of them, spaced by the speed curve): n + 1 times from 0 to
    1; none for fewer than two slices. */
std::vector<double> evenSliceTimes (int slices, const std::vector<PitchPoint>& speed);

/** A rhythm repeated over the chop range at a rate and warped by the speed
    curve, as (start, end) fractions of the range. */
std::vector<RhythmGate> warpedRhythmGates (const ChopRhythm&, double rate, const std::vector<PitchPoint>& speed);

/** Slice times of rhythm gates: 0, then each gate's start and end, then 1. */
std::vector<double> rhythmSliceTimes (const std::vector<RhythmGate>& gates);
} // namespace vt::chop
