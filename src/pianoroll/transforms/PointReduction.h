#pragma once
#include "model/NoteData.h"
#include "model/PitchPoint.h"

#include <span>
#include <vector>

/* Curve simplification to a wanted number of points: a Ramer-Douglas-Peucker keep mask over
   (x, y) samples, with the tolerance found by bisection so that about N points stay. Time and
   value share one unscaled distance. */

struct CurveSample
{
    double x = 0.0;
    double y = 0.0;
};

/** Marks in `keepMask` the samples strictly between i0 and i1 that lie further than `epsilon`
    from the segment between samples i0 and i1 (recursively; ties keep the lowest index). */
void markKeptPoints (std::span<const CurveSample> samples, int i0, int i1, double epsilon, std::vector<bool>& keepMask);

/** How many samples the reduction keeps at `epsilon` (first and last always; fewer than two
    samples: all of them). */
int countKeptPoints (std::span<const CurveSample> samples, double epsilon);

/** The kept sample indices, ascending. */
std::vector<int> keptPointIndices (std::span<const CurveSample> samples, double epsilon);

/** True when from >= to, or when the samples from..to (both included) span less than
    `threshold` in y. */
bool isFlatRange (std::span<const CurveSample> samples, int from, int to, double threshold);

/** The point list reduced to about N points (at least 2): kept points lose their handles.
    N at or above the point count returns the points unchanged. */
std::vector<PitchPoint> reducePointsToCount (std::span<const PitchPoint> points, int n);

/** The note's pitch curve rebuilt from about N points of its sounding pitch (501 samples over
    the note, LFO segments included), with smooth handles except around flat stretches.
    N at or above the note's point count returns its points unchanged. */
std::vector<PitchPoint> reduceNotePitchPoints (const NoteData& note, int n);

/** The options of the Simplify dialog, applied to a reduced curve: handles and broken flags
    cleared, and values rounded to whole semitones (halves away from zero). */
void applySimplifyOptions (std::vector<PitchPoint>& points, bool removeBeziers, bool roundToSemitone);

/** A run of one note's pitch curve rebuilt from about N points: the points from the lowest to
    the highest of `selected` (indices into the note's curve, at least three) give way to a
    smooth curve through N of 301 samples of the note's pitch over that stretch; the points
    outside stay. N at or above the number selected returns the curve unchanged. */
std::vector<PitchPoint> reducePointRun (const NoteData& note, const std::vector<int>& selected, int n, bool removeBeziers,
                                        bool roundToSemitone);

/** The LFO segments of a curve whose points changed from `before` to `after`: each keeps its
    anchors where both points are still there (found by time within 1e-6), else it goes. */
std::vector<LfoSegment> remapLfoAnchorsByTime (const std::vector<LfoSegment>& segments, const std::vector<PitchPoint>& before,
                                               const std::vector<PitchPoint>& after);
