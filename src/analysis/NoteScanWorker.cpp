#include "analysis/NoteScanWorker.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace
{
/** Columns traced per call: short enough that a stop request is seen quickly. */
constexpr int stretchColumns = 256;
/** How far from the column's strongest peak the tracer may look, in semitones. */
constexpr double searchWidthSemitones = 1.5;

/** The path through the strongest peak of each column of [first, last]; columns without a
    peak continue the previous pitch. */
std::vector<TracePoint> peakPath (const ScanRequest& r, int first, int last)
{
    std::vector<TracePoint> path;
    double previous = -1.0;
    for (int c = first; c <= last; ++c)
    {
        const auto& peaks = r.peaksOf (c);
        const auto strongest = std::max_element (peaks.begin(), peaks.end(),
                                                 [] (const auto& a, const auto& b) { return a.magnitude < b.magnitude; });
        if (strongest != peaks.end())
            previous = strongest->row / r.rowsPerSemitone + r.lowestPitch;
        if (previous >= 0.0)
            path.push_back ({ static_cast<double> (c), previous });
    }
    return path;
}
/** Joins a note that a stretch boundary cut in two: `next` continues `into` (same note,
    starting within two columns of its end). */
bool joinAcrossBoundary (ScannedNoteEvent& into, const ScannedNoteEvent& next, double columnBeats)
{
    const double end = into.startBeat + into.lengthBeats;
    if (next.noteNumber != into.noteNumber || std::abs (next.startBeat - end) > 2.0 * columnBeats)
        return false;
    const double length = next.startBeat + next.lengthBeats - into.startBeat;
    if (! (length > 0.0))
        return false;
    for (auto& p : into.points)
        p.t = p.t * into.lengthBeats / length;
    for (size_t i = 0; i < next.points.size(); ++i)
    {
        auto p = next.points[i];
        p.t = (next.startBeat - into.startBeat + p.t * next.lengthBeats) / length;
        into.points.push_back (p);
        into.pointHasHandles.push_back (i < next.pointHasHandles.size() && next.pointHasHandles[i]);
    }
    into.lengthBeats = length;
    into.velocity = std::max (into.velocity, next.velocity);
    into.strength = std::max (into.strength, next.strength);
    return true;
}
} // namespace

NoteScanWorker::NoteScanWorker (Tracer t)
    : tracer (t ? std::move (t) : Tracer (&NoteScanWorker::traceWholeScan))
{
}

NoteScanWorker::~NoteScanWorker() { stop(); }

std::vector<NoteData> NoteScanWorker::traceWholeScan (const ScanRequest& request, const NoteScanSettings& settings,
                                                      const std::function<bool()>& stopRequested)
{
    if (request.magnitudes.empty() || request.columnCount <= 0)
        return {};
    ScanRequest prepared = request;
    if (! prepared.isPrepared())
        prepared.prepare (settings.peakFloor);
    std::vector<ScannedNoteEvent> events;
    const double columnBeats = (prepared.endBeat - prepared.startBeat) / prepared.columnCount;
    for (int first = 0; first < prepared.columnCount; first += stretchColumns)
    {
        if (stopRequested && stopRequested())
            return {};
        const int last = std::min (prepared.columnCount - 1, first + stretchColumns - 1);
        auto traced = traceSpectrogramPath (prepared, settings, peakPath (prepared, first, last), searchWidthSemitones);
        auto from = traced.begin();
        if (from != traced.end() && ! events.empty() && joinAcrossBoundary (events.back(), *from, columnBeats))
            ++from;
        events.insert (events.end(), std::make_move_iterator (from), std::make_move_iterator (traced.end()));
    }
    return scanEventsToNotes (events, false);
}

bool NoteScanWorker::start (ScanRequest request, NoteScanSettings settings, Completion done)
{
    const std::lock_guard lock (threadLock);
    if (busy.load())
        return false;
    join();
    stopFlag = false;
    busy = true;
    thread = std::thread ([this, request = std::move (request), settings, done = std::move (done)] {
        auto notes = tracer (request, settings, [this] { return stopFlag.load(); });
        if (! stopFlag.load() && done)
            done (std::move (notes));
        busy = false;
    });
    return true;
}

void NoteScanWorker::stop()
{
    const std::lock_guard lock (threadLock);
    stopFlag = true;
    join();
}

void NoteScanWorker::join()
{
    if (thread.joinable())
        thread.join();
}
