#pragma once
#include <atomic>
#include <cstdint>

/** Playback as the roll sees it, and its loop and playback markers. The editor's timer
    stores isPlaying and playheadBeat every tick; the rest is the roll's own copy of the
    processor's loop settings. */
struct RollTransportState
{
    std::atomic<bool> isPlaying { false };
    std::atomic<double> playheadBeat { 0.0 };
    double loopStartBar = 1.0;
    double loopEndBeat = -1.0;
    bool loopEndManual = false;
    bool loopMarkerDisabled = true;
    double loopCount = 1.0;
    double recordingEndBeat = 0.0; ///< captured when playback starts with recording armed
    std::int32_t playbackMode = 0; ///< 0 AUTO (host transport), 1 TRIGGER
    bool playStartDragging = false; ///< the play start marker (playStartBeat) is being dragged
    bool timeRangeOn = false;       ///< a time range is selected on the ruler
    double timeRangeStart = 0.0, timeRangeEnd = 0.0;
};
