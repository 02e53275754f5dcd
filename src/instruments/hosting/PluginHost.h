#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

/** Holds the one hosted instrument of an instance and renders it on the audio thread.

    The audio thread reaches the instrument only through a published pointer guarded by a
    user count: unloading on the message thread first withdraws the pointer, then waits for
    the audio thread (or a mapping slot's callback) to let go before the instrument is freed.
    So neither rendering nor a parameter set from host automation ever blocks, and neither
    can touch an instrument that is being destroyed. */
class PluginHost
{
public:
    PluginHost();
    ~PluginHost();

    PluginHost (const PluginHost&) = delete;
    PluginHost& operator= (const PluginHost&) = delete;

    /** The processor's output mode, handed to the step that inserts a new instrument. */
    void setMidiOutputModePointer (const std::atomic<int>* mode) noexcept { midiOutputMode = mode; }

    /** Message thread, never while the audio thread renders. */
    void prepareToPlay (double sampleRate, int blockSize);
    /** Releases the hosted instrument's resources and clears the prepared flag. */
    void releaseResources();
    bool isPrepared() const noexcept { return prepared.load(); }
    double getSampleRate() const noexcept { return currentSampleRate; }
    int getBlockSize() const noexcept { return currentBlockSize; }

    /** Message thread: takes ownership of an instrument, prepares it and makes it live. */
    void loadInstrument (std::unique_ptr<juce::AudioProcessor> instrument);
    /** Message thread: removes the instrument; returns once the audio thread has let go of it. */
    void unloadPlugin();

    /** Any thread. */
    bool hasPlugin() const noexcept { return live.load() != nullptr; }

    /** Audio thread: the instrument reads this transport. */
    void setPlayHead (juce::AudioPlayHead*) noexcept;

    /** Audio thread: renders the instrument from the block's MIDI, which is left unchanged.
        Without an instrument, or while it is being unloaded, the buffer is cleared. */
    void processBlock (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi) noexcept;

    /** Any thread, lock-free: sets the instrument parameter at index to value (a plain set).
        False when no instrument is live or it has no such parameter. */
    bool setMappedParameter (int index, float value) noexcept;
    int getNumInstrumentParameters() const noexcept { return numParameters.load(); }

    /** Message thread: the loaded instrument, or nullptr. */
    juce::AudioProcessor* getInstrument() const noexcept { return instrument.get(); }

    /** Message thread: the "HostedPlugin" element of the state document. Never null. */
    std::unique_ptr<juce::XmlElement> createStateXml() const;
    /** Message thread: reads a "HostedPlugin" element; other tags are ignored. */
    void restoreState (const juce::XmlElement&);

    juce::String getFilePath() const { return filePath; }
    const juce::StringArray& getRecentPaths() const noexcept { return recentPaths; }

private:
    class Use;
    void prepareInstrument (juce::AudioProcessor&);

    const std::atomic<int>* midiOutputMode = nullptr;
    std::unique_ptr<juce::AudioProcessor> instrument;
    std::atomic<juce::AudioProcessor*> live { nullptr };
    mutable std::atomic<int> users { 0 };
    std::atomic<int> numParameters { 0 };
    std::atomic<bool> prepared { false };
    double currentSampleRate = 44100.0;
    int currentBlockSize = 512;

    juce::AudioBuffer<float> scratchAudio; ///< audio thread: the instrument's own channel count
    juce::MidiBuffer scratchMidi;          ///< audio thread: a copy the instrument may change

    juce::String filePath;
    juce::StringArray recentPaths;
};
