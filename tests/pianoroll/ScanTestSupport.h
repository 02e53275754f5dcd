#pragma once
#include "analysis/AnalysisTestSupport.h"
#include "analysis/AudioScan.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vt::test
{
/** A scan that counts what the roll asks of it, and still does it. */
class RecordingScan final : public AudioScan
{
public:
    void rescan() override
    {
        ++rescans;
        AudioScan::rescan();
    }
    void requestCancel() noexcept override
    {
        ++cancels;
        AudioScan::requestCancel();
    }
    void clear() override
    {
        ++clears;
        AudioScan::clear();
    }
    void rebuildImage() override
    {
        ++rebuilds;
        AudioScan::rebuildImage();
    }
    int rescans = 0, cancels = 0, clears = 0, rebuilds = 0;
};

/** Two seconds of a 440 Hz tone scanned at 120 BPM: four beats of spectrogram from beat 0. */
struct ScannedTone
{
    ScannedTone()
    {
        const auto file = folder.file ("tone.wav");
        analysis::writeWav (file, { analysis::sine (440.0, 44100.0, 88200) }, 44100.0);
        scan.startScan (file.getFullPathName(), 120.0, 0.0);
        scan.waitForScan();
        scan.rescans = scan.cancels = scan.clears = scan.rebuilds = 0;
    }
    ~ScannedTone() { scan.waitForScan(); }

    analysis::TempFolder folder;
    RecordingScan scan;
};

/** A ".wav" that is a pipe nobody writes to: a scan of it stays busy (its progress card
    shown) until `release` lets its reader through. */
struct StalledPipe
{
    StalledPipe()
    {
        dir.createDirectory();
        pipe.deleteFile();
        made = mkfifo (pipe.getFullPathName().toRawUTF8(), 0600) == 0;
    }
    ~StalledPipe() { dir.deleteRecursively(); }

    /** Lets the scan's reader through and waits for the scan to end: each open of the pipe
        for writing ends one blocked open. */
    void release (AudioScan& scan) const
    {
        std::atomic<bool> done { false };
        std::thread unblock ([this, &done] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
            while (! done.load() && std::chrono::steady_clock::now() < deadline)
            {
                const int fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close (fd);
                std::this_thread::yield();
            }
        });
        scan.waitForScan();
        done = true;
        unblock.join();
    }

    const juce::File dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vt_stalled_scan_" + juce::Uuid().toString());
    const juce::File pipe = dir.getChildFile ("stalled.wav");
    bool made = false;
};

/** A scan of a pipe nobody writes to: it stays busy, its progress card shown, until it ends. */
struct StalledScan
{
    StalledScan()
    {
        if (pipe.made)
            scan.startScan (pipe.pipe.getFullPathName(), 120.0, 0.0);
    }
    ~StalledScan()
    {
        scan.requestCancel();
        pipe.release (scan);
    }

    const StalledPipe pipe;
    AudioScan scan;
};
} // namespace vt::test
