/*
 * Holds the playhead arithmetic and the warning counters, free of any user interface type. The
 * mapping and voice beat functions keep no state here, while PlayheadSmoother and VoiceWarnings
 * carry theirs from tick to tick and so expect one call per tick.
 */
#include "editor/PlayheadTracking.h"

#include "core/LoopPasses.h"

#include <cmath>

namespace vt::editor
{
double mapPlayheadPosition (double position, bool hostDrives, double loopStartBar, double loopCount,
                            double playbackEndBeat) noexcept
{
    // Bars count from 1 and hold 4 beats: start bar 5 takes off 16.
    if (hostDrives)
        position -= (loopStartBar - 1.0) * 4.0;
    return vt::positionInLoopPasses (position, loopCount, playbackEndBeat);
}

double PlayheadSmoother::update (double position, bool playing) noexcept
{
    if (playing && wasPlaying)
    {
        // Hosts report positions that wobble backwards a little; a loop jumps a beat or more.
        const double behind = lastBeat - position;
        // After 8.0, a position of 7.9 is held at 8.0, while 4.0 passes as a jump.
        if (behind > 0.0 && behind < 1.0)
            position = lastBeat;
        lastBeat = position;
    }
    else
        lastBeat = playing ? position : 0.0;
    wasPlaying = playing;
    return position;
}

std::optional<double> triggerVoiceBeat (double position, double startBeat, double cueBeat, double loopLength,
                                        double loopBack) noexcept
{
    const double rel = position - startBeat;
    if (rel < 0.0)
        return std::nullopt;
    double beat = cueBeat + rel;
    if (loopLength > 1e-6 && rel >= loopLength)
    {
        // Cue 2, length 4, loop back 1 and 9 elapsed give 2 + 1 + fmod (5, 3) = 5. A loop back
        // that leaves no length is dropped, as fmod by zero is not a number.
        double k = loopBack;
        if (loopLength - k <= 1e-6)
            k = 0.0;
        beat = cueBeat + k + std::fmod (rel - loopLength, loopLength - k);
    }
    if (! std::isfinite (beat))
        return std::nullopt;
    return beat;
}

bool VoiceWarnings::tickPolyphony (int soundingVoices) noexcept
{
    if (polyphonyCooldown > 0)
        --polyphonyCooldown;
    if (soundingVoices >= 15 && polyphonyCooldown == 0)
    {
        polyphonyCooldown = 180;
        return true;
    }
    return false;
}

bool VoiceWarnings::tickStuckNotes (int soundingVoices, bool playing, int heldTriggerKeys) noexcept
{
    if (stuckCooldown > 0)
        --stuckCooldown;
    if (soundingVoices > 0 && ! playing && heldTriggerKeys <= 0)
    {
        ++stuckTicks;
        // The count runs on during the cool-down, so the hint can return as soon as that ends.
        if (stuckTicks > 90 && stuckCooldown == 0)
        {
            stuckCooldown = 300;
            return true;
        }
        return false;
    }
    stuckTicks = 0;
    return false;
}

VoiceWarnings& VoiceWarnings::shared() noexcept
{
    static VoiceWarnings instance;
    return instance;
}
} // namespace vt::editor
