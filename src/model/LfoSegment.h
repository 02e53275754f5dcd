#pragma once
#include "model/PitchPoint.h"
#include <cstdint>
#include <vector>

/** A non-destructive LFO over a span of a note's pitch curve (fractions of the
    note) or of a CC lane (beats). Only `t0`, `t1` and the generated points `GP`
    matter to evaluation; the other fields are the generator's settings. */
struct LfoSegment
{
    double t0 = 0.0;
    double t1 = 1.0;
    double p0 = 0.0;  ///< baseline at t0 (0.5 for a CC-lane segment)
    double p1 = 0.0;  ///< baseline at t1 (0.5 for a CC-lane segment)
    std::int32_t ai0 = -1;
    std::int32_t ai1 = -1;
    double cy = 2.0;
    double dp = 2.0;
    bool tied = true;
    bool perp = false;
    std::vector<PitchPoint> SP; ///< shape: one cycle
    std::vector<PitchPoint> DP; ///< depth envelope
    std::vector<PitchPoint> EP; ///< speed envelope
    std::vector<PitchPoint> GP; ///< generated points, replace the curve over t0..t1

    /** A segment with the defaults of a CC-lane segment (baselines 0.5). */
    static LfoSegment forCcLane()
    {
        LfoSegment s;
        s.p0 = s.p1 = 0.5;
        return s;
    }

    bool operator== (const LfoSegment&) const = default;
};

/** The expression curve an ExprLfoSegment lies over. The integers are the codes the
    state document stores. */
enum class ExprLfoTarget : std::int32_t
{
    pressure = 0,
    slide = 1,
    pan = 2,
};

/** The target of a stored code; codes outside 0..2 read as pressure. */
constexpr ExprLfoTarget exprLfoTargetFromCode (int code) noexcept
{
    return code == 1 ? ExprLfoTarget::slide : (code == 2 ? ExprLfoTarget::pan : ExprLfoTarget::pressure);
}

/** A non-destructive LFO over a span of one of a note's expression curves. */
struct ExprLfoSegment
{
    ExprLfoTarget type = ExprLfoTarget::pressure;
    double t0 = 0.0;
    double t1 = 1.0;
    double v0 = 0.5;
    double v1 = 0.5;
    std::int32_t ai0 = -1;
    std::int32_t ai1 = -1;
    double cy = 2.0;
    double dp = 2.0;
    bool tied = true;
    bool perp = false;
    std::vector<PitchPoint> ESP;
    std::vector<PitchPoint> EDP;
    std::vector<PitchPoint> EEP;
    std::vector<PitchPoint> EAP; ///< generated points (fractions of the note, values 0..1)

    bool operator== (const ExprLfoSegment&) const = default;
};
