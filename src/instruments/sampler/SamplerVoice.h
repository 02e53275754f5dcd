#pragma once
#include "instruments/sampler/SamplerSample.h"
#include "instruments/synth/StateVariableFilter.h"
#include "instruments/synth/VoiceEnvelope.h"
#include "instruments/synth/VoiceGainGlide.h"
#include <cstdint>

/** One voice of the built-in sampler: reads the sample at a pitch-dependent rate with
    linear or 4-point Hermite interpolation, loops it (plain with an equal-power crossfade
    at the seam, or ping-pong), and runs the shared envelope and the voice filter.

    Touched only by the rendering thread. The sampler sets `sample` and `region` at the
    start of every block; `region` is the block's validated snapshot, so the loop bounds
    cannot change under the voice within a block. */
struct SamplerVoice : VoiceEnvelope
{
    const SamplerSample* sample = nullptr;
    const SamplerRegion* region = nullptr;
    int note = 60;
    float velocity = 0.0f;        ///< note-on velocity / 127
    int octave = 0;
    int semitones = 0;
    double position = 0.0;        ///< read position in frames of the sample
    bool forward = true;          ///< ping-pong direction
    bool hermite = true;
    StateVariableFilter filter;
    double pitchBend = 0.0;       ///< semitones
    double pressure = 0.0;        ///< 0..1
    /** 1 + 0.3 x pressure, gliding to a new value over a few milliseconds while the voice
        sounds; taken at once when a note starts. */
    VoiceGainGlide pressureGain;
    bool releasedAtEnd = false;   ///< a one-shot note has passed its end and was released

    /** What the voice was playing when a note-on struck it again while it sounded: it plays
        on from where it was, through a copy of the filter as it stood, and fades out over
        VoiceGainGlide::glideSeconds under the new note, so the re-strike cuts no waveform. */
    struct Tail
    {
        double position = 0.0;
        double rate = 0.0;
        bool forward = true;
        float gain = 0.0f;     ///< the old sound's gain now
        float step = 0.0f;     ///< its fall per sample
        int remaining = 0;     ///< samples left; 0 when there is no tail
        StateVariableFilter filter;
    };
    Tail tail;

    SamplerVoice();

    /** Restarts the voice from the start marker at level 0 (no legato). A voice still sounding
        hands what it played to its tail, which fades out under the new note. */
    void noteOn (int newNote, int newVelocity) noexcept;

    /** Playback rate in frames of the sample per output sample. */
    double getRate() const noexcept;

    /** Adds n samples of this voice into left and right. Nothing (and the envelope stands
        still) without a sample of positive length. */
    void render (float* left, float* right, int numSamples) noexcept;

private:
    void advancePosition (double rate) noexcept;
};

/** Wraps a position that has left the loop back into it: Loop mode by the remainder of
    the loop span, Ping-Pong by reflecting off the ends (several times when the step was
    larger than the loop). Positions inside the loop, and positions before the loop start
    while moving forward, are left alone. */
void wrapLoopPosition (double& position, bool& forward, const SamplerRegion& region) noexcept;
