#include "analysis/ScanConversion.h"

#include <algorithm>
#include <cmath>

namespace vt::scanconvert
{
std::vector<TracePoint> harmonicPeakPath (const ScanRequest& r, const NoteScanSettings& settings, int first, int last)
{
    std::vector<double> offsets, weights;
    for (int h = 1; h <= settings.harmonicCount; ++h)
    {
        offsets.push_back (12.0 * std::log2 (static_cast<double> (h)) * r.rowsPerSemitone);
        weights.push_back (1.0 / std::pow (static_cast<double> (h), settings.harmonicPower));
    }
    std::vector<TracePoint> path;
    double previous = -1.0;
    for (int c = std::max (0, first); c <= std::min (last, r.columnCount - 1); ++c)
    {
        double best = 0.0;
        for (const auto& peak : r.peaksOf (c))
        {
            double sum = 0.0;
            for (size_t h = 0; h < offsets.size() && peak.row + offsets[h] < r.rowCount; ++h)
                sum += weights[h] * r.magnitudeAt (c, peak.row + offsets[h]);
            if (sum > best)
            {
                best = sum;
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
    const double bpm = r.bpm > 0.0 ? r.bpm : 120.0;
    double secondsPerColumn = (r.endBeat - r.startBeat) / std::max (1, r.columnCount) * 60.0 / bpm;
    if (! (secondsPerColumn > 0.0) || ! std::isfinite (secondsPerColumn))
        secondsPerColumn = 0.01;
    return std::max (1, static_cast<int> (std::round (settings.maxTransitionMs * 0.001 / secondsPerColumn)));
}

std::vector<NoteRun> splitIntoNoteRuns (const std::vector<double>& pitches, const std::vector<float>& strengths, double jumpSemitones,
                                        int shortestRun)
{
    const int n = static_cast<int> (std::min (pitches.size(), strengths.size()));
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
        if (first >= 0 && ! (std::abs (pitches[static_cast<size_t> (i)] - pitches[static_cast<size_t> (i - 1)]) < jumpSemitones))
        {
            close (first, i);
            first = -1;
        }
        if (first < 0)
            first = i;
    }
    if (first >= 0)
        close (first, n);
    return runs;
}
} // namespace vt::scanconvert
