/*
 * Starts, releases and silences the envelope, and moves the sustain level in equal steps to a
 * changed setting.
 */
#include "instruments/synth/VoiceEnvelope.h"
#include <cmath>

void VoiceEnvelope::startEnvelope() noexcept
{
    active = true;
    stage = EnvelopeStage::Attack;
    level = 0.0;
    holdCounter = 0.0;
    sustainNow = sustainHeading = sustain;
    sustainSteps = 0;
}

void VoiceEnvelope::releaseEnvelope() noexcept
{
    if (active)
        stage = EnvelopeStage::Release;
}

void VoiceEnvelope::resetEnvelope() noexcept
{
    level = 0.0;
    stage = EnvelopeStage::Idle;
    active = false;
    holdCounter = 0.0;
    sustainNow = sustainHeading = sustain;
    sustainSteps = 0;
}

void VoiceEnvelope::followSustain() noexcept
{
    if (sustain != sustainHeading)
    {
        sustainHeading = sustain;
        const double samples = sustainGlideSeconds * sampleRate;
        // At 44100 Hz, 0.004 s is 176.4 samples, so 176 steps; a non-finite length gives one step.
        sustainSteps = std::isfinite (samples) ? std::clamp (static_cast<int> (samples + 0.5), 1, 1 << 20) : 1;
        sustainStep = (sustainHeading - sustainNow) / sustainSteps;
    }
    // The last step assigns the target itself, so rounding cannot keep the two apart and the calls
    // stop.
    sustainNow = --sustainSteps <= 0 ? sustainHeading : sustainNow + sustainStep;
}
