#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

/** Stages of a voice's amplitude envelope, in the order a note runs through them. */
enum class EnvelopeStage : std::int32_t
{
    Idle = 0,
    Attack = 1,
    Hold = 2,
    Decay = 3,
    Sustain = 4,
    Release = 5
};

/** The linear AHDSR envelope at the head of every built-in instrument voice
    (the synthesiser's and the sampler's).

    The five settings are copied in by the owning engine on the rendering thread
    (the engines snapshot their settings once per block), so nothing here is
    shared with another thread. advanceEnvelope() runs once per output sample,
    before the sample is computed: the first sample of a note already carries
    one attack step.

    Every segment is a straight line in amplitude. The release slope is that of
    a full 1 -> 0 release, so a release started at level L lasts L x release
    seconds. A time of 0 makes its segment one sample long, and Hold always
    lasts at least one sample.

    The sustain level the envelope decays to and holds glides to a new setting
    over sustainGlideSeconds, so a sustain turned while a note holds moves its
    level without a step; a note started from silence takes the setting at
    once, and a setting left alone is held exactly (and costs one comparison a
    sample). */
struct VoiceEnvelope
{
    // Settings (seconds, sustain as a level 0..1); the engine keeps them >= 0.
    double attack = 0.005;
    double hold = 0.0;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.05;

    // State.
    double sampleRate = 44100.0;
    bool active = false;
    EnvelopeStage stage = EnvelopeStage::Idle;
    double level = 0.0;
    double holdCounter = 0.0; ///< samples spent in Hold
    double sustainNow = 0.7;  ///< the sustain level as it stands, gliding to `sustain`

    /** How long a changed sustain level takes to be reached, whatever the sample rate. */
    static constexpr double sustainGlideSeconds = 0.004;

    /** One envelope step: moves level, stage, holdCounter and active. Always inlined: it
        runs once per voice and sample inside the voices' tight loops. */
    [[gnu::always_inline]] void advanceEnvelope() noexcept;

    /** Starts a note from silence: active, Attack, level 0, hold counter 0, and the
        sustain level taken as it is set. */
    void startEnvelope() noexcept;

    /** Moves a sounding voice to Release from whatever stage it is in;
        does nothing when the voice is not active. */
    void releaseEnvelope() noexcept;

    /** Returns the envelope to silence (used when the engine is prepared). */
    void resetEnvelope() noexcept;

private:
    /** One step of sustainNow towards `sustain`; called only while the two differ, so it
        stays out of line. */
    void followSustain() noexcept;

    double sustainHeading = 0.7, sustainStep = 0.0;
    int sustainSteps = 0;
};

// Inline: it runs once per voice and sample.
inline void VoiceEnvelope::advanceEnvelope() noexcept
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
            if (sustain != sustainNow)
                followSustain();
            level -= (1.0 - sustainNow) / std::max (1.0, decay * sampleRate);
            if (level <= sustainNow)
            {
                level = sustainNow;
                stage = EnvelopeStage::Sustain;
            }
            break;

        case EnvelopeStage::Sustain:
            if (sustain != sustainNow)
                followSustain();
            level = sustainNow;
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
