#pragma once
#include "model/PitchPoint.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vt::ramp
{
/** What one ramp write takes besides the note. */
struct RampWriteSettings
{
    std::vector<PitchPoint> shape; ///< x 0..1, y in half-depths (an End shape as shown, mirrored)
    double depth = 7.0;            ///< semitones
    double time = 0.25;            ///< beats
    bool fromEnd = false;
    bool extendMidi = false;
};

/** A note's new timing and pitch points. */
struct RampedNote
{
    double start = 0.0, length = 1.0;
    std::vector<PitchPoint> points;
};

/** The ramp written into a note whose pitch points are P (sorted), start S and length L.
    `factor` scales the ramp's depth: `factorAfter` false scales the half-depth before the
    ramp is built (values and handle heights), true moves only the built values towards the
    junction (a preview's random depth). Extend MIDI lengthens the note by the ramp time, at
    the start by no more than the room before it. Nothing when the ramp would be shorter than
    0.001 beat. */
std::optional<RampedNote> rampNote (const std::vector<PitchPoint>& P, double S, double L, const RampWriteSettings&,
                                    double factor = 1.0, bool factorAfter = false);

/** The depth factor 0..1 of a hashed value (index x 0x9E3779B1 XOR seed, or id x 0x9E3779B1). */
double depthFactor (std::uint32_t x) noexcept;
inline double depthFactorForIndex (int index, int seed) noexcept
{
    return depthFactor ((static_cast<std::uint32_t> (index) * 0x9E3779B1u) ^ static_cast<std::uint32_t> (seed));
}
inline double depthFactorForId (int id) noexcept { return depthFactor (static_cast<std::uint32_t> (id) * 0x9E3779B1u); }

/** The shape a quick ramp uses without a stored one: a rise into the note, or, from the end,
    its mirror (a fall out of it). */
std::vector<PitchPoint> defaultQuickShape (bool fromEnd);
} // namespace vt::ramp
