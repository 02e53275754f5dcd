#pragma once
#include "model/PitchPoint.h"
#include <cstdint>
#include <vector>

/** One sounding stretch of a rhythm chop, fractions 0..1 of the chop range. */
struct ChopGate
{
    double s = 0.0;
    double e = 0.0;

    bool operator== (const ChopGate&) const = default;
};

/** Chop settings of a note (used only while the note's `chopOn` is set).
    The chop range is `rs`..`re` of the note; `CVP` and `CGP` positions are
    fractions of that range. */
struct NoteChop
{
    std::int32_t mode = 0;   ///< 0 slices, >= 1 rhythm
    std::int32_t slices = 4; ///< dialog setting only
    double gap = 0.1;        ///< silent fraction at the end of each slice
    bool curve = true;       ///< "Follow Curve"
    std::vector<PitchPoint> CSP;  ///< "Speed" curve (dialog only)
    std::vector<PitchPoint> CVP;  ///< "Velocity" curve
    std::vector<PitchPoint> CGP;  ///< "Gap Curve"
    std::vector<double> CSlice;   ///< slice boundaries, ascending
    std::vector<ChopGate> CRG;    ///< rhythm gates
    double rlen = 4.0;
    double rrate = 1.0;
    double rs = 0.0;
    double re = 1.0;

    /** The silent fraction of a slice centred at x (a position in the chop
        range): `gap` scaled by the gap curve, always within 0..1 (a NaN `gap`
        or curve value counts as no gap). */
    double gapAt (double x) const noexcept;

    bool operator== (const NoteChop&) const = default;
};
