/*
 * Turns an audio file into mono samples and a pitch spectrogram on a worker thread, and maps
 * timeline beats to positions in those samples. startScan cleans its arguments and starts the
 * worker; runScanSafely wraps runScan, which reads, analyses, renders and then swaps the result
 * in. Cancelling works through cancelRequested and the job number, which the long steps poll. The
 * image state sits under imageMutex, the samples and their placement under samplesMutex; code that
 * needs both takes imageMutex first. The mixer and getScanAudio combine the stored placement with
 * the current tempo and offset settings.
 */
#include "analysis/AudioScan.h"
#include "analysis/MonoFileReader.h"

#include <thread>

#include <algorithm>
#include <cmath>

namespace
{
// std::clamp hands a NaN back unchanged, so startScan passes its values through here before
// clamping them.
double finiteOr (double v, double fallback) noexcept
{
    return std::isfinite (v) ? v : fallback;
}

// hardware_concurrency may report 0 when the count is unknown, which becomes 1 here; 16 hardware
// threads give 4.
int workerThreads() noexcept
{
    return std::clamp (static_cast<int> (std::thread::hardware_concurrency()), 1, 4);
}
} // namespace

AudioScan::AudioScan (StageHook hook)
    : beforeSpectrogram (std::move (hook))
{
}

AudioScan::~AudioScan()
{
    stopWorker();
}

void AudioScan::stopWorker()
{
    // The flag and the new job number each make isCancelled true for the running worker, so it can
    // leave at its next poll and let the join return.
    cancelRequested.store (true);
    currentJob.fetch_add (1); // no older worker may store anything from here on
    if (worker.joinable())
        worker.join();
}

void AudioScan::waitForScan()
{
    if (worker.joinable())
        worker.join();
}

//==============================================================================
void AudioScan::startScan (const juce::String& path, double bpm, double offsetBeats)
{
    // The old worker must be joined first: assigning to a std::thread that is still joinable
    // terminates the program.
    stopWorker();

    // A NaN, 0 or a negative tempo becomes 120, while 0.2 becomes 1 and 1500 becomes 999.
    bpm = finiteOr (bpm, 0.0) > 0.0 ? std::clamp (bpm, minBpm, maxBpm) : 120.0;
    offsetBeats = std::clamp (finiteOr (offsetBeats, 0.0), -maxOffsetBeats, maxOffsetBeats);
    requested = { path, bpm, offsetBeats };
    cancelRequested.store (false);
    failed.store (false);
    progress.store (0.01f);
    // Set before the thread exists: a scan that ended at once could otherwise clear busy first and
    // have it set again afterwards, with no worker left to clear it.
    busy.store (true);
    const auto job = currentJob.fetch_add (1) + 1;
    worker = std::thread ([this, job, path, bpm, offsetBeats] { runScanSafely (job, path, bpm, offsetBeats); });
}

void AudioScan::rescan()
{
    // During a scan the last request is repeated, since filePath still names the previous file.
    // When idle, the shown scan's own values are used, so a request that failed or was cancelled
    // is not tried again here.
    Request again = requested;
    if (! isScanning())
        again = { getFilePath(), scanBpm.load(), scanOffsetBeats.load() };
    if (again.path.isNotEmpty() && juce::File (again.path).existsAsFile())
        startScan (again.path, again.bpm, again.offsetBeats);
}

juce::String AudioScan::getFilePath() const
{
    const std::lock_guard lock (imageMutex);
    return filePath;
}

void AudioScan::requestCancel() noexcept
{
    // Left alone when idle, so that isCancelRequested does not report a cancel for a scan that has
    // already ended.
    if (busy.load())
        cancelRequested.store (true);
}

void AudioScan::clear()
{
    // Cancelled before the locks are taken: a worker that completes later finds it and
    // stores nothing; one that completed first is cleared here.
    if (busy.load())
        cancelRequested.store (true);
    // Declared before the lock guards, so it is destroyed after them: if this is the last owner,
    // the samples are freed with both mutexes released. filePath and the scan tempo are kept,
    // which lets rescan load the file again after a clear.
    std::shared_ptr<const MonoSamples> released;
    const std::lock_guard lock (imageMutex);
    {
        const std::lock_guard samplesLock (samplesMutex);
        released.swap (referenceSamples);
        placement.count = 0;
        // With a count of 0 the mixer returns before it even tries the lock.
        referenceSampleCount.store (0);
    }
    image = {};
    magnitudes.clear();
    columnCount = 0;
    startBeat = endBeat = 0.0;
    // The revision changes for an emptied scan too, so copyMagnitudesIfChanged passes the empty
    // state on to its callers.
    ++imageRevision;
}

void AudioScan::setProgress (std::uint64_t job, float value) noexcept
{
    if (currentJob.load() == job)
        progress.store (value);
}

void AudioScan::runScanSafely (std::uint64_t job, juce::String path, double bpm, double offsetBeats)
{
    // An exception that escapes a std::thread function terminates the program, so whatever runScan
    // throws ends here as a failed scan.
    try
    {
        runScan (job, std::move (path), bpm, offsetBeats);
    }
    catch (...)
    {
        if (currentJob.load() == job)
        {
            failed.store (true);
            progress.store (0.0f);
        }
    }
    // Comes last, after failed and progress are settled, so a reader that sees busy drop finds the
    // outcome in place. It also covers the early returns of runScan. A superseded worker leaves
    // busy to its successor.
    if (currentJob.load() == job)
        busy.store (false);
}

bool AudioScan::runScan (std::uint64_t job, juce::String path, double bpm, double offsetBeats)
{
    namespace sp = vt::spectrogram;
    // The sizes are read once, so one scan uses a single pair throughout; a setting changed from
    // here on takes effect with the next scan. The hop is worked out from the FFT size, hence the
    // order.
    const int fftIndex = fftSizeIndex.load();
    const int n = sp::fftSizeForIndex (fftIndex);
    const int hop = sp::hopForIndex (hopIndex.load(), n);

    // Reading is the first fifth of the progress bar.
    auto read = vt::analysis::readMonoFile (
        juce::File (path), sp::maxSamples, maxChannels, workerThreads(), [this, job] { return isCancelled (job); },
        [this, job] (float p) { setProgress (job, 0.01f + 0.19f * p); });
    if (! read.has_value())
    {
        // A cancelled read leaves the progress where it stood; a read that gave nothing sets it
        // back to 0.
        if (! isCancelled (job))
            setProgress (job, 0.0f);
        return false;
    }
    const std::int64_t length = read->length;
    const double rate = read->sampleRate;
    auto mono = std::make_shared<MonoSamples>();
    mono->data = std::move (read->samples);
    mono->size = static_cast<size_t> (length);
    if (isCancelled (job))
        return false;

    // Read once, so that the MP3 offset stored in the placement and the tempo given to the
    // analysis come from the same value even if the setting changes meanwhile.
    const double fileBpm = audioBpm.load();
    Placement place;
    place.scanBpm = bpm;
    place.scanOffsetBeats = offsetBeats;
    place.sampleRate = rate;
    place.count = length;
    place.mp3OffsetBeats = sp::mp3OffsetBeats (path, rate, fileBpm, bpm);
    // The default constructor leaves the hook empty, and calling an empty std::function throws.
    if (beforeSpectrogram)
        beforeSpectrogram();

    sp::Params params;
    params.fftSize = n;
    params.hop = hop;
    params.sampleRate = rate;
    params.referenceHz = referenceHz.load();
    params.bpm = bpm;
    params.audioBpm = fileBpm;
    params.offsetBeats = offsetBeats;
    params.audioOffsetBeats = audioOffsetBeats.load();
    params.mp3OffsetBeats = place.mp3OffsetBeats;

    sp::Result result;
    // The samples still belong to this worker alone here, so they are read without a lock.
    const bool complete = sp::analyse (
        mono->data.get(), static_cast<std::int64_t> (mono->size), params, result, [this, job] { return isCancelled (job); },
        [this, job] (float p) { setProgress (job, p); });
    if (! complete || isCancelled (job))
        return false;
    setProgress (job, 0.9f);

    // The whole result replaces the shown scan at once, unless the scan was cancelled: the
    // image is rendered before anything is replaced, the samples are swapped under their
    // lock only for the moment it takes (the audio thread skips a block meanwhile), and what
    // is replaced is freed after both locks are released.
    std::shared_ptr<const MonoSamples> replaced = std::move (mono);
    {
        const std::lock_guard lock (imageMutex);
        // Asked again under the lock, because clear() raises the flag before it waits for
        // imageMutex: either the cancel is seen here, or clear() gets the lock afterwards and
        // empties what was stored.
        if (isCancelled (job))
            return false;
        // Rendered into a local image, so an exception here leaves the shown scan untouched.
        juce::Image rendered;
        vt::spectrogram::renderImage (result.magnitudes, result.columns, displaySettings(), rendered);
        {
            const std::lock_guard samplesLock (samplesMutex);
            replaced.swap (referenceSamples);
            placement = place;
            // Limited to the range of int for the getter; placement.count keeps the full length.
            referenceSampleCount.store (static_cast<int> (std::min<std::int64_t> (length, std::numeric_limits<int>::max())));
        }
        magnitudes.swap (result.magnitudes);
        columnCount = result.columns;
        startBeat = result.startBeat;
        endBeat = result.endBeat;
        image = std::move (rendered);
        ++imageRevision;
        // Changed together with the image, so getFilePath names the file that is drawn.
        filePath = path;
        scanBpm.store (bpm);
        scanOffsetBeats.store (offsetBeats);
    }
    setProgress (job, 1.0f);
    return true;
}

//==============================================================================
vt::spectrogram::DisplaySettings AudioScan::displaySettings() const noexcept
{
    vt::spectrogram::DisplaySettings s;
    s.thresholdDb = thresholdDb.load();
    s.brightness = brightness.load();
    s.octaveShift = octaveShift.load();
    return s;
}

// The caller must hold imageMutex. It is not taken here because std::mutex cannot be locked twice
// by one thread.
void AudioScan::renderImageLocked()
{
    vt::spectrogram::renderImage (magnitudes, columnCount, displaySettings(), image);
}

void AudioScan::rebuildImage()
{
    const std::lock_guard lock (imageMutex);
    renderImageLocked();
    // The magnitudes are the same as before, but the new revision makes copyMagnitudesIfChanged
    // copy them again as well.
    ++imageRevision;
}

SpectrogramImageSnapshot AudioScan::getImageSnapshot() const
{
    const std::lock_guard lock (imageMutex);
    // Taken under one lock, so the image, beat range and revision belong to the same scan.
    // Separate getter calls give no such promise, as a scan may finish between them.
    return { image, startBeat, endBeat, columnCount, imageRevision, image.isValid() };
}

bool AudioScan::hasImage() const
{
    const std::lock_guard lock (imageMutex);
    return image.isValid() && columnCount > 0;
}

double AudioScan::getStartBeat() const
{
    const std::lock_guard lock (imageMutex);
    return startBeat;
}

double AudioScan::getEndBeat() const
{
    const std::lock_guard lock (imageMutex);
    return endBeat;
}

int AudioScan::getColumnCount() const
{
    const std::lock_guard lock (imageMutex);
    return columnCount;
}

int AudioScan::getImageRevision() const
{
    const std::lock_guard lock (imageMutex);
    return imageRevision;
}

std::vector<float> AudioScan::copyMagnitudes() const
{
    const std::lock_guard lock (imageMutex);
    return magnitudes;
}

bool AudioScan::copyMagnitudesIfChanged (int& revision, std::vector<float>& mags, int& columns, double& start, double& end) const
{
    const std::lock_guard lock (imageMutex);
    // Revisions start at 0 and count up, so a caller that starts with -1 gets its first copy. On
    // false the outputs keep their old contents.
    if (revision == imageRevision)
        return false;
    revision = imageRevision;
    mags = magnitudes;
    columns = columnCount;
    start = startBeat;
    end = endBeat;
    return true;
}

//==============================================================================
void AudioScan::setOverlayOpacity (float v) noexcept { if (! std::isnan (v)) overlayOpacity.store (std::clamp (v, 0.0f, 1.0f)); }
// A NaN is ignored, since clamping would let it through; an infinity ends at the nearer limit.
void AudioScan::setThresholdDb (float v) noexcept { if (! std::isnan (v)) thresholdDb.store (std::clamp (v, -90.0f, 0.0f)); }
void AudioScan::setBrightness (float v) noexcept { if (! std::isnan (v)) brightness.store (std::clamp (v, 0.0f, 4.0f)); }
void AudioScan::setOctaveShift (int v) noexcept { octaveShift.store (std::clamp (v, -4, 4)); }
void AudioScan::setReferenceHz (float v) noexcept { if (! std::isnan (v)) referenceHz.store (std::clamp (v, 400.0f, 480.0f)); }
// Stored as given. runScan turns the index into a size, so the shown spectrogram keeps its
// resolution until the next scan.
void AudioScan::setFftSizeIndex (int v) noexcept { fftSizeIndex.store (v); }
void AudioScan::setHopIndex (int v) noexcept { hopIndex.store (v); }
void AudioScan::setReferenceGain (float v) noexcept { if (! std::isnan (v)) referenceGain.store (std::clamp (v, 0.0f, 1.0f)); }

void AudioScan::setAudioBpm (double v) noexcept
{
    // The -1 makes the position functions fall back to the scan's tempo. A positive value below 1
    // is raised to 1 instead.
    audioBpm.store (std::isfinite (v) && v > 0.0 ? std::clamp (v, minBpm, maxBpm) : -1.0);
}

void AudioScan::setAudioOffsetBeats (double v) noexcept
{
    // A value that is not finite keeps the previous offset, unlike setAudioBpm, which then returns
    // to the project tempo.
    if (std::isfinite (v))
        audioOffsetBeats.store (std::clamp (v, -maxOffsetBeats, maxOffsetBeats));
}

//==============================================================================
double AudioScan::referencePositionAt (double beat, const Placement& p, double fileBpm, double offset) noexcept
{
    // Beats since the start of the file, counted at the scan tempo. With no offsets, a scan tempo
    // of 120 and a file tempo of 60, beat 4 scales to 2 file beats, which last 2 seconds: position
    // 88200 at 44100 Hz.
    double a = beat - offset + p.mp3OffsetBeats - p.scanOffsetBeats;
    if (fileBpm > 0.0 && p.scanBpm > 0.0 && std::abs (fileBpm - p.scanBpm) > 0.01)
        a *= fileBpm / p.scanBpm;
    const double tempo = fileBpm > 0.0 ? fileBpm : p.scanBpm;
    if (! (tempo > 0.0))
        return -1.0;
    const double position = a * (60.0 / tempo) * p.sampleRate;
    // Written as negated comparisons so that a NaN also counts as outside. A position between -1
    // and 0 passes and becomes 0 below, so rounding just before the start does not lose the first
    // sample.
    if (! (position > -1.0) || ! (position < static_cast<double> (p.count)))
        return -1.0;
    return std::max (0.0, position);
}

double AudioScan::beatAtReferencePosition (double position, const Placement& p, double fileBpm, double offset) noexcept
{
    const double tempo = fileBpm > 0.0 ? fileBpm : p.scanBpm;
    if (! (tempo > 0.0) || ! (p.sampleRate > 0.0))
        return 0.0;
    // The steps of referencePositionAt undone in reverse: position 88200 at 44100 Hz is 2 seconds,
    // or 2 beats at a file tempo of 60, and dividing by 60 / 120 gives beat 4. The tempo tolerance
    // must match there and here.
    double a = position / p.sampleRate * tempo / 60.0;
    if (fileBpm > 0.0 && p.scanBpm > 0.0 && std::abs (fileBpm - p.scanBpm) > 0.01)
        a /= fileBpm / p.scanBpm;
    return a + offset - p.mp3OffsetBeats + p.scanOffsetBeats;
}

ScanAudio AudioScan::getScanAudio() const
{
    ScanAudio audio;
    Placement place;
    {
        const std::lock_guard lock (samplesMutex);
        if (referenceSamples == nullptr || referenceSamples->size == 0)
            return audio;
        // Shares the samples' ownership: they stay alive while the caller reads them.
        audio.samples = std::shared_ptr<const float> (referenceSamples, referenceSamples->data.get());
        audio.count = static_cast<std::int64_t> (referenceSamples->size);
        // Copied under the same lock as the samples, so the two describe one file; the beat
        // arithmetic can then run unlocked.
        place = placement;
    }
    const double fileBpm = audioBpm.load(), offset = audioOffsetBeats.load();
    audio.sampleRate = place.sampleRate;
    audio.startBeat = beatAtReferencePosition (0.0, place, fileBpm, offset);
    // The beats between sample 0 and the sample one second later, which makes 2 at a tempo of 120.
    audio.beatsPerSecond = beatAtReferencePosition (place.sampleRate, place, fileBpm, offset) - audio.startBeat;
    return audio;
}

std::int64_t AudioScan::referenceIndexAt (double beat, const Placement& p, double fileBpm, double offset) noexcept
{
    const double position = referencePositionAt (beat, p, fileBpm, offset);
    return position < 0.0 ? -1 : static_cast<std::int64_t> (position); // (-1, 0) reads sample 0
}

namespace
{
/** The file read between its samples: a cubic through the four around the position
    (Catmull-Rom), the ends repeated at the file's edges. */
float sampleBetween (const float* samples, std::int64_t count, double position) noexcept
{
    // Needs count of at least 1 and a position that is not negative, as the cast truncates towards
    // zero.
    const auto i = static_cast<std::int64_t> (position);
    const auto f = static_cast<float> (position - static_cast<double> (i));
    const auto at = [&] (std::int64_t k) { return samples[std::clamp<std::int64_t> (k, 0, count - 1)]; };
    const float ym = at (i - 1), y0 = at (i), y1 = at (i + 1), y2 = at (i + 2);
    // The curve passes through y0 at f = 0 and y1 at f = 1. Between them it can overshoot: the
    // samples 0, 1, 1, 0 give 1.125 halfway.
    const float c1 = 0.5f * (y1 - ym);
    const float c2 = ym - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c3 = 0.5f * (y2 - ym) + 1.5f * (y0 - y1);
    return ((c3 * f + c2) * f + c1) * f + y0;
}
} // namespace

void AudioScan::mixReferenceAudio (juce::AudioBuffer<float>& audio, double blockStartBeat, double beatsPerSample) noexcept
{
    if (! referencePlaybackOn.load() || referenceSampleCount.load() <= 0)
        return;
    if (! std::isfinite (blockStartBeat) || ! std::isfinite (beatsPerSample))
        return;
    // Held for the whole block, so the samples and placement cannot be swapped midway and the old
    // samples are not freed on this thread.
    const std::unique_lock lock (samplesMutex, std::try_to_lock);
    if (! lock.owns_lock() || referenceSamples == nullptr || referenceSamples->size == 0)
        return;
    const float* const samples = referenceSamples->data.get();
    const auto count = static_cast<std::int64_t> (referenceSamples->size);

    // Read once per block; a change of tempo, offset or gain is heard from the next block on.
    const double fileBpm = audioBpm.load();
    const double offset = audioOffsetBeats.load();
    const float gain = referenceGain.load();
    const int channels = audio.getNumChannels();
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        // At the exact position: truncating it would repeat and skip samples.
        const double position = referencePositionAt (blockStartBeat + i * beatsPerSample, placement, fileBpm, offset);
        // Samples of the block outside the file are left as they are, so a block may start before
        // the file or run past its end.
        if (position < 0.0 || position >= static_cast<double> (count))
            continue;
        const float s = gain * sampleBetween (samples, count, position);
        for (int c = 0; c < channels; ++c)
            audio.addSample (c, i, s);
    }
}
