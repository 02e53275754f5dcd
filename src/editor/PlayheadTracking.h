#pragma once
#include <optional>

/** The arithmetic of the editor timer's playhead: where the host's position falls in the
    sketch, how backward jitter is held, and where each trigger voice plays. */
namespace vt::editor
{
/** The host position mapped into the sketch: moved back by the loop start bar (host only),
    then wrapped by the playback end beat during the loop count's passes. */
double mapPlayheadPosition (double position, bool hostDrives, double loopStartBar, double loopCount,
                            double playbackEndBeat) noexcept;

/** Keeps the playhead from stepping back by less than a beat (host jitter) while playing. */
struct PlayheadSmoother
{
    double lastBeat = 0.0;
    bool wasPlaying = false;

    /** The position to show this tick. */
    double update (double position, bool playing) noexcept;
};

/** The beat a trigger voice plays at the position: cue c + elapsed, looping back to c + k after
    the loop length d. Empty before the voice starts or when the result is not finite. */
std::optional<double> triggerVoiceBeat (double position, double startBeat, double cueBeat, double loopLength,
                                        double loopBack) noexcept;

/** The timer's interval: 60 ticks a second while something plays, else 30. */
constexpr int timerIntervalFor (bool fast) noexcept { return 1000 / (fast ? 60 : 30); }
/** While nothing plays and nothing in the window changed for `idleAfterMs`, the heartbeat
    ticks only this often: enough for what it watches from outside the window (a state the host
    restored, a warning to show) to arrive soon, few enough to cost next to nothing. */
constexpr int idleHeartbeatMs = 250;
constexpr double idleAfterMs = 2000.0;
/** The heartbeat's interval: the tick rate while something plays, while something counted in
    its ticks runs (`counting`: a fade, a cool-down), or when the window changed `sinceActivityMs`
    ago, less than `idleAfterMs`; the slow one after. */
constexpr int heartbeatIntervalFor (bool fast, bool counting, double sinceActivityMs) noexcept
{
    return fast || counting || sinceActivityMs < idleAfterMs ? timerIntervalFor (fast) : idleHeartbeatMs;
}
/** The heartbeat's interval with an animated overlay in sight whose next frame is due in
    `overlayDueMs` (negative: none plays): it wakes for that frame, no sooner than the tick rate
    and no later than `intervalMs` asks. The frames' delays set the pace, not the tick rate. */
constexpr int heartbeatIntervalWithOverlay (int intervalMs, int overlayDueMs, bool fast) noexcept
{
    if (overlayDueMs < 0)
        return intervalMs;
    const int due = overlayDueMs > timerIntervalFor (fast) ? overlayDueMs : timerIntervalFor (fast);
    return due < intervalMs ? due : intervalMs;
}
/** The timer restarts only when it runs more than 5 ms away from the wanted interval. */
constexpr bool timerNeedsRestart (int currentMs, int wantedMs) noexcept
{
    return currentMs - wantedMs > 5 || wantedMs - currentMs > 5;
}

/** The two warnings the timer raises from the voice counts, with their cool-downs. One per
    process: a window opened later goes on counting where the last one stopped. */
struct VoiceWarnings
{
    int polyphonyCooldown = 0;
    int stuckCooldown = 0;
    int stuckTicks = 0;

    /** One tick: true when the polyphony hint shows now (15 voices or more). */
    bool tickPolyphony (int soundingVoices) noexcept;
    /** One tick: true when the stuck-notes hint shows now (voices sounding while nothing plays
        and no trigger key is held, for more than 90 ticks in a row). */
    bool tickStuckNotes (int soundingVoices, bool playing, int heldTriggerKeys) noexcept;

    /** Whether a cool-down or the stuck-notes count runs: each needs its ticks on time. */
    bool counting() const noexcept { return polyphonyCooldown > 0 || stuckCooldown > 0 || stuckTicks > 0; }

    static VoiceWarnings& shared() noexcept;
};
} // namespace vt::editor
