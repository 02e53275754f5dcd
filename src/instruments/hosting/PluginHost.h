#pragma once
#include "platform/BreadcrumbLog.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

/** Runs one hosted VST3 instrument inside a small processing graph (MIDI input, the
    instrument, audio output) as the instance's sound source.

    Threads: everything is message-thread work except processBlock, safeProcessBlock,
    setPlayHead and setMappedParameter. Every change of the graph's nodes happens with its
    processing suspended (callback lock taken, suspended flag set), and the audio thread only
    try-enters that lock, so it never waits: a busy or suspended graph gives a silent block.
    A mapping slot reaches the instrument through a published pointer with a user count, and
    unloading waits for that count before the instrument is freed.

    Loads are asynchronous and numbered: only the newest load started may insert its
    instrument; an older one completes with false and "superseded". Completions and posted
    steps check an alive token first, so none of them touches a destroyed host. */
class PluginHost
{
public:
    using Completion = std::function<void (bool ok, juce::String error)>;

    PluginHost();
    ~PluginHost();

    PluginHost (const PluginHost&) = delete;
    PluginHost& operator= (const PluginHost&) = delete;

    /** The processor's output mode (0 MPE, 1 pitch wheel), read by the load steps. */
    void setMidiOutputModePointer (const std::atomic<int>* mode) noexcept { midiOutputMode = mode; }

    //==============================================================================
    /** Message thread: the instrument is set up and activated there, as VST3 requires. */
    void prepareToPlay (double sampleRate, int blockSize);
    void releaseResources();
    bool isPrepared() const noexcept { return prepared; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }

    /** Any thread. */
    bool hasPlugin() const noexcept { return pluginLoaded.load(); }

    /** Audio thread, right before processBlock. */
    void setPlayHead (juce::AudioPlayHead*) noexcept;
    /** Audio thread: renders the instrument into the buffer; the MIDI is left unchanged. */
    void processBlock (juce::AudioBuffer<float>&, const juce::MidiBuffer&) noexcept;
    /** Audio thread: as processBlock for the samples [firstSample, firstSample + numSamples) of
        the buffer only, with the events in that range, as one call of the instrument whose
        first sample is the stretch's first (a host cuts its block where the transport jumps,
        and sets the play head for each piece). */
    void processStretch (juce::AudioBuffer<float>&, const juce::MidiBuffer&, int firstSample, int numSamples) noexcept;
    /** An offline render's block, on the render's own thread while the audio thread is held
        off: as processBlock, except that the start-up mute after a load neither silences it
        nor is spent by it, so a render begins with the instrument sounding. */
    void processOfflineBlock (juce::AudioBuffer<float>&, const juce::MidiBuffer&) noexcept;

    /** Queues the MPE configuration (lower zone, member channels clamped to 0..15, then the
        null RPN) for the instrument's blocks after its start-up mute, one message a block.
        Nothing without an instrument. A second call replaces what is still queued. */
    void sendMpeConfiguration (int memberChannels);

    //==============================================================================
    /** Scans (out of process) or takes from the cache the file's description, then loads it. */
    void loadPluginFromFile (const juce::String& path, Completion);
    /** Unloads the current instrument at once and creates the described one asynchronously. */
    void loadPlugin (const juce::PluginDescription&, Completion);
    /** How an instrument made in this process is inserted: at once (no log steps, start-up
        mute, MPE set-up or diagnostics), or through the same steps as a loaded plug-in. */
    enum class InsertMode { immediate, asLoadedPlugin };
    /** Inserts an instrument made in this process (tests, or a caller that built it itself);
        it supersedes any load in flight. False when the insertion fails. */
    bool loadInstrument (std::unique_ptr<juce::AudioProcessor>, InsertMode = InsertMode::immediate);
    /** Takes the instrument out at once (its editor is deleted, the graph no longer holds it);
        called on the message thread, the instrument is freed half a second later. */
    void unloadPlugin();

    juce::String getPluginName() const;
    juce::AudioPluginInstance* getPluginInstance() const noexcept;
    /** The loaded instrument (an instance or an in-process processor), or nullptr. */
    juce::AudioProcessor* getInstrument() const noexcept;
    const juce::PluginDescription& getPluginDescription() const noexcept { return pluginDescription; }
    /** The instrument's editor when it has one and none is shown yet; null otherwise or when
        creating it throws. Unloading deletes an editor still shown (its owner is told through
        the component's deletion callback). */
    std::unique_ptr<juce::AudioProcessorEditor> createPluginEditor();
    /** Writes the instrument's state bytes to the file; false without instrument or state. */
    bool getPluginState (const juce::File& target);

    /** Any thread, lock-free: a plain set of the parameter at index. */
    bool setMappedParameter (int index, float value) noexcept;
    int getNumInstrumentParameters() const noexcept { return numParameters.load(); }

    /** Parameter learn over the automatable parameters (hidden ones never match). */
    void startLearnSnapshot();
    int findChangedParameter (juce::String& name);

    //==============================================================================
    /** The "HostedPlugin" element of the state document; never null. */
    std::unique_ptr<juce::XmlElement> createStateXml() const;
    /** Reads a "HostedPlugin" element (others are ignored) and reloads its instrument later. */
    void restoreState (const juce::XmlElement&);
    bool isRestoringState() const noexcept { return restoringState; }

    juce::String getFilePath() const { return filePath; }
    const juce::StringArray& getRecentPaths() const noexcept { return recentPaths; }
    void addRecentPath (const juce::String& path);
    int getLoadCounter() const noexcept { return loadCounter.load(); }
    int getPluginNodeId() const noexcept { return (int) pluginNodeId.uid; }
    int getPluginChannelCount() const noexcept { return pluginChannelCount; }

    /** Appends a line to the load log with the time to the millisecond. */
    static void appendBreadcrumb (const juce::String& message);
    static juce::File getLoadLogFile();
    /** Writes the audio thread's queued log lines now (a timer does it every second). */
    void flushLog() { audioLog.flush(); }

private:
    struct Pending;
    class Use;

    void addIoNodes();
    void connectPluginNode();
    void clearGraph();
    void suspend();
    void resume();
    void setGraphChannels (int channels);
    /** `freeAtOnce`: the instrument is freed before returning (the host's destructor), not
        after the retire delay. */
    void unloadKeepingPath (bool clearPath, bool freeAtOnce = false);

    void loadFoundPlugin (const juce::PluginDescription&, const juce::String& path, Completion, int generation);
    void startLoad (const juce::PluginDescription&, Completion, int generation);
    void onPluginInstanceCreated (std::unique_ptr<juce::AudioPluginInstance>, const juce::String& error,
                                  const juce::PluginDescription&, const Completion&, int generation);
    bool insertPluginNode (std::unique_ptr<juce::AudioProcessor>, const juce::PluginDescription&);
    void configureBuses (juce::AudioProcessor&);
    void step (const juce::String& logLine);
    void applyDefaultState();
    void loadRestoredPlugin (const juce::PluginDescription&, std::shared_ptr<const juce::XmlElement>, int generation);
    void onRestoredPluginLoaded (bool ok, const juce::XmlElement& saved, int generation);

    void render (juce::AudioBuffer<float>&, const juce::MidiBuffer&, int firstEvent, bool startupMute) noexcept;
    void safeProcessBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) noexcept;
    void takePendingMidi (int numSamples) noexcept;
    void writeAudioDiagnostics (const juce::AudioBuffer<float>&, int midiIn) noexcept;

    juce::AudioProcessorGraph graph;
    juce::AudioPluginFormatManager formatManager;
    const juce::AudioProcessorGraph::NodeID midiInNodeId { 1 };
    const juce::AudioProcessorGraph::NodeID audioOutNodeId { 2 };
    juce::AudioProcessorGraph::NodeID pluginNodeId { 100 };
    juce::uint32 nextNodeId = 100;
    juce::AudioProcessorGraph::Node::Ptr pluginNode;
    juce::PluginDescription pluginDescription;
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool prepared = false;
    std::atomic<int> muteSamplesRemaining { 0 };
    juce::AudioBuffer<float> scratchBuffer;
    int pluginChannelCount = 2;
    juce::MidiBuffer graphMidi;
    juce::MidiBuffer pendingMidi;
    std::mutex pendingMidiLock;
    std::atomic<bool> pendingMidiReady { false };
    juce::StringArray recentPaths;
    juce::String filePath;
    const std::atomic<int>* midiOutputMode = nullptr;
    bool restoringState = false;
    std::vector<float> learnSnapshot;
    std::atomic<int> loadCounter { 0 };

    std::atomic<bool> pluginLoaded { false };
    std::atomic<juce::AudioProcessor*> live { nullptr };
    mutable std::atomic<int> users { 0 };
    std::atomic<int> numParameters { 0 };
    std::array<char, 96> diagnosticsName {}; ///< the instrument's name for the audio log lines
    juce::int64 diagnosticsNameHash = 0;
    int loadGeneration = 0;
    bool quietInsertion = false;
    std::shared_ptr<const juce::XmlElement> unappliedRestore; ///< written back until a load succeeds
    BreadcrumbLog audioLog;
    static constexpr int retireDelayMs = 500;
    juce::AudioProcessorGraph::Node::Ptr retiredNode; ///< unloaded, freed after retireDelayMs
    std::shared_ptr<PluginHost*> alive;
};
