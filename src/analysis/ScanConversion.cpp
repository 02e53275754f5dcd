/*
 * Finds a pitch path through a scan from its spectral peaks, and cuts a traced pitch into runs
 * that can become notes. harmonicPeakPath() weighs the peaks with the same harmonic template as
 * ScanAnalyzer, and splitIntoNoteRuns() works on plain arrays of pitch and strength, one entry per
 * column. The functions share no state.
 */
#include "analysis/ScanConversion.h"
#include "analysis/ScanAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace vt::scanconvert
{
std::vector<TracePoint> harmonicPeakPath (const ScanRequest& r, const NoteScanSettings& settings, int first, int last)
{
    // A request whose magnitudes fall short of its columns has no peaks to weigh.
    if (! r.isPrepared())
        return {};
    const auto harmonics = ScanAnalyzer::buildHarmonicTemplate (r, settings);
    const auto& offsets = harmonics.rowOffsets;
    const auto& weights = harmonics.weights;
    std::vector<TracePoint> path;
    // Negative until the first peak is found, which keeps the columns before it out of the path.
    double previous = -1.0;
    for (int c = std::max (0, first); c <= std::min (last, r.columnCount - 1); ++c)
    {
        double best = 0.0;
        for (const auto& peak : r.peaksOf (c))
        {
            double sum = 0.0;
            for (size_t h = 0; h < offsets.size() && peak.row + offsets[h] < r.rowCount; ++h)
                sum += weights[h] * r.magnitudeAt (c, peak.row + offsets[h]);
            // Strictly greater, so the first of equal peaks wins and a sum of 0 leaves the
            // previous pitch in place.
            if (sum > best)
            {
                best = sum;
                // Row to semitones: row 48 at 4 rows per semitone above a lowest pitch of 24 is
                // 36.
                previous = peak.row / r.rowsPerSemitone + r.lowestPitch;
            }
        }
        if (previous >= 0.0)
            path.push_back ({ static_cast<double> (c), previous });
    }
    return path;
}

int transitionColumns (const ScanRequest& r, const NoteScanSettings& settings)
{
    return std::max (1, static_cast<int> (std::round (settings.maxTransitionMs * 0.001 / scanSecondsPerColumn (r))));
}

std::vector<NoteRun> splitIntoNoteRuns (const std::vector<double>& pitches, const std::vector<float>& strengths, double jumpSemitones,
                                        int shortestRun)
{
    const int n = static_cast<int> (std::min (pitches.size(), strengths.size()));
    // A non-finite pitch counts as no pitch, whatever its strength.
    const auto voiced = [&] (int i) {
        return strengths[static_cast<size_t> (i)] > 0.0f && std::isfinite (pitches[static_cast<size_t> (i)]);
    };
    std::vector<NoteRun> runs;
    const auto close = [&] (int first, int end) {
        if (end - first >= std::max (1, shortestRun))
            runs.push_back ({ first, end - first });
    };
    int first = -1;
    for (int i = 0; i < n; ++i)
    {
        if (! voiced (i))
        {
            if (first >= 0)
                close (first, i);
            first = -1;
            continue;
        }
        // An open run means column i - 1 was voiced, so the index is valid and its pitch finite. A
        // move of exactly jumpSemitones already cuts: 60, 60.2, 62 with 0.8 gives the runs {0, 2}
        // and {2, 1}.
        if (first >= 0 && ! (std::abs (pitches[static_cast<size_t> (i)] - pitches[static_cast<size_t> (i - 1)]) < jumpSemitones))
        {
            close (first, i);
            first = -1;
        }
        // After a jump the same column opens the next run, so no voiced column is lost between two
        // runs.
        if (first < 0)
            first = i;
    }
    // A run still open at the end of the track has met nothing that closes it.
    if (first >= 0)
        close (first, n);
    return runs;
}
} // namespace vt::scanconvert
