#pragma once
#include "analysis/ScanTracing.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/** Turns a whole scan into notes on its own thread. With the scanned samples in the request
    it analyses them (vt::audionotes: the pitch from the waveform, notes cut at onsets,
    re-strikes and quick pitch changes, placed where the audio plays), whatever resolution
    the spectrogram was drawn at. Without them it traces the spectrogram: the pitch whose
    harmonics weigh most in every column (in stretches of columns), cut into notes at its
    jumps, runs shorter than the transition window left out. A stop request is polled as the
    work goes on. The worker never touches the sketch: its result goes to the completion,
    called on the worker's thread unless the run was stopped. Stopping or destroying the
    worker waits for its thread. */
class NoteScanWorker
{
public:
    using Completion = std::function<void (std::vector<NoteData>)>;
    /** The run's work: the notes of a spectrogram, polling the stop request as it goes. */
    using Tracer = std::function<std::vector<NoteData> (const ScanRequest&, const NoteScanSettings&,
                                                        const std::function<bool()>& stopRequested)>;

    /** `tracer` replaces the run's work (tests hold a run open with it); the default traces. */
    explicit NoteScanWorker (Tracer tracer = {});
    ~NoteScanWorker();
    NoteScanWorker (const NoteScanWorker&) = delete;
    NoteScanWorker& operator= (const NoteScanWorker&) = delete;

    /** Starts a run over a copy of the spectrogram; false (nothing started) while one runs. */
    bool start (ScanRequest request, NoteScanSettings settings, Completion done);
    /** Asks a run to stop and waits for its thread; its completion is not called. */
    void stop();
    bool isBusy() const noexcept { return busy.load(); }

    /** The notes of a whole scan (the run's work, for callers that need no thread);
        `stopRequested` is polled as it goes, and a stopped run gives no notes. */
    static std::vector<NoteData> traceWholeScan (const ScanRequest&, const NoteScanSettings&,
                                                 const std::function<bool()>& stopRequested = {});

private:
    void join();

    const Tracer tracer;
    std::thread thread;
    std::atomic<bool> busy { false }, stopFlag { false };
    std::mutex threadLock;
};
