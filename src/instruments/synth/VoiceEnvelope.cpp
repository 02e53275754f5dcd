#include "instruments/synth/VoiceEnvelope.h"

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
