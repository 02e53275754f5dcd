/*
 * Turns a traced pitch track into note segments and events, and rates how strongly a pitch sounds
 * at a column. The constructor converts the settings' times into columns of the request;
 * splitTrack() cuts a track with them and buildNoteEvent() makes an event from one of the
 * resulting segments. Pitches are in semitones, while salienceAt() works in rows of the request.
 */
#pragma once
#include "analysis/ScanTracing.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

/** The tracer's analysis of one request, built for one call: the windows of the settings in
    columns, the harmonic template, the salience of a pitch, how a traced track splits into
    notes and how a segment becomes an event. */
class ScanAnalyzer
{
public:
    // Request and settings are kept by reference, so both must outlive the analyzer. The body may
    // call columnsFor() because secondsPerColumn is already initialised by then.
    ScanAnalyzer (const ScanRequest& r, const NoteScanSettings& s)
        : request (r), settings (s), secondsPerColumn (scanSecondsPerColumn (r)), harmonics (buildHarmonicTemplate (r, s))
    {
        minNoteColumns = std::max (1, columnsFor (s.minNoteMs));
        const int median = columnsFor (s.medianMs);
        // Setting the lowest bit makes the window odd, so it has a middle column: 4 becomes 5 and
        // 5 stays. Below 2 the window is a single column.
        medianWindow = median < 2 ? 1 : (median | 1);
    }

    /** For h = 1..harmonicCount, the row offset 12 log2(h) x rowsPerSemitone above the
        fundamental and the weight 1 / h^harmonicPower. */
    static HarmonicTemplate buildHarmonicTemplate (const ScanRequest& r, const NoteScanSettings& settings)
    {
        HarmonicTemplate t;
        for (int h = 1; h <= settings.harmonicCount; ++h)
        {
            // With 4 rows per semitone the second harmonic lies 48 rows up and the third about
            // 76.08.
            t.rowOffsets.push_back (12.0 * std::log2 (static_cast<double> (h)) * r.rowsPerSemitone);
            t.weights.push_back (1.0 / std::pow (static_cast<double> (h), settings.harmonicPower));
        }
        return t;
    }

    /** Rounded to the nearest integer, halves away from zero. */
    static int roundHalfAway (double v) noexcept { return static_cast<int> (std::round (v)); }

    // Short times can round to 0, so callers that need a column apply their own minimum. 50 ms at
    // 0.01 s per column is 5.
    int columnsFor (double ms) const noexcept { return roundHalfAway (ms * 0.001 / secondsPerColumn); }

    // Weighted mean of the magnitudes at the harmonics of row y. Dividing by the weights actually
    // used keeps a high pitch, whose upper harmonics leave the scan, comparable with a low one.
    // Weights 1 and 0.5 on magnitudes 0.8 and 0.4 give 1.0 / 1.5 = 0.67.
    double salienceAt (int column, double y) const noexcept
    {
        double sum = 0.0, total = 0.0;
        for (size_t h = 0; h < harmonics.rowOffsets.size(); ++h)
        {
            const double row = y + harmonics.rowOffsets[h];
            // The offsets rise with h, so all later harmonics would be outside too.
            if (row >= request.rowCount)
                break;
            sum += harmonics.weights[h] * request.magnitudeAt (column, row);
            total += harmonics.weights[h];
        }
        return total > 0.0 ? sum / total : 0.0;
    }

    // Returns (first index, length) pairs. A split needs a jump within the transition window and a
    // steady pitch on both sides, so vibrato and slow glides do not cut a note. Take 60, 60, 60,
    // 64, 64 with a jump of 0.8, windows of 2 columns and no smoothing: column 1 reaches the jump
    // within two columns, the split falls at 3, and the segments are (0, 3) and (3, 2) if both are
    // long enough.
    std::vector<std::pair<int, int>> splitTrack (const std::vector<double>& pitches) const
    {
        const int n = static_cast<int> (pitches.size());
        const auto f = vt::scantrace::medianFilter (pitches, medianWindow);
        const double jump = settings.jumpCents / 100.0;
        // The whole range allowed on a steady side, 1.2 times the jump.
        const double steady = 2.0 * 0.6 * jump;
        const int maxRun = std::max (1, columnsFor (settings.maxTransitionMs));
        const int stable = std::max (1, columnsFor (settings.stableMs));
        const auto spans = [&] (int from, int to) { // [from, to)
            // Fewer than two columns count as steady, so a jump near either end of the track can
            // still split.
            if (to - from < 2)
                return true;
            const auto [lo, hi] = std::minmax_element (f.begin() + from, f.begin() + to);
            return *hi - *lo < steady;
        };

        std::vector<int> splits;
        for (int i = 0; i <= n - 2;)
        {
            int j = i;
            while (j + 1 < n && std::abs (f[static_cast<size_t> (j + 1)] - f[static_cast<size_t> (i)]) < jump && j - i < maxRun)
                ++j;
            const int e = j + 1;
            // The min keeps the index valid when the run reaches the end; the last column is then
            // compared, which is no jump away.
            if (std::abs (f[static_cast<size_t> (std::min (e, n - 1))] - f[static_cast<size_t> (i)]) >= jump && j - i + 1 <= maxRun
                && spans (std::max (0, i - stable), i) && spans (std::min (e, n), std::min (n, j + stable + 1)))
            {
                // At the first column past the jump: the middle of the run before it would put
                // a clean jump up to half a transition window early.
                splits.push_back (e);
                i = j + 1;
                continue;
            }
            ++i;
        }
        std::sort (splits.begin(), splits.end());
        splits.erase (std::unique (splits.begin(), splits.end()), splits.end());

        std::vector<std::pair<int, int>> segments;
        int from = 0;
        for (size_t k = 0; k <= splits.size(); ++k)
        {
            const int to = k < splits.size() ? splits[k] : n;
            // Columns of a segment that is too short go to no note; they are not joined to a
            // neighbour.
            if (to - from >= minNoteColumns)
                segments.emplace_back (from, to - from);
            from = to;
        }
        // With every segment too short, the whole track becomes one note instead of vanishing.
        if (segments.empty())
            segments.emplace_back (0, n);
        return segments;
    }

    // s and k select k columns of the track from index s, and trackStart is the track's first
    // column in the request. k must be at least 1, as the median and the mean strength need a
    // column.
    ScannedNoteEvent buildNoteEvent (const std::vector<double>& pitch, const std::vector<float>& strength, int trackStart, int s, int k) const
    {
        ScannedNoteEvent e;
        std::vector<double> sorted (pitch.begin() + s, pitch.begin() + s + k);
        // The median ignores a short slide at either end that would pull a mean. It works on a
        // copy because the curve below needs the original order.
        std::nth_element (sorted.begin(), sorted.begin() + k / 2, sorted.end());
        e.noteNumber = std::clamp (roundHalfAway (sorted[static_cast<size_t> (k / 2)]), 0, 127);

        const double span = request.endBeat - request.startBeat;
        const double width = span / request.columnCount;
        const int column = trackStart + s;
        e.startBeat = request.startBeat + (column + 0.5) / request.columnCount * span;
        // Runs from the centre of the first column to that of the last, so k columns span k - 1
        // widths; the max gives a single column one width. With 4 beats in 400 columns, 50 columns
        // last 0.49 beats.
        e.lengthBeats = std::max (width, request.startBeat + (column + k - 1 + 0.5) / request.columnCount * span - e.startBeat);
        double sum = 0.0;
        for (int i = 0; i < k; ++i)
            sum += strength[static_cast<size_t> (s + i)];
        e.strength = sum / k;
        // Full velocity is reached at a strength of 0.5. Between 20 and 120, a strength of 0.25
        // gives 70.
        e.velocity = roundHalfAway (settings.velocityMin + (settings.velocityMax - settings.velocityMin) * std::clamp (2.0 * e.strength, 0.0, 1.0));

        std::vector<double> xs (static_cast<size_t> (k)), ys (static_cast<size_t> (k));
        for (int i = 0; i < k; ++i)
        {
            xs[static_cast<size_t> (i)] = k > 1 ? static_cast<double> (i) / (k - 1) : 0.0;
            // Deviation from the rounded note in semitones: 60.3 on note 60 is 0.3. noteNumber
            // must therefore be set first.
            ys[static_cast<size_t> (i)] = pitch[static_cast<size_t> (s + i)] - e.noteNumber;
        }
        vt::scantrace::setEventCurve (e, settings, xs, ys);
        return e;
    }

    const ScanRequest& request;
    const NoteScanSettings& settings;
    const double secondsPerColumn;
    const HarmonicTemplate harmonics;
    int minNoteColumns = 1, medianWindow = 1;
};
