#include "analysis/NoteScanWorker.h"
#include "analysis/AudioNoteConversion.h"
#include "analysis/ScanConversion.h"

#include <algorithm>
#include <utility>

namespace
{
/** Columns traced per call: short enough that a stop request is seen quickly. */
constexpr int stretchColumns = 256;
/** How far from the path the tracer may look, in semitones. */
constexpr double searchWidthSemitones = 1.5;
} // namespace

NoteScanWorker::NoteScanWorker (Tracer t)
    : tracer (t ? std::move (t) : Tracer (&NoteScanWorker::traceWholeScan))
{
}

NoteScanWorker::~NoteScanWorker() { stop(); }

std::vector<NoteData> NoteScanWorker::traceWholeScan (const ScanRequest& request, const NoteScanSettings& settings,
                                                      const std::function<bool()>& stopRequested)
{
    if (request.audio.isUsable())
        return scanEventsToNotes (vt::audionotes::convertAudioToNoteEvents (request.audio, settings, stopRequested), false);
    if (request.magnitudes.empty() || request.columnCount <= 0)
        return {};
    ScanRequest prepared = request;
    if (! prepared.isPrepared())
        prepared.prepare (settings.peakFloor);
    // The pitch of every column, traced in stretches along the pitch that weighs most with
    // its harmonics; columns before a stretch's first peak have none.
    ScanTrack whole;
    whole.pitches.assign (static_cast<size_t> (prepared.columnCount), 0.0);
    whole.strengths.assign (static_cast<size_t> (prepared.columnCount), 0.0f);
    for (int first = 0; first < prepared.columnCount; first += stretchColumns)
    {
        if (stopRequested && stopRequested())
            return {};
        const int last = std::min (prepared.columnCount - 1, first + stretchColumns - 1);
        const auto path = vt::scanconvert::harmonicPeakPath (prepared, settings, first, last);
        const auto traced = traceSpectrogramTrack (prepared, settings, path, searchWidthSemitones);
        for (size_t i = 0; i < traced.pitches.size(); ++i)
        {
            const auto column = static_cast<size_t> (traced.first) + i;
            whole.pitches[column] = traced.pitches[i];
            whole.strengths[column] = traced.strengths[i];
        }
    }
    // Where a note starts or ends, the fundamental smears over the rows for a few columns and
    // the traced pitch leaps about: each leap ends a note, and what lies between two ends for
    // less than the transition window is no note.
    const double jump = settings.jumpCents / 100.0;
    const int shortest = vt::scanconvert::transitionColumns (prepared, settings);
    std::vector<ScannedNoteEvent> events;
    for (const auto& run : vt::scanconvert::splitIntoNoteRuns (whole.pitches, whole.strengths, jump, shortest))
        events.push_back (buildScanNoteEvent (prepared, settings, whole, run.first, run.count));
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
