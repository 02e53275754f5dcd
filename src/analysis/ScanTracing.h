#pragma once
#include "analysis/ScanAudio.h"
#include "model/NoteData.h"
#include "model/PitchPoint.h"
#include <cstdint>
#include <vector>

class AudioScan;

/** The spectrogram as the tracer sees it: a copy of the magnitudes (column-major, 348 rows,
    each column peaking at 1) with the beat range and tempo of the scan, and the per-column
    peaks and spectral flatness, computed once per copy. */
struct ScanRequest
{
    struct Peak
    {
        double row = 0.0;
        float magnitude = 0.0f;
    };

    std::vector<float> magnitudes;
    int columnCount = 0;
    int rowCount = 348;
    double rowsPerSemitone = 4.0;
    double lowestPitch = 21.0;
    double startBeat = 0.0, endBeat = 0.0, bpm = 120.0;
    int revision = -1; ///< the scan's image revision the copy was taken at
    /** The scanned samples and where they play; Convert analyses them when they are there
        (the spectrogram's resolution is for the eye) and the spectrogram otherwise. */
    ScanAudio audio;

    /** (1 - u) m[c][r] + u m[c][r + 1] with r = floor(y); outside the grid 0. */
    float magnitudeAt (int column, double y) const noexcept;
    float valueAt (int column, int row) const noexcept;

    /** Computes the peaks and flatness of every column (after the magnitudes changed). */
    void prepare (float peakFloor);
    const std::vector<Peak>& peaksOf (int column) const { return peaks[static_cast<size_t> (column)]; }
    float flatnessOf (int column) const { return flatness[static_cast<size_t> (column)]; }
    bool isPrepared() const noexcept { return peaks.size() == static_cast<size_t> (columnCount) && columnCount > 0; }

private:
    std::vector<std::vector<Peak>> peaks;
    std::vector<float> flatness;
};

/** Copies the scan's spectrogram into the request only when its revision moved (a drag
    traces many times on one copy), with the scan's samples (shared, not copied) and where
    they play. True when the request holds a usable spectrogram. */
bool refreshScanRequest (const AudioScan&, ScanRequest&, float peakFloor = 0.04f);

/** The tracer's constants. */
struct NoteScanSettings
{
    float peakFloor = 0.04f;
    float salienceThreshold = 0.06f;
    float maxFlatness = 0.45f;
    int harmonicCount = 8;
    double harmonicPower = 0.8;
    double continuityCents = 65.0;
    double minNoteMs = 60.0;
    double jumpCents = 80.0;
    double maxTransitionMs = 90.0;
    double stableMs = 70.0;
    double medianMs = 35.0;
    double simplifyCents = 5.0;
    double curveFitCents = 8.0;
    bool smoothCurves = true;
    int velocityMin = 60;
    int velocityMax = 115;
};

/** One traced note: pitch curve points relative to the note number, time 0..1 of the note. */
struct ScannedNoteEvent
{
    int noteNumber = 60;
    double startBeat = 0.0;
    double lengthBeats = 1.0;
    int velocity = 100;
    double strength = 1.0;
    std::vector<PitchPoint> points;
    std::vector<bool> pointHasHandles;
};

/** How long one column of the request lasts at its tempo (120 bpm where it has none), in
    seconds; 0.01 where its span gives no length. */
double scanSecondsPerColumn (const ScanRequest&);

/** The harmonics a pitch is weighed with, on the request's rows (ScanAnalyzer::buildHarmonicTemplate):
    for harmonics 1..harmonicCount, the row offset above the fundamental and the weight. */
struct HarmonicTemplate
{
    std::vector<double> rowOffsets, weights;
};

/** A point of the drawn path: x in fractional columns, y in semitones. */
struct TracePoint
{
    double x = 0.0, y = 0.0;
};

/** The pitch followed column by column from column `first` on, and its salience. A column
    where nothing near the path was found continues the path's line and has strength 0. */
struct ScanTrack
{
    int first = 0;
    std::vector<double> pitches;
    std::vector<float> strengths;
};

/** Follows the harmonic pitch nearest to the path column by column, splits it at pitch jumps
    and builds one event per segment. Empty without magnitudes, columns, or two path points,
    and when the magnitudes fall short of columns x rows. */
std::vector<ScannedNoteEvent> traceSpectrogramPath (const ScanRequest&, const NoteScanSettings&, std::vector<TracePoint> path,
                                                 double widthSemitones);

/** The column-by-column pitch that traceSpectrogramPath follows, before it is split. Empty
    (no columns) without magnitudes, columns, or two path points. */
ScanTrack traceSpectrogramTrack (const ScanRequest&, const NoteScanSettings&, std::vector<TracePoint> path, double widthSemitones);

/** The event of `count` columns of the track from its index `from` on: note number, timing,
    strength, velocity and the simplified pitch curve, as traceSpectrogramPath builds them.
    Indices outside the track are clamped into it. */
ScannedNoteEvent buildScanNoteEvent (const ScanRequest&, const NoteScanSettings&, const ScanTrack&, int from, int count);

/** One note per event; events weaker than 0.1 are coloured translucent amber. */
std::vector<NoteData> scanEventsToNotes (const std::vector<ScannedNoteEvent>& events, bool ghosted);

namespace vt::scantrace
{
/** Median filter: the element at size / 2 of each window (the upper median). */
std::vector<double> medianFilter (const std::vector<double>& values, int window);
/** Keeps the first and last sample and those farther than tolerance from the chords. */
std::vector<int> simplifyCurvePoints (const std::vector<double>& x, const std::vector<double>& y, double tolerance);
/** Gives every point handles along its neighbours' slope, then straightens each piece whose
    cubic strays more than tolerance from the samples (xs, ys) it spans. */
void fitCurveHandles (ScannedNoteEvent&, const std::vector<double>& xs, const std::vector<double>& ys, double tolerance);
/** The event's points from curve samples (x 0..1 of the note, y relative to its key):
    simplified within simplifyCents, with handles fitted within curveFitCents when
    smoothCurves is set. */
void setEventCurve (ScannedNoteEvent&, const NoteScanSettings&, const std::vector<double>& xs, const std::vector<double>& ys);
} // namespace vt::scantrace
