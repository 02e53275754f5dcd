#pragma once
#include <cstdint>
#include <memory>

/** The scanned file's mono samples as Convert reads them, shared with the scan (no copy),
    and where they play on the timeline: sample i sounds at beat
    startBeat + i / sampleRate * beatsPerSecond. */
struct ScanAudio
{
    std::shared_ptr<const float> samples;
    std::int64_t count = 0;
    double sampleRate = 0.0;
    double startBeat = 0.0;
    double beatsPerSecond = 2.0;

    bool isUsable() const noexcept { return samples != nullptr && count > 0 && sampleRate > 0.0 && beatsPerSecond > 0.0; }
    double beatAtSecond (double seconds) const noexcept { return startBeat + seconds * beatsPerSecond; }
};
