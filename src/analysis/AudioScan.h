#pragma once
#include "analysis/ScanAudio.h"
#include "analysis/SpectrogramAnalysis.h"
#include "analysis/SpectrogramImage.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/** What the piano roll paints of the spectrogram. The image shares its pixels. */
struct SpectrogramImageSnapshot
{
    juce::Image image;
    double startBeat = 0.0, endBeat = 0.0;
    int columnCount = 0;
    int imageRevision = 0;
    bool valid = false;
};

/** An audio file scanned into a pitch spectrogram behind the notes, and its samples played
    along with the sketch ("reference audio").

    Threads
    - Message thread: startScan, rescan, requestCancel, clear, rebuildImage, the settings and
      the getters.
    - One worker per scan, owned here: every scan has a job number; starting another scan, or
      destroying the object, cancels the running worker and joins it. A worker whose job is no
      longer current stores nothing and leaves the state of the newer job alone.
    - Audio thread: mixReferenceAudio only try-locks the samples and skips the block when the
      lock is taken. The worker builds the samples outside the lock and swaps them in; the
      replaced ones are freed after the lock is released.
    A scan shows nothing until it is complete: the samples, their placement, the spectrogram,
    the file's path and its tempo are replaced together, under the image lock, or not at all.
    A cancelled or failed scan leaves the previous one whole, so what plays, what is drawn and
    what Convert reads always belong to one file.
    Settings are atomics; bad values are clamped (tempo 1..999 BPM, offsets within +-1e5 beats). */
class AudioScan
{
public:
    static constexpr double minBpm = 1.0, maxBpm = 999.0, maxOffsetBeats = 1.0e5;
    static constexpr int maxChannels = 64; ///< channels mixed into the mono reference

    /** Called on the worker once a file is read, before its spectrogram is made (tests stop a
        scan there). */
    using StageHook = std::function<void()>;

    AudioScan() = default;
    explicit AudioScan (StageHook beforeSpectrogram);
    virtual ~AudioScan();

    AudioScan (const AudioScan&) = delete;
    AudioScan& operator= (const AudioScan&) = delete;

    //==============================================================================
    // Scans (message thread).

    /** Starts scanning the file: bpm is the project tempo now (not positive or not finite:
        120), offsetBeats where the audio starts on the timeline. A running scan is cancelled
        and joined first. */
    void startScan (const juce::String& path, double bpm, double offsetBeats);
    /** Scans the shown file again with its tempo and offset, when it still exists (while a scan
        runs: the file being scanned). */
    virtual void rescan();
    virtual void requestCancel() noexcept;
    /** Empties the reference samples and the spectrogram; a running scan is cancelled. */
    virtual void clear();
    /** Renders the image again with the current display settings. */
    virtual void rebuildImage();
    /** Blocks until the running scan (if any) has ended (tests, shutdown). */
    void waitForScan();

    bool isScanning() const noexcept { return busy.load(); }
    /** A cancel was asked for the running scan (cleared when the next scan starts). */
    bool isCancelRequested() const noexcept { return cancelRequested.load(); }
    float getProgress() const noexcept { return progress.load(); }
    bool hasFailed() const noexcept { return failed.load(); }
    /** The file whose scan is shown (not one still being scanned). */
    juce::String getFilePath() const;
    double getScanBpm() const noexcept { return scanBpm.load(); }
    double getScanOffsetBeats() const noexcept { return scanOffsetBeats.load(); }

    SpectrogramImageSnapshot getImageSnapshot() const;
    bool hasImage() const;
    double getStartBeat() const;
    double getEndBeat() const;
    int getColumnCount() const;
    int getImageRevision() const;
    std::vector<float> copyMagnitudes() const;
    /** Copies the magnitudes and the beat range only when the image revision differs from
        `revision` (which is then updated). False when nothing changed. */
    bool copyMagnitudesIfChanged (int& revision, std::vector<float>& magnitudes, int& columns, double& startBeat, double& endBeat) const;
    juce::String getFftSizeLabel() const { return vt::spectrogram::fftSizeLabel (fftSizeIndex.load()); }

    //==============================================================================
    // Settings (message thread writes; the worker, the painter and the audio thread read).

    void setOverlayOpacity (float v) noexcept;     ///< 0..1
    void setThresholdDb (float v) noexcept;        ///< -90..0
    void setBrightness (float v) noexcept;         ///< 0..4
    void setOctaveShift (int v) noexcept;          ///< -4..4
    void setReferenceHz (float v) noexcept;        ///< 400..480
    void setFftSizeIndex (int v) noexcept;
    void setHopIndex (int v) noexcept;
    /** The file's own tempo, 1..999; 0 or less (or not finite) means the project tempo (-1). */
    void setAudioBpm (double v) noexcept;
    void setAudioOffsetBeats (double v) noexcept;  ///< within +-1e5
    void setReferencePlaybackOn (bool v) noexcept { referencePlaybackOn.store (v); }
    void setReferenceGain (float v) noexcept;      ///< 0..1

    float getOverlayOpacity() const noexcept { return overlayOpacity.load(); }
    float getThresholdDb() const noexcept { return thresholdDb.load(); }
    float getBrightness() const noexcept { return brightness.load(); }
    int getOctaveShift() const noexcept { return octaveShift.load(); }
    float getReferenceHz() const noexcept { return referenceHz.load(); }
    int getFftSizeIndex() const noexcept { return fftSizeIndex.load(); }
    int getHopIndex() const noexcept { return hopIndex.load(); }
    double getAudioBpm() const noexcept { return audioBpm.load(); }
    double getAudioOffsetBeats() const noexcept { return audioOffsetBeats.load(); }
    bool isReferencePlaybackOn() const noexcept { return referencePlaybackOn.load(); }
    float getReferenceGain() const noexcept { return referenceGain.load(); }

    //==============================================================================
    // Reference audio.

    /** Any thread: reference playback is on and samples are loaded. */
    bool hasReferenceAudio() const noexcept { return referencePlaybackOn.load() && referenceSampleCount.load() > 0; }
    int getReferenceSampleCount() const noexcept { return referenceSampleCount.load(); }

    /** Audio thread: adds the reference samples that fall on the block to every channel.
        startBeat is the beat of the block's first sample, beatsPerSample the tempo in beats
        per second over the sample rate. Never waits: skips the block while the samples are
        being replaced. */
    void mixReferenceAudio (juce::AudioBuffer<float>& audio, double startBeat, double beatsPerSample) noexcept;

    /** Where the audio stands: the sample index that plays at `beat`, or -1 outside the file.
        Pure: used by the mixer and by tests. */
    struct Placement
    {
        double scanBpm = 120.0, scanOffsetBeats = 0.0, mp3OffsetBeats = 0.0, sampleRate = 44100.0;
        std::int64_t count = 0;
    };
    static std::int64_t referenceIndexAt (double beat, const Placement&, double audioBpm, double audioOffsetBeats) noexcept;
    /** The same position with its fraction (0 for a beat a fraction of a sample before the
        file), or -1 outside the file. */
    static double referencePositionAt (double beat, const Placement&, double audioBpm, double audioOffsetBeats) noexcept;
    /** The beat at which the sample at `position` plays: the inverse of referencePositionAt
        (without its bounds). */
    static double beatAtReferencePosition (double position, const Placement&, double audioBpm, double audioOffsetBeats) noexcept;

    /** Any thread but the audio thread: the reference samples, shared with this object
        rather than copied, and where they play now; empty (count 0) without samples. */
    ScanAudio getScanAudio() const;

private:
    bool runScan (std::uint64_t job, juce::String path, double bpm, double offsetBeats);
    void runScanSafely (std::uint64_t job, juce::String path, double bpm, double offsetBeats);
    bool isCancelled (std::uint64_t job) const noexcept { return cancelRequested.load() || currentJob.load() != job; }
    void setProgress (std::uint64_t job, float value) noexcept;
    vt::spectrogram::DisplaySettings displaySettings() const noexcept;
    void renderImageLocked();
    void stopWorker();

    // Settings.
    std::atomic<float> overlayOpacity { 1.0f }, thresholdDb { -60.0f }, brightness { 2.0f };
    std::atomic<int> octaveShift { 0 };
    std::atomic<float> referenceHz { 440.0f };
    std::atomic<int> fftSizeIndex { 2 }, hopIndex { 2 };
    std::atomic<double> audioBpm { -1.0 }, audioOffsetBeats { 0.0 };
    std::atomic<bool> referencePlaybackOn { false };
    std::atomic<float> referenceGain { 0.5f };

    const StageHook beforeSpectrogram;

    // Job state. The shown scan's path (under imageMutex), tempo and offset change only when
    // a scan completes; the last one asked for is the message thread's.
    struct Request
    {
        juce::String path;
        double bpm = 120.0, offsetBeats = 0.0;
    } requested;
    juce::String filePath;
    std::atomic<double> scanBpm { 120.0 }, scanOffsetBeats { 0.0 };
    std::atomic<float> progress { 0.0f };
    std::atomic<bool> busy { false }, cancelRequested { false }, failed { false };
    std::atomic<std::uint64_t> currentJob { 0 };
    std::thread worker;

    // Reference samples: shared with the worker that analyses them, so a clear() during the
    // analysis frees nothing the worker still reads. Released only off the audio thread.
    struct MonoSamples
    {
        std::unique_ptr<float[]> data;
        size_t size = 0;
    };
    mutable std::mutex samplesMutex;
    std::shared_ptr<const MonoSamples> referenceSamples;
    Placement placement;
    std::atomic<int> referenceSampleCount { 0 };

    // Spectrogram.
    mutable std::mutex imageMutex;
    juce::Image image;
    std::vector<float> magnitudes;
    int columnCount = 0;
    int imageRevision = 0;
    double startBeat = 0.0, endBeat = 0.0;
};
