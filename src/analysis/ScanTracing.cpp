/*
 * Turns a path drawn over a spectrogram into note events with pitch curves. refreshScanRequest
 * fills a ScanRequest from a scan, and its prepare step derives the peaks and flatness that
 * followPath reads to pick one pitch per column. ScanAnalyzer then splits that track and builds
 * the events, which scanEventsToNotes converts into notes. A request has to be prepared again
 * after its magnitudes or grid change; the trace functions take it as const and prepare a private
 * copy when it is not ready. The vt::scantrace helpers reduce sampled curves to a few points with
 * handles.
 */
#include "analysis/ScanTracing.h"
#include "analysis/AudioScan.h"
#include "analysis/ScanAnalyzer.h"
#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
/** The path's pitch at column x: linear between the points around it, held beyond its ends.
    The path is sorted by x; the pair around x is found by bisection, so tracing a long path
    costs a logarithm per column, not a walk along the path. */
double pathPitchAt (const std::vector<TracePoint>& path, double x) noexcept
{
    // Reads front and back, so the path must not be empty; cleanPath leaves at least two points.
    if (x <= path.front().x)
        return path.front().y;
    if (x >= path.back().x)
        return path.back().y;
    // The first point from the second on whose x is not below x.
    const auto it = std::lower_bound (path.begin() + 1, path.end(), x, [] (const TracePoint& p, double v) { return p.x < v; });
    // x lies strictly between the end points here, so the search finds a point; this only guards
    // the dereference below.
    if (it == path.end())
        return path.back().y;
    const auto& b = *it;
    const auto& a = *(it - 1);
    // Points that almost share an x would make the division below blow up, so the left pitch
    // stands for both.
    if (b.x - a.x < 1.0e-9)
        return a.y;
    // With points (0, 60) and (10, 64), x = 2.5 gives 60 + 4 * 2.5 / 10 = 61. Where two points
    // share an x, that exact x yields the first one's pitch and larger x start from the last
    // one's.
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}
} // namespace

//==============================================================================
float ScanRequest::valueAt (int column, int row) const noexcept
{
    // Cells outside the grid read as silence, so callers can ask for a neighbouring row or column
    // without checking the edges themselves.
    if (column < 0 || column >= columnCount || row < 0 || row >= rowCount)
        return 0.0f;
    // Columns lie one after another: with 348 rows, column 2, row 10 is element 2 * 348 + 10 =
    // 706.
    const size_t index = static_cast<size_t> (column) * static_cast<size_t> (rowCount) + static_cast<size_t> (row);
    return index < magnitudes.size() ? magnitudes[index] : 0.0f;
}

float ScanRequest::magnitudeAt (int column, double y) const noexcept
{
    // Converting an infinite or NaN row to int is undefined, so it is caught before the floor.
    if (! std::isfinite (y))
        return 0.0f;
    const int r = static_cast<int> (std::floor (y));
    const float u = static_cast<float> (y - r);
    // y = 10.25 mixes 0.75 of row 10 with 0.25 of row 11. At y = -0.5 the lower row is outside and
    // reads 0, so the result is half of row 0: values fade out at the edges instead of stopping
    // abruptly.
    return (1.0f - u) * valueAt (column, r) + u * valueAt (column, r + 1);
}

// Rebuilds both per-column tables from scratch. peakFloor is the lowest magnitude a row may have
// to count as a peak.
void ScanRequest::prepare (float peakFloor)
{
    peaks.assign (static_cast<size_t> (std::max (0, columnCount)), {});
    flatness.assign (static_cast<size_t> (std::max (0, columnCount)), 1.0f);
    if (magnitudes.size() < static_cast<size_t> (columnCount) * static_cast<size_t> (rowCount))
    {
        // Empty peaks keep isPrepared false for a request with columns, which is how followPath
        // recognises a buffer that is too short.
        peaks.clear();
        return;
    }
    for (int c = 0; c < columnCount; ++c)
    {
        double logSum = 0.0, sum = 0.0;
        for (int r = 0; r < rowCount; ++r)
        {
            // The lower bound keeps the logarithm finite for empty rows.
            const double v = std::max (1.0e-9, static_cast<double> (valueAt (c, r)));
            logSum += std::log (v);
            sum += v;
        }
        // Flatness is the geometric mean over the arithmetic mean: near 1 for an even spread, near
        // 0 for a few sharp peaks. Two rows of 1 and 0.01 give 0.1 / 0.505, about 0.2. A silent
        // column has all its rows at the same lower bound and so counts as fully flat.
        flatness[static_cast<size_t> (c)] = sum > 0.0 ? static_cast<float> (std::exp (logSum / rowCount) / (sum / rowCount)) : 1.0f;

        std::vector<Peak> found;
        // The first and last rows are left out because the fit below needs a neighbour on both
        // sides.
        for (int i = 1; i < rowCount - 1; ++i)
        {
            const float v = valueAt (c, i);
            // At least as high as the row below but strictly higher than the row above: a plateau
            // of equal rows gives one peak, at its top row, instead of one per row.
            if (v < peakFloor || v < valueAt (c, i - 1) || ! (v > valueAt (c, i + 1)))
                continue;
            const double a = std::log (std::max (1.0e-9, static_cast<double> (valueAt (c, i - 1))));
            const double b = std::log (std::max (1.0e-9, static_cast<double> (v)));
            const double d = std::log (std::max (1.0e-9, static_cast<double> (valueAt (c, i + 1))));
            const double curvature = a - 2.0 * b + d;
            // The vertex of a parabola through the three log magnitudes places the peak between
            // rows. For 0.5, 0.5, 0.3 the offset is -0.5, midway along the plateau. Nearly
            // straight triples have no usable vertex and keep the row itself.
            const double offset = std::abs (curvature) > 1.0e-12 ? std::clamp ((a - d) * 0.5 / curvature, -0.5, 0.5) : 0.0;
            found.push_back ({ i + offset, v });
        }
        // Strongest first, so that the spacing test below drops the weaker of two close peaks.
        std::stable_sort (found.begin(), found.end(), [] (const Peak& x, const Peak& y) { return x.magnitude > y.magnitude; });
        auto& kept = peaks[static_cast<size_t> (c)];
        for (const auto& p : found)
        {
            // Peaks less than a semitone apart count as one. At 4 rows per semitone, a peak at row
            // 100 removes a weaker one at 103 but not one at 104.
            const bool near = std::any_of (kept.begin(), kept.end(), [&] (const Peak& k) { return std::abs (k.row - p.row) < rowsPerSemitone; });
            if (! near)
                kept.push_back (p);
            if (kept.size() >= 24)
                break;
        }
        // Back to ascending rows; followPath depends on this order for ties.
        std::sort (kept.begin(), kept.end(), [] (const Peak& x, const Peak& y) { return x.row < y.row; });
    }
}

// When the revision has not moved, the peaks of the earlier copy stay as they are, so peakFloor
// takes effect only together with a new copy.
bool refreshScanRequest (const AudioScan& scan, ScanRequest& request, float peakFloor)
{
    // A scan completing between the copies replaces the spectrogram and the samples together
    // (the revision moves): both are copied again, so they always belong to one file.
    while (scan.copyMagnitudesIfChanged (request.revision, request.magnitudes, request.columnCount, request.startBeat, request.endBeat))
    {
        request.bpm = scan.getScanBpm();
        request.audio = scan.getScanAudio();
        // Continuing evaluates the loop condition again, which fetches the newer magnitudes before
        // anything is prepared from the mixed copy.
        if (scan.getImageRevision() != request.revision)
            continue;
        // Four rows per semitone from pitch 21 put the last row, 347, at 21 + 347 / 4 = 107.75.
        request.rowCount = 348;
        request.rowsPerSemitone = 4.0;
        request.lowestPitch = 21.0;
        request.prepare (peakFloor);
        break;
    }
    return ! request.magnitudes.empty() && request.columnCount > 0;
}

//==============================================================================
double scanSecondsPerColumn (const ScanRequest& r)
{
    const double bpm = r.bpm > 0.0 ? r.bpm : 120.0;
    // 8 beats over 100 columns at 120 bpm are 0.08 beats, or 0.04 seconds, per column.
    const double seconds = (r.endBeat - r.startBeat) / std::max (1, r.columnCount) * 60.0 / bpm;
    return seconds > 0.0 && std::isfinite (seconds) ? seconds : 0.01;
}


namespace
{
/** Drops points that are not finite and sorts the rest by x; false when no usable path is left. */
bool cleanPath (std::vector<TracePoint>& path, double widthSemitones)
{
    // A NaN x would break the ordering that the sort below relies on, so such points go first.
    std::erase_if (path, [] (const TracePoint& p) { return ! std::isfinite (p.x) || ! std::isfinite (p.y); });
    // Written as a negated comparison so that a NaN width is refused too; followPath divides by
    // the width.
    if (path.size() < 2 || ! (widthSemitones > 0.0))
        return false;
    // Stable, so points sharing an x keep the order in which they were given.
    std::stable_sort (path.begin(), path.end(), [] (const TracePoint& a, const TracePoint& b) { return a.x < b.x; });
    return true;
}

/** The harmonic pitch nearest to a clean path, column by column, on a prepared request. */
ScanTrack followPath (const ScanRequest& r, const NoteScanSettings& settings, const ScanAnalyzer& analyzer,
                      const std::vector<TracePoint>& path, double widthSemitones)
{
    ScanTrack track;
    // A request whose magnitudes fall short of its columns has no peaks to follow.
    if (! r.isPrepared())
        return track;
    const int lastColumn = r.columnCount - 1;
    // Only whole columns inside the path are followed: 3.2 to 9.7 gives columns 4 to 9. A path
    // entirely beyond one side of the grid is clamped to that edge column.
    const int first = static_cast<int> (std::clamp (std::ceil (path.front().x), 0.0, static_cast<double> (lastColumn)));
    const int last = static_cast<int> (std::clamp (std::floor (path.back().x), 0.0, static_cast<double> (lastColumn)));
    track.first = first;
    // A path between two columns, such as 3.2 to 3.7, gives first 4 and last 3 and yields no
    // pitches.
    if (first > last)
        return track;

    auto& pitches = track.pitches;
    auto& strengths = track.strengths;
    bool hasPrevious = false;
    double previous = 0.0;
    const double continuity = settings.continuityCents / 100.0;
    for (int c = first; c <= last; ++c)
    {
        const double target = pathPitchAt (path, c);
        double bestScore = 0.0, bestPitch = 0.0, bestSalience = 0.0;
        bool found = false;
        // Columns too noise-like are not searched and take the fallback below.
        if (r.flatnessOf (c) <= settings.maxFlatness)
        {
            for (const auto& peak : r.peaksOf (c))
            {
                // Row 156 becomes 156 / 4 + 21 = pitch 60.
                const double p = peak.row / r.rowsPerSemitone + r.lowestPitch;
                if (std::abs (p - target) > widthSemitones)
                    continue;
                const double s = analyzer.salienceAt (c, peak.row);
                // The bar is well below the salience threshold (0.018 for the default 0.06), since
                // the drawn path already says where to look.
                if (s < 0.3 * settings.salienceThreshold)
                    continue;
                const double f = (p - target) / widthSemitones;
                // Closeness to the path scales the salience: full on the path, about 0.61 at half
                // the width and 0.14 at its edge.
                double score = std::exp (-2.0 * f * f) * s;
                if (hasPrevious)
                {
                    const double h = (p - previous) / continuity;
                    // A second bell curve favours staying near the last column's pitch. With the
                    // default 65 cents, a step of 0.65 semitones keeps 0.61 of the score and a
                    // full semitone about 0.31.
                    score *= std::exp (-0.5 * h * h);
                }
                // Strictly greater, so of two equal scores the lower peak wins.
                if (score > bestScore)
                {
                    bestScore = score;
                    bestPitch = p;
                    bestSalience = s;
                    found = true;
                }
            }
        }
        double pitch;
        float strength = 0.0f;
        if (found)
        {
            pitch = bestPitch;
            strength = static_cast<float> (bestSalience);
        }
        else
        {
            // Without a match the pitch moves in parallel with the path: from 60.3, a path rising
            // from 60 to 60.5 gives 60.8. Before any column has been followed, the path itself is
            // taken.
            pitch = hasPrevious ? previous + (target - pathPitchAt (path, std::max (c - 1, first))) : target;
        }
        pitches.push_back (pitch);
        strengths.push_back (strength);
        // Carried pitches count as well, so the continuity weight bridges a gap from where the
        // line was carried to.
        previous = pitch;
        hasPrevious = true;
    }
    return track;
}
} // namespace

std::vector<ScannedNoteEvent> traceSpectrogramPath (const ScanRequest& request, const NoteScanSettings& settings,
                                                 std::vector<TracePoint> path, double widthSemitones)
{
    // The path is a by-value copy, which cleanPath filters and sorts without touching the
    // caller's.
    if (request.magnitudes.empty() || request.columnCount <= 0 || path.size() < 2 || ! cleanPath (path, widthSemitones))
        return {};

    // Declared at function scope because prepared and r may point to it until the events are
    // built.
    ScanRequest local;
    const ScanRequest* prepared = &request;
    if (! request.isPrepared())
    {
        local = request;
        local.prepare (settings.peakFloor);
        prepared = &local;
    }
    const ScanRequest& r = *prepared;
    const ScanAnalyzer analyzer (r, settings);
    const auto track = followPath (r, settings, analyzer, path, widthSemitones);
    if (track.pitches.empty())
        return {};

    std::vector<ScannedNoteEvent> events;
    // s and k are a start index and a length within the track, not columns; track.first turns them
    // into columns.
    for (const auto& [s, k] : analyzer.splitTrack (track.pitches))
        events.push_back (analyzer.buildNoteEvent (track.pitches, track.strengths, track.first, s, k));
    return events;
}

ScanTrack traceSpectrogramTrack (const ScanRequest& request, const NoteScanSettings& settings, std::vector<TracePoint> path,
                                 double widthSemitones)
{
    if (request.magnitudes.empty() || request.columnCount <= 0 || path.size() < 2 || ! cleanPath (path, widthSemitones))
        return {};
    if (! request.isPrepared())
    {
        ScanRequest local = request;
        local.prepare (settings.peakFloor);
        // The track is returned by value, so nothing refers to the local copy once it is gone.
        return followPath (local, settings, ScanAnalyzer (local, settings), path, widthSemitones);
    }
    return followPath (request, settings, ScanAnalyzer (request, settings), path, widthSemitones);
}

ScannedNoteEvent buildScanNoteEvent (const ScanRequest& request, const NoteScanSettings& settings, const ScanTrack& track, int from,
                                     int count)
{
    const int n = static_cast<int> (std::min (track.pitches.size(), track.strengths.size()));
    // from is clamped first because the limit on count depends on it: with 10 columns, from 8 and
    // count 5 become 8 and 2.
    from = std::clamp (from, 0, std::max (0, n - 1));
    count = std::clamp (count, 1, std::max (1, n - from));
    // An empty track or request gives a default event, not an error.
    if (n == 0 || request.columnCount <= 0)
        return {};
    return ScanAnalyzer (request, settings).buildNoteEvent (track.pitches, track.strengths, track.first, from, count);
}

std::vector<NoteData> scanEventsToNotes (const std::vector<ScannedNoteEvent>& events, bool ghosted)
{
    std::vector<NoteData> notes;
    notes.reserve (events.size());
    for (const auto& e : events)
    {
        NoteData n;
        n.nn = e.noteNumber;
        n.start = e.startBeat;
        n.len = e.lengthBeats;
        n.vel = e.velocity;
        n.ghosted = ghosted;
        for (size_t i = 0; i < e.points.size(); ++i)
        {
            PitchPoint p (e.points[i].t, e.points[i].value);
            // The flags may be shorter than the points; a point without a flag is added from time
            // and value alone.
            if (i < e.pointHasHandles.size() && e.pointHasHandles[i])
            {
                p.hix = e.points[i].hix;
                p.hiy = e.points[i].hiy;
                p.hox = e.points[i].hox;
                p.hoy = e.points[i].hoy;
            }
            n.PP.push_back (p);
        }
        if (e.strength < 0.1)
        {
            n.customColours = true;
            n.colA = 0x80F59E0B;
            n.colB = 0x80D97706;
        }
        n.ensureDefaultPressureCurve();
        n.ensureDefaultSlideCurve();
        n.ensureDefaultPanCurve();
        notes.push_back (std::move (n));
    }
    return notes;
}

namespace vt::scantrace
{
std::vector<double> medianFilter (const std::vector<double>& values, int window)
{
    const int n = static_cast<int> (values.size());
    // The window is centred, so an even size acts as the next odd one: 4 covers five values. A
    // window of 1 or less returns the input unchanged.
    const int half = std::max (0, window / 2);
    std::vector<double> out (values.size());
    std::vector<double> scratch;
    for (int i = 0; i < n; ++i)
    {
        // At the ends the window shrinks instead of being padded: {1, 9, 2} with window 3 becomes
        // {9, 2, 9}.
        const int from = std::max (0, i - half), to = std::min (n - 1, i + half);
        scratch.assign (values.begin() + from, values.begin() + to + 1);
        std::nth_element (scratch.begin(), scratch.begin() + static_cast<long> (scratch.size() / 2), scratch.end());
        out[static_cast<size_t> (i)] = scratch[scratch.size() / 2];
    }
    return out;
}

std::vector<int> simplifyCurvePoints (const std::vector<double>& x, const std::vector<double>& y, double tolerance)
{
    const int n = static_cast<int> (std::min (x.size(), y.size()));
    if (n <= 2)
    {
        std::vector<int> all;
        for (int i = 0; i < n; ++i)
            all.push_back (i);
        return all;
    }
    std::vector<int> kept { 0 };
    // Splits at the sample farthest from the chord and recurses on both halves. A std::function is
    // used so that the lambda can call itself by name.
    std::function<void (int, int)> simplify = [&] (int a, int b) {
        int best = -1;
        // Starting from the tolerance means a sample exactly that far away is dropped.
        double worst = tolerance;
        for (int i = a + 1; i < b; ++i)
        {
            const double dx = x[static_cast<size_t> (b)] - x[static_cast<size_t> (a)];
            const double line = std::abs (dx) < 1.0e-12 ? y[static_cast<size_t> (a)]
                                                         : y[static_cast<size_t> (a)] + (y[static_cast<size_t> (b)] - y[static_cast<size_t> (a)]) * (x[static_cast<size_t> (i)] - x[static_cast<size_t> (a)]) / dx;
            // The distance is measured along y alone, so the tolerance is in y units whatever the
            // scale of x.
            const double d = std::abs (y[static_cast<size_t> (i)] - line);
            if (d > worst)
            {
                worst = d;
                best = i;
            }
        }
        if (best < 0)
            return;
        simplify (a, best);
        // Adding the split point between the two halves keeps the indices ascending without a
        // sort.
        kept.push_back (best);
        simplify (best, b);
    };
    simplify (0, n - 1);
    kept.push_back (n - 1);
    return kept;
}

// Expects pointHasHandles to be as long as the points and ys as long as xs.
void fitCurveHandles (ScannedNoteEvent& e, const std::vector<double>& xs, const std::vector<double>& ys, double tolerance)
{
    auto& p = e.points;
    const int m = static_cast<int> (p.size());
    for (int j = 0; j < m; ++j)
    {
        // The first and last points stand in for their missing neighbour, which makes their slope
        // one-sided.
        const auto& a = p[static_cast<size_t> (std::max (0, j - 1))];
        const auto& b = p[static_cast<size_t> (std::min (m - 1, j + 1))];
        const double dx = b.t - a.t;
        const double slope = dx > 1.0e-12 ? (b.value - a.value) / dx : 0.0;
        auto& q = p[static_cast<size_t> (j)];
        if (j > 0)
        {
            const double w = q.t - p[static_cast<size_t> (j - 1)].t;
            // Handles span a third of the gap, which makes time run linearly along the cubic. For
            // points (0, 0), (0.3, 0.6), (0.9, 0.9) the middle slope is 1, with handles (-0.1,
            // -0.1) and (0.2, 0.2).
            q.hix = -w / 3.0;
            q.hiy = -w / 3.0 * slope;
        }
        if (j < m - 1)
        {
            const double w = p[static_cast<size_t> (j + 1)].t - q.t;
            q.hox = w / 3.0;
            q.hoy = w / 3.0 * slope;
        }
        e.pointHasHandles[static_cast<size_t> (j)] = true;
    }
    for (int j = 0; j + 1 < m; ++j)
    {
        auto& p0 = p[static_cast<size_t> (j)];
        auto& p1 = p[static_cast<size_t> (j + 1)];
        const double span = p1.t - p0.t;
        double worst = 0.0;
        for (size_t i = 0; i < xs.size(); ++i)
        {
            if (xs[i] < p0.t || xs[i] > p1.t)
                continue;
            // Because time is linear in the curve parameter, the fraction of the span can be used
            // as that parameter directly.
            const double f = span > 1.0e-12 ? (xs[i] - p0.t) / span : 0.0;
            const double g = 1.0 - f;
            const double y = g * g * g * p0.value + 3.0 * g * g * f * (p0.value + p0.hoy) + 3.0 * g * f * f * (p1.value + p1.hiy)
                             + f * f * f * p1.value;
            worst = std::max (worst, std::abs (y - ys[i]));
        }
        if (worst > tolerance)
        {
            // Only the two handles facing this piece are cleared, so the neighbouring pieces keep
            // their shape.
            p0.hox = p0.hoy = 0.0;
            p1.hix = p1.hiy = 0.0;
        }
    }
}

void setEventCurve (ScannedNoteEvent& e, const NoteScanSettings& settings, const std::vector<double>& xs, const std::vector<double>& ys)
{
    e.points.clear();
    for (const int idx : simplifyCurvePoints (xs, ys, settings.simplifyCents / 100.0))
        e.points.emplace_back (xs[static_cast<size_t> (idx)], ys[static_cast<size_t> (idx)]);
    // Must precede the fit, which writes a flag for each point by index.
    e.pointHasHandles.assign (e.points.size(), false);
    if (settings.smoothCurves && e.points.size() > 2)
        fitCurveHandles (e, xs, ys, settings.curveFitCents / 100.0);
}
} // namespace vt::scantrace
