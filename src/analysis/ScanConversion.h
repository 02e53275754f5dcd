#pragma once
#include "analysis/ScanTracing.h"

#include <vector>

/** How Convert turns a whole scan into notes: the path it traces along and how it cuts the
    traced pitch into notes. */
namespace vt::scanconvert
{
/** The path through the pitch of each column of [first, last] (a prepared request) whose
    peak with its harmonics weighs most: the sum of the harmonic template over its rows, so a
    fundamental whose peak is lower than its octave's still wins through the octave itself.
    Columns without a peak continue the previous pitch; those before the first peak are left
    out. Empty when the request's magnitudes fall short of its columns x rows. */
std::vector<TracePoint> harmonicPeakPath (const ScanRequest& prepared, const NoteScanSettings&, int first, int last);

/** The transition window of the settings in whole columns of the request (at least 1). */
int transitionColumns (const ScanRequest&, const NoteScanSettings&);

/** `count` columns of a track from index `first` on. */
struct NoteRun
{
    int first = 0;
    int count = 0;
    bool operator== (const NoteRun&) const = default;
};

/** The runs of a traced track that become notes. A run is a stretch of columns where a pitch
    was found (strength above 0) and the pitch moves less than `jumpSemitones` from one column
    to the next: a jump or a column without a pitch ends it. Runs of fewer than `shortestRun`
    columns are left out. A slow glide stays one run. */
std::vector<NoteRun> splitIntoNoteRuns (const std::vector<double>& pitches, const std::vector<float>& strengths, double jumpSemitones,
                                        int shortestRun);
} // namespace vt::scanconvert
