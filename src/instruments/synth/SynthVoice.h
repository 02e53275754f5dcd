#pragma once
#include "instruments/synth/StateVariableFilter.h"
#include "instruments/synth/VoiceEnvelope.h"
#include "instruments/synth/VoiceGainGlide.h"
#include <cstdint>

/** One voice of the built-in synthesiser: a wavetable oscillator with up to
    seven detuned unison copies spread across the stereo field, the shared
    AHDSR envelope (the VoiceEnvelope base, at the head of the voice) and a
    StateVariableFilter.

    A voice is touched only by the rendering thread. Its copies of the engine's
    settings are written by BuiltInSynth at the start of each block; the note,
    bend and pressure by the block's MIDI. A change of velocity or pressure while
    the voice sounds glides in over a few milliseconds (VoiceGainGlide). The
    per-copy phase increments and pan gains depend only on those values, so
    render() recomputes them once per call when any of them differs from what
    they were made for, and the per-sample work is table reads, the filter and
    gains. */
struct SynthVoice : VoiceEnvelope
{
    static constexpr int maxUnison = 7;
    static constexpr int tableSize = 2048;

    const float* wavetable = nullptr; ///< one of the engine's five tables (tableSize points)
    int note = 60;
    float velocity = 0.0f;            ///< note-on velocity / 127
    int octave = 0;
    int semitones = 0;
    int unisonVoices = 1;             ///< 1..7
    double detuneCents = 25.0;        ///< spread of the unison copies, -detune .. +detune
    double phaseRandom = 1.0;
    double phaseOffset = 0.0;
    double stereoWidth = 1.0;
    double tuningA4 = 440.0;
    double unisonPhases[maxUnison] {};
    std::uint32_t randomState = 1;
    StateVariableFilter filter;
    double pitchBend = 0.0;           ///< semitones
    double pressure = 0.0;            ///< 0..1
    /** velocity x (1 + 0.3 x pressure), gliding to a new value over a few milliseconds
        while the voice sounds; taken at once when a note starts from silence. */
    VoiceGainGlide noteGain;
    /** Added to the envelope level: when a note-on takes a releasing voice back to its
        sustain level, the difference between the level it had and the level it jumps to,
        gliding to 0, so the sound does not step; 0 otherwise. */
    VoiceGainGlide levelCatchUp;

    /** Starts or re-pitches the voice. A voice in Release jumps back to Sustain
        (no phase reset), a sounding voice only changes note and velocity
        (legato), an idle voice starts from Attack with new unison phases. */
    void noteOn (int newNote, int newVelocity) noexcept;

    /** Adds n samples of this voice to left and right; nothing when inactive or
        without a table. Stops early when the envelope finishes. */
    void render (float* left, float* right, int numSamples) noexcept;

    /** Oscillator frequency in Hz for the current note, bend and transposition. */
    double getFrequency() const noexcept;

    /** Detune of unison copy j in cents, for the current unison count. */
    double getCopyDetuneCents (int copy) const noexcept;

    /** Left and right gains of unison copy j (equal-power pan, before the
        1/sqrt(unison) scaling). */
    void getCopyPan (int copy, double& leftGain, double& rightGain) const noexcept;

private:
    /** Next value 0..1 from the voice's linear congruential generator. */
    double nextRandom() noexcept;
    void updateOscillatorCache() noexcept;

    // What the cached increments and pan gains were computed from.
    struct CacheKey
    {
        int note = -1, octave = 0, semitones = 0, unisonVoices = 0;
        double pitchBend = 0.0, detuneCents = 0.0, stereoWidth = 0.0, tuningA4 = 0.0, sampleRate = 0.0;
        bool operator== (const CacheKey&) const = default;
    };
    CacheKey cacheKey;
    double phaseIncrements[maxUnison] {};
    float panLeft[maxUnison] {};
    float panRight[maxUnison] {};
};
