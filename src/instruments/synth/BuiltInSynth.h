#pragma once
#include "instruments/synth/SynthVoice.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

/** The built-in MPE wavetable synthesiser: the sound source when no plug-in is
    hosted and sampler mode is off.

    Fourteen voices double as the MPE member channels: channel c (2..15) drives
    voice c - 2 directly, with pitch bend scaled to +-48 semitones and channel
    pressure raising the gain by up to 30 % (a change reaches the sound over 4 ms,
    so it never steps the waveform). Channel 1 is a shared polyphonic
    pool (a free voice, else voice noteCounter mod 14 is taken over legato) with
    its own bend range set by RPN 0. Channel 16 plays the audition voice.
    CC74, program change and the other controllers are ignored. After the
    voices, a smoothed output level and a soft limiter (ceiling 1.0).

    Threads
    - renderNextBlock() runs on one rendering thread at a time (the audio
      thread, or the offline render while the audio path is gated off).
    - The setters may be called from any thread (panel, state restore, host
      parameter callbacks) while a block renders. Each setting is an atomic;
      the renderer takes one snapshot of all of them at the start of every
      block and copies it into the voices, so a change is heard from the next
      block and a block never mixes old and new values. A sounding voice
      glides to a new sustain level, cutoff, resonance or drive over a few
      milliseconds, sample by sample, as the output glides to a new level, so
      a knob turned (or automated) while notes hold never steps the waveform.
    - setSampleRate() must not run while a block renders (prepareToPlay).
    - isKeyHeld() and getVoiceDisplayState() may be read from any thread; the
      display state is published at the end of every block.
    - getVoice() and getPreviewVoice() expose the rendering thread's own
      voices: read them only when no block is rendering (tests, inspection).

    Bad values are clamped as each setter states; a NaN (and, where no infinite
    value makes sense, an infinity) is ignored and leaves the setting as it was.
    Rendering allocates nothing, takes no lock and makes no system call. */
class BuiltInSynth
{
public:
    static constexpr int numVoices = 14;
    static constexpr int numWaveforms = 5;
    static constexpr int tableSize = SynthVoice::tableSize;
    using Wavetable = std::array<float, tableSize>;

    /** Builds the five tables and the voices with the default settings. */
    BuiltInSynth();

    /** Sets the engine's and every voice's sample rate and silences all voices
        (Idle, level 0, filters reset, random generators re-seeded). A rate that
        is not a positive finite number is ignored. */
    void setSampleRate (double newSampleRate);
    double getSampleRate() const noexcept { return sampleRate; }

    /** Replaces the buffer's content with this block's output, applying the
        MIDI at its sample positions. A buffer with fewer than two channels is
        cleared and the MIDI ignored; channels beyond two stay silent. */
    void renderNextBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;

    /** Adds every active voice, then the audition voice, into the two channels. */
    void renderVoices (float* left, float* right, int numSamples) noexcept;

    //==============================================================================
    // Settings. Each stores the engine's value; the voices take it at the next block.

    /** 0 sine, 1 saw, 2 triangle, 3 square, 4 pulse; other values are kept and play the sine. */
    void setWaveform (int waveform) noexcept;
    int getWaveform() const noexcept;

    /** Unison copies per voice, clamped to 1..7. */
    void setUnisonVoices (int voices) noexcept;
    int getUnisonVoices() const noexcept;

    /** Spread of the unison copies in cents (kept as given). */
    void setDetune (double cents) noexcept;
    double getDetune() const noexcept;

    /** RAND: random part of a new note's start phase, max(0, v). */
    void setPhaseRandom (double amount) noexcept;
    double getPhaseRandom() const noexcept;

    /** PHASE: fixed part of a new note's start phase, max(0, v). */
    void setPhaseOffset (double offset) noexcept;
    double getPhaseOffset() const noexcept;

    /** Frequency of note 69 in Hz, max(400, v). */
    void setTuningReference (double hz) noexcept;
    double getTuningReference() const noexcept;

    /** Output level in dB (kept as given); -59 dB or below is silent. -inf is
        accepted (silent); NaN, +inf or a level whose gain overflows is ignored. */
    void setLevelDb (float db) noexcept;
    float getLevelDb() const noexcept;
    float getTargetGain() const noexcept { return targetGain.load (std::memory_order_relaxed); }

    /** Octave transposition, clamped to -3..3. */
    void setOctave (int octaves) noexcept;
    int getOctave() const noexcept;

    /** Semitone transposition, clamped to -24..24. */
    void setSemitones (int semis) noexcept;
    int getSemitones() const noexcept;

    /** Envelope times in seconds: the engine keeps the value as given, the voices use max(0, v). */
    void setAttack (double seconds) noexcept;
    void setHold (double seconds) noexcept;
    void setDecay (double seconds) noexcept;
    void setRelease (double seconds) noexcept;
    double getAttack() const noexcept;
    double getHold() const noexcept;
    double getDecay() const noexcept;
    double getRelease() const noexcept;

    /** Sustain level: the engine keeps the value as given, the voices use it clamped to 0..1. */
    void setSustain (double level) noexcept;
    double getSustain() const noexcept;

    void setFilterEnabled (bool enabled) noexcept;
    bool isFilterEnabled() const noexcept;

    /** A FilterType value; other values are kept and pass the driven signal. */
    void setFilterType (int type) noexcept;
    int getFilterType() const noexcept;

    /** Cutoff in Hz, clamped to 20..20000. */
    void setFilterCutoff (double hz) noexcept;
    double getFilterCutoff() const noexcept;

    /** Resonance, clamped to 0..1. */
    void setFilterResonance (double amount) noexcept;
    double getFilterResonance() const noexcept;

    /** Input drive, clamped to 0..1. */
    void setFilterDrive (double amount) noexcept;
    double getFilterDrive() const noexcept;

    //==============================================================================
    // Other reads.

    /** The table for waveform 1..4, the sine table for anything else. */
    const float* getWavetable (int waveform) const noexcept;

    /** Whether key n (0..127) is held on channel 1; false outside 0..127. */
    bool isKeyHeld (int note) const noexcept;

    /** What the panel needs of a voice, as published at the end of the last block. */
    struct VoiceDisplayState
    {
        bool active = false;
        EnvelopeStage stage = EnvelopeStage::Idle;
        float level = 0.0f;
    };

    /** Voice 0..13, or numVoices for the audition voice; an idle state outside that range. */
    VoiceDisplayState getVoiceDisplayState (int voiceIndex) const noexcept;

    /** The rendering thread's voices; read only while no block renders. */
    const SynthVoice& getVoice (int index) const noexcept { return voices[static_cast<size_t> (std::clamp (index, 0, numVoices - 1))]; }
    const SynthVoice& getPreviewVoice() const noexcept { return previewVoice; }

    //==============================================================================
    // Table builders: 2048 points, x = 2 pi i / 2048, summed in double precision.
    // All but the sine are band-limited to 40 harmonics and normalised to peak 1.
    static Wavetable makeSineTable();
    static Wavetable makeSawTable();
    static Wavetable makeTriangleTable();
    static Wavetable makeSquareTable();
    static Wavetable makePulseTable (double width);

private:
    /** All settings read together at the start of a block. */
    struct Settings
    {
        int waveform, unisonVoices, octave, semitones, filterType;
        double detuneCents, phaseRandom, phaseOffset, tuningA4;
        double attack, hold, decay, sustain, release;
        bool filterEnabled;
        double cutoff, resonance, drive;
    };

    Settings loadSettings() const noexcept;
    void applySettings (const Settings& s, SynthVoice& voice) const noexcept;
    void handleMidiEvent (const std::uint8_t* data, int numBytes) noexcept;
    void handleChannel1 (int type, int data1, int data2) noexcept;
    void handleVoiceChannel (SynthVoice& voice, int type, int data1, int data2) noexcept;
    void publishDisplayState() noexcept;

    std::array<std::atomic<bool>, 128> heldKeys {};
    std::array<Wavetable, numWaveforms> wavetables;
    std::array<SynthVoice, numVoices> voices;
    SynthVoice previewVoice;

    std::atomic<int> waveform { 0 };
    std::atomic<int> unisonVoices { 1 };
    std::atomic<double> detuneCents { 25.0 };
    std::atomic<double> phaseRandom { 1.0 };
    std::atomic<double> phaseOffset { 0.0 };
    std::atomic<double> tuningA4 { 440.0 };
    std::atomic<float> levelDb { -8.0f };
    std::atomic<float> targetGain { 0.398107f };
    float currentGain = 0.398107f; // rendering thread only
    std::atomic<int> octave { 0 };
    std::atomic<int> semitones { 0 };
    std::atomic<double> attack { 0.005 }, hold { 0.0 }, decay { 0.1 }, release { 0.05 };
    std::atomic<double> sustain { 0.7 };
    std::atomic<bool> filterEnabled { true };
    std::atomic<int> filterType { static_cast<int> (FilterType::LowPass24) };
    std::atomic<double> cutoff { 20000.0 };
    std::atomic<double> resonance { 0.0 };
    std::atomic<double> drive { 0.0 };
    double sampleRate = 44100.0;

    // Channel-1 pool, rendering thread only.
    std::uint32_t noteCounter = 0;
    std::array<int, numVoices> channel1Notes;
    double channel1BendRange = 12.0;
    double channel1Bend = 0.0;
    int rpnMsb = 127, rpnLsb = 127;

    struct DisplaySlot
    {
        std::atomic<bool> active { false };
        std::atomic<int> stage { 0 };
        std::atomic<float> level { 0.0f };
    };
    std::array<DisplaySlot, numVoices + 1> display;

    static_assert (std::atomic<double>::is_always_lock_free);
    static_assert (std::atomic<float>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE (BuiltInSynth)
};
