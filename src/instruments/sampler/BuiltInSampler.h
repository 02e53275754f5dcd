#pragma once
#include "instruments/sampler/SamplerSample.h"
#include "instruments/sampler/SamplerVoice.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/** The built-in sampler: plays one loaded audio file across the keyboard.

    Fourteen voices follow the MPE member channels (channel c in 2..15 drives voice c - 2,
    bend scaled to +-48 semitones, channel pressure adds up to 30 % gain, reached over 4 ms
    so that a change never steps the waveform); channel 16 plays
    the audition voice; channel 1 is ignored. After the voices a smoothed output level and
    a tanh limiter.

    Threads
    - renderNextBlock() runs on one rendering thread at a time (the audio thread, or the
      offline render while the audio path is gated off). It takes no lock, allocates and
      frees nothing.
    - Loading, region edits and freeRetiredSamples() run on the message thread. A new
      sample is published by one atomic exchange; the replaced one is kept until no block
      can still be reading it: every block marks its start and end on an epoch counter, and
      a retired sample is freed (on the message thread, at the next load or
      freeRetiredSamples()) once a block that might have seen it has ended. While the
      sampler renders nothing (another source is selected) the epoch stands still between
      blocks and retired samples are freed at once, so repeated loads never pile up.
    - The region (loop, markers, root) is published by the sample as one validated snapshot
      and read once per block; a block never sees loopEnd <= loopStart.
    - The settings are atomics copied into the voices at the start of every block; a
      sounding voice glides to a new sustain level, cutoff or resonance over a few
      milliseconds (and the output to a new level), so a turned knob never steps the sound.
    - setSampleRate() must not run while a block renders. */
class BuiltInSampler
{
public:
    static constexpr int numVoices = 14;

    BuiltInSampler();
    ~BuiltInSampler();

    BuiltInSampler (const BuiltInSampler&) = delete;
    BuiltInSampler& operator= (const BuiltInSampler&) = delete;

    //==============================================================================
    // Loading and inspection (message thread).

    /** Reads the file whole and publishes it. False (and the current sample stays) for an
        empty path, a missing file, a folder or a file no reader opens. */
    bool loadSampleFile (const juce::String& path);

    /** Publishes a sample made elsewhere (a null one is ignored). */
    void publishSample (std::unique_ptr<SamplerSample> sample);

    /** Takes the sample away: the sampler is silent and has no sample loaded, as at
        construction (a loaded state that names a file no longer there). */
    void clearSample();

    juce::String getSampleName() const;
    const SamplerSample* getCurrentSample() const noexcept { return currentSample.load (std::memory_order_acquire); }
    bool sampleLoaded() const noexcept { return loadedOnce.load (std::memory_order_relaxed); }
    bool hasSample() const noexcept { return getCurrentSample() != nullptr; }

    //==============================================================================
    // Region and loop editing (message thread; nothing happens without a sample).

    /** Sets the loop mode (0 one-shot, 1 loop, 2 ping-pong). Switching looping on over a
        loop of less than two frames chooses loop points as chooseLoopPoints() does. */
    void setLoopMode (int mode);
    /** Sets the loop to points the sampler picks between zero crossings of the sample. */
    void chooseLoopPoints();
    void setLoopPoints (int start, int end);
    void setPlayRegion (int start, int end);
    /** The whole region of the loaded sample at once, sanitised (a restored state's region). */
    void setWholeRegion (const SamplerRegion& region);
    /** Clamped to 0..(loopEnd - loopStart) / 2, and 0 while the loop is not valid. */
    void setCrossfadeLength (int frames);
    void setRootNote (int note);

    //==============================================================================
    // Settings (any thread; heard from the next block).

    void setOctave (int octaves) noexcept;            ///< -3..3
    void setSemitones (int semis) noexcept;           ///< -24..24
    void setLevelDb (float db) noexcept;              ///< -60..12; -59 or below is silent
    void setAttack (double seconds) noexcept;         ///< 0..5
    void setHold (double seconds) noexcept;           ///< 0..5
    void setDecay (double seconds) noexcept;          ///< 0.001..10
    void setSustain (double level) noexcept;          ///< 0..1
    void setRelease (double seconds) noexcept;        ///< 0.001..10
    void setFilterEnabled (bool enabled) noexcept;
    void setFilterType (int type) noexcept;           ///< 0..4
    void setFilterCutoff (double hz) noexcept;        ///< 20..20000
    void setFilterResonance (double amount) noexcept; ///< 0..1
    void setInterpolation (bool useHermite) noexcept;

    int getOctave() const noexcept { return octave.load (std::memory_order_relaxed); }
    int getSemitones() const noexcept { return semitones.load (std::memory_order_relaxed); }
    float getLevelDb() const noexcept { return levelDb.load (std::memory_order_relaxed); }
    float getTargetGain() const noexcept { return targetGain.load (std::memory_order_relaxed); }
    double getAttack() const noexcept { return attack.load (std::memory_order_relaxed); }
    double getHold() const noexcept { return hold.load (std::memory_order_relaxed); }
    double getDecay() const noexcept { return decay.load (std::memory_order_relaxed); }
    double getSustain() const noexcept { return sustain.load (std::memory_order_relaxed); }
    double getRelease() const noexcept { return release.load (std::memory_order_relaxed); }
    bool isFilterEnabled() const noexcept { return filterEnabled.load (std::memory_order_relaxed); }
    int getFilterType() const noexcept { return filterType.load (std::memory_order_relaxed); }
    double getFilterCutoff() const noexcept { return cutoff.load (std::memory_order_relaxed); }
    double getFilterResonance() const noexcept { return resonance.load (std::memory_order_relaxed); }
    bool isHermite() const noexcept { return hermite.load (std::memory_order_relaxed); }

    //==============================================================================
    // Preparation and rendering.

    /** The output rate of the sampler, its voices and filters; silences every voice. A rate
        that is not a positive finite number is ignored. */
    void setSampleRate (double newRate);
    double getSampleRate() const noexcept { return sampleRate; }

    /** Replaces the buffer's content with the block's output. A buffer with fewer than two
        channels or no samples is cleared and the MIDI ignored. */
    void renderNextBlock (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi) noexcept;

    /** Message thread: frees the retired samples no block can still be reading. */
    void freeRetiredSamples();
    /** Teardown (no block renders any more): frees every sample. */
    void releaseSamples();
    /** Retired samples not yet freed (message thread). */
    int getRetiredSampleCount() const noexcept { return static_cast<int> (retired.size()); }

    /** The rendering thread's voices; read only while no block renders. */
    const SamplerVoice& getVoice (int index) const noexcept { return voices[static_cast<size_t> (std::clamp (index, 0, numVoices - 1))]; }
    const SamplerVoice& getPreviewVoice() const noexcept { return previewVoice; }

private:
    struct Settings
    {
        int octave, semitones, filterType;
        double attack, hold, decay, sustain, release, cutoff, resonance;
        bool filterEnabled, hermite;
    };
    struct Retired
    {
        std::unique_ptr<SamplerSample> sample;
        std::uint64_t epoch; ///< the render epoch when it was replaced
    };

    Settings loadSettings() const noexcept;
    void applySettings (const Settings&, SamplerVoice&) const noexcept;
    void handleMidiEvent (const std::uint8_t* data, int numBytes) noexcept;
    void renderVoices (float* left, float* right, int numSamples) noexcept;
    template <typename Edit>
    void editRegion (Edit&& edit);

    std::array<SamplerVoice, numVoices> voices;
    SamplerVoice previewVoice;
    std::atomic<SamplerSample*> currentSample { nullptr };
    std::atomic<bool> loadedOnce { false };
    std::atomic<std::uint64_t> renderEpoch { 0 }; ///< odd while a block renders
    std::vector<Retired> retired;                  ///< message thread only

    // Rendering thread only.
    SamplerRegion blockRegion;
    const SamplerSample* regionOwner = nullptr;
    float currentGain = 1.0f;
    double sampleRate = 44100.0;

    std::atomic<bool> hermite { true };
    std::atomic<int> octave { 0 }, semitones { 0 };
    std::atomic<float> levelDb { 0.0f }, targetGain { 1.0f };
    std::atomic<double> attack { 0.005 }, hold { 0.0 }, decay { 0.1 }, sustain { 1.0 }, release { 0.05 };
    std::atomic<bool> filterEnabled { true };
    std::atomic<int> filterType { 1 };
    std::atomic<double> cutoff { 20000.0 }, resonance { 0.0 };
};
