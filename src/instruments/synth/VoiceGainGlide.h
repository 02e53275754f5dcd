#pragma once
#include <algorithm>
#include <cmath>

/** A part of a voice's gain that can change while the voice sounds (velocity, channel
    pressure, the level a re-struck releasing voice jumps to). A new value is reached along a
    straight line over a fixed time rather than in one sample, so the change does not put a
    step into the waveform (heard as a click). Once there, the value is exactly the one asked
    for: a held value gives the same level as without the glide.

    A voice starting from silence calls restart(): the first value after it is taken at once,
    so the note's start is not ramped.

    Used by the rendering thread only; nothing here allocates. */
struct VoiceGainGlide
{
    /** How long a change takes, whatever the sample rate. */
    static constexpr double glideSeconds = 0.004;

    /** The next setTarget() takes its value at once. */
    void restart() noexcept { pendingRestart = true; }

    /** Heads for `newTarget`: at once after restart(), else from the present value over
        glideSeconds at `sampleRate`. The same target again changes nothing. */
    void setTarget (float newTarget, double sampleRate) noexcept
    {
        if (pendingRestart)
        {
            pendingRestart = false;
            value = target = newTarget;
            remaining = 0;
            return;
        }
        if (newTarget == target)
            return;
        target = newTarget;
        const double samples = glideSeconds * sampleRate;
        remaining = std::isfinite (samples) ? std::clamp (static_cast<int> (samples + 0.5), 1, 1 << 20) : 1;
        step = (target - value) / static_cast<float> (remaining);
    }

    /** The factor for the next output sample. */
    float next() noexcept
    {
        if (remaining > 0)
            value = --remaining == 0 ? target : value + step;
        return value;
    }

    float current() const noexcept { return value; }
    float getTarget() const noexcept { return target; }

private:
    float value = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    int remaining = 0;
    bool pendingRestart = true;
};
