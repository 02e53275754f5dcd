#pragma once
#include "analysis/AnalysisTestSupport.h"
#include "analysis/AudioScan.h"

#include <gtest/gtest.h>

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
} // namespace vt::test
