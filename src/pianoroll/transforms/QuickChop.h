#pragma once
#include "model/NoteData.h"

#include <set>
#include <utility>
#include <vector>

/* The chop's pure parts: where a chop lies in a note, and the quick chop that cuts notes into
   real pieces with the last saved settings. The gap and velocity curves are read as straight
   lines between their points, as playback reads a chop, so both give the same slices. */
namespace vt::roll
{
/** The settings a saved chop leaves for the quick chop. */
struct ChopSettings
{
    int slices = 4;
    double gap = 0.1; ///< 0..0.99 of each slice left silent
    std::vector<PitchPoint> speedPoints, velocityPoints, gapPoints;
};

/** The chop range as fractions of the note: the given range when 0 <= start < end; else,
    with exactly one note selected and at least two of its points selected, from its lowest
    to its highest selected point; else the whole note. */
std::pair<double, double> chopRangeFor (double rangeStart, double rangeEnd, const std::set<int>& selectedNoteIds,
                                        const std::set<std::pair<int, int>>& selectedPoints,
                                        const std::vector<NoteData>& notes);

/** The slice boundaries 0..1 of the chop range, spaced by the speed curve (straight lines,
    speeds 0.05..4); empty when the curve leaves no time or there are no slices. */
std::vector<double> quickChopBoundaries (const ChopSettings&);

/** A chop curve (velocity) at x by straight lines between its points: the end values
    outside, 1 for an empty curve or a value that is no number, clamped to 0..1. */
double chopCurveFactorAt (const std::vector<PitchPoint>& points, double x) noexcept;

/** The plain notes (no ids) that replace `note` when it is cut over the range c..b: a head
    before the range, one piece per slice with its gap left silent and its velocity scaled by
    the velocity curve, a tail after it. Pieces keep the note's pitch, ghost flag, colours,
    line width and point colour, and follow its pitch curve with straight points; they carry
    no expression curves, LFOs or chop. Empty when the settings cut nothing. */
std::vector<NoteData> quickChopPieces (const NoteData& note, const ChopSettings&, double c, double b);
} // namespace vt::roll
