#pragma once
#include "model/NoteData.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Geometry of the note painter that needs no window: sample counts, smoothing, the
    smooth-edged outlines and the pieces a chopped note is drawn as. */
namespace vt::roll
{
/** Gaussian smoothing with radius r (no change when r < 1); indices clamp at the ends. */
void smoothGaussian (std::vector<float>& values, int radius);

/** Line segments along a pitch ribbon spanning this many pixels (at least 3). */
long long ribbonSegmentCount (double spanPixels) noexcept;

/** Samples of a width-following bar of w pixels in a row of rowHeight pixels. */
int expressionBarSampleCount (float rowHeight, float w) noexcept;

/** The indices first..last of samples spaced step pixels from x0 that fall inside
    [visLeft, visRight], clamped to 0..count. Empty (first > last) when none do. */
struct SampleWindow
{
    long long first = 0, last = -1;
};
SampleWindow visibleSamples (double x0, double step, long long count, double visLeft, double visRight) noexcept;

/** A closed outline through a top edge (left to right) and a bottom edge (left to right),
    joined by quadratic segments through the midpoints of neighbouring samples. */
juce::Path makeSmoothEdgePath (const std::vector<juce::Point<float>>& top, const std::vector<juce::Point<float>>& bottom);

/** The note fractions (a, b) of a chopped note's slices: slice boundaries in mode 0 or
    without rhythm gates, otherwise the gates, mapped into the chop range. */
std::vector<std::pair<double, double>> chopSliceFractions (const NoteData&);

/** The notes a chopped note is drawn as: the part before the range, each slice less its
    gap, the part after the range. Empty when the note has no slices. */
std::vector<NoteData> makeChopPieces (const NoteData&);

/** The lowest and highest pitch offset (semitones) a note's curves can reach: its pitch
    points and their handles (a Bézier stays inside its control points) and its LFO points. */
std::pair<double, double> pitchOffsetBounds (const NoteData&) noexcept;

/** False when nothing of the note drawn around its row centre cy (with `margin` pixels
    for its marks) can fall between the rows top and bottom: culling by pitch. */
bool mayReachRows (const NoteData&, float cy, float rowH, float margin, float top, float bottom) noexcept;

/** Pitch offset of the note leading the single pitch wheel at a beat: a note with pitch
    points wins over one without, then the later start, then the higher id; 0 when none. */
double getLeadPitchOffsetAt (const std::vector<NoteData>& notes, double beat) noexcept;
} // namespace vt::roll
