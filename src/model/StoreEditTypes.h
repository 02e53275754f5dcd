#pragma once

#include "model/PitchPoint.h"

#include <set>
#include <utility>
#include <vector>

/** A lane point collected at the start of a note drag: its index in the lane
    and its time in beats at that moment. The point is re-found by time on
    every drag step, so the reference survives re-sorts of the lane. */
struct LanePointRef
{
    int index = 0;
    double t = 0.0;

    bool operator== (const LanePointRef&) const = default;
};

/** One entry of a multi-point pitch drag: the target value and time of the
    point at `index`. */
struct PitchPointMove
{
    double value = 0.0;
    double t = 0.0;
    int index = -1;
};

/** One note of a batch move: its new pitch (clamped 0..127) and start (at least 0), and
    semitones added to its pitch curve (a curve-less note gets a flat curve at that value). */
struct NoteMoveTarget
{
    int id = -1;
    int pitch = 60;
    double start = 0.0;
    double curveOffset = 0.0;
};

/** A re-anchored LFO segment of a note: its new span, its values at the span's ends and
    its freshly generated points. Written only when the note still has segment `index`. */
struct LfoRegeneration
{
    int index = -1;
    double t0 = 0.0, t1 = 1.0;
    double start = 0.0, end = 0.0; ///< pitch: p0 and p1 (semitones); expression: v0 and v1 (0..1)
    std::vector<PitchPoint> points;
};

/** One note of a batch re-span: its new start (at least 0) and length (at least 1/64 beat).
    A batch resize uses only the length and keeps the start. */
struct NoteSpanTarget
{
    int id = -1;
    double start = 0.0;
    double length = 0.25;
};

/** One note of a batch reshape (a selection box being stretched): new pitch (clamped 0..127),
    start (at least 0) and length (at least 1/64 beat), set as they are (curve point times are
    fractions of the note and stretch with it), and, when `setCurve`, its new pitch curve. */
struct NoteShapeTarget
{
    int id = -1;
    int pitch = 60;
    double start = 0.0;
    double length = 0.25;
    bool setCurve = false;
    std::vector<PitchPoint> curve;
};

/** One note of a batch retime with a new pitch curve: new start (at least 0), length (at
    least 1/64 beat) and pitch points. */
struct NoteRetimeCurve
{
    int id = -1;
    double start = 0.0;
    double length = 1.0;
    std::vector<PitchPoint> curve;
};
