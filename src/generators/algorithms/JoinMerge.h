#pragma once

#include "model/NoteData.h"

#include <optional>
#include <vector>

/** How joined notes glide from one pitch to the next. */
struct JoinSettings
{
    double transitionLength = 0.5; ///< beats, when randomize is off
    bool randomize = false;
    double randomMin = 0.01;       ///< beats
    double randomMax = 1.0;        ///< beats
    int seed = 42;

    /** Values restored from state kept usable: 0.01 <= min <= max <= 4, a
        transition of 0.01..4 beats (non-finite: the defaults). */
    JoinSettings clamped() const;
};

/** The expression curves a join merges. */
enum class JoinCurve { pressure, slide, pan };

/** The members' edited curve of that kind, re-timed onto the joined note
    (start, length in beats), sorted, with end points added at 0 and 1 when
    missing; nothing when no member has an edited, non-empty curve. */
std::optional<std::vector<PitchPoint>> mergeCurveForJoin (JoinCurve, double start, double length,
                                                          const std::vector<NoteData>& members);

inline std::optional<std::vector<PitchPoint>> mergePressureCurveForJoin (double s, double l, const std::vector<NoteData>& m)
{
    return mergeCurveForJoin (JoinCurve::pressure, s, l, m);
}
inline std::optional<std::vector<PitchPoint>> mergeSlideCurveForJoin (double s, double l, const std::vector<NoteData>& m)
{
    return mergeCurveForJoin (JoinCurve::slide, s, l, m);
}
inline std::optional<std::vector<PitchPoint>> mergePanCurveForJoin (double s, double l, const std::vector<NoteData>& m)
{
    return mergeCurveForJoin (JoinCurve::pan, s, l, m);
}
