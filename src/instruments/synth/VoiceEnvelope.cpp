#include "instruments/synth/VoiceEnvelope.h"
#include <algorithm>

void VoiceEnvelope::advanceEnvelope() noexcept
{
    switch (stage)
    {
        case EnvelopeStage::Attack:
            level += 1.0 / std::max (1.0, attack * sampleRate);
            if (level >= 1.0)
            {
                level = 1.0;
                holdCounter = 0.0;
                stage = EnvelopeStage::Hold;
            }
            break;

        case EnvelopeStage::Hold:
            holdCounter += 1.0;
            if (holdCounter >= hold * sampleRate)
                stage = EnvelopeStage::Decay;
            break;

        case EnvelopeStage::Decay:
            level -= (1.0 - sustain) / std::max (1.0, decay * sampleRate);
            if (level <= sustain)
            {
                level = sustain;
                stage = EnvelopeStage::Sustain;
            }
            break;

        case EnvelopeStage::Sustain:
            level = sustain;
            break;

        case EnvelopeStage::Release:
            level -= 1.0 / std::max (1.0, release * sampleRate);
            if (level <= 0.0)
            {
                level = 0.0;
                active = false;
                stage = EnvelopeStage::Idle;
            }
            break;

        case EnvelopeStage::Idle:
        default:
            break;
    }
}

void VoiceEnvelope::startEnvelope() noexcept
{
    active = true;
    stage = EnvelopeStage::Attack;
    level = 0.0;
    holdCounter = 0.0;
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
}
