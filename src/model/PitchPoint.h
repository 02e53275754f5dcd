#pragma once
#include <cstdint>

/** One point of any curve: note pitch and expression curves, LFO shapes and
    generated points, chop curves and CC-lane curves.

    `t` is a fraction 0..1 of the note on note curves and beats on CC-lane
    curves; `value` is semitones relative to the note on the pitch curve and
    0..1 elsewhere. The handles are offsets of the Bézier control points from
    the point (x in units of `t`, y in units of `value`). */
struct PitchPoint
{
    double t = 0.0;
    double value = 0.0;
    double hix = 0.0, hiy = 0.0; ///< in-handle (x normally negative)
    double hox = 0.0, hoy = 0.0; ///< out-handle (x normally positive)
    bool broken = false;         ///< handles edited independently (editor only)
    bool org = false;            ///< automatic pitch end point; trailing ones are ignored by pitch evaluation

    PitchPoint() = default;
    PitchPoint (double tIn, double valueIn) noexcept : t (tIn), value (valueIn) {}

    /** True when any handle value is not exactly 0 (a NaN counts as non-zero). */
    bool hasHandles() const noexcept
    {
        return ! (hix == 0.0) || ! (hiy == 0.0) || ! (hox == 0.0) || ! (hoy == 0.0);
    }

    /** Zeroes position, value, handles and `broken`; keeps `org`. */
    void clearExpressionPoint() noexcept
    {
        t = value = hix = hiy = hox = hoy = 0.0;
        broken = false;
    }

    bool operator== (const PitchPoint&) const = default;
};

/** One stop of a note's own expression-colour gradient. */
struct GradientStop
{
    float p = 0.0f;        ///< position 0..1
    std::uint32_t c = 0;   ///< ARGB colour

    bool operator== (const GradientStop&) const = default;
};
