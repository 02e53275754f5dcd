#pragma once
#include "clap/ClapAbi.h"
#include "clap/ClapEvents.h"
#include "clap/ClapGui.h"
#include "clap/ClapMessageLoop.h"
#include "clap/ClapParams.h"
#include "clap/ClapPlayHead.h"
#include "clap/ClapSavedStateWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace vt::clap
{
/** One plug-in instance: the CLAP object the host holds and the processor it
    owns. Created by the factory (on any thread), built by init (on the host's
    main thread, which becomes the framework's message thread), deleted by the
    host's destroy call. */
class ClapPlugin
{
public:
    /** A new, not yet initialised instance. */
    static const clap_plugin_t* create (const clap_host_t& host, const clap_plugin_descriptor_t& descriptor);
    /** The instance behind a plug-in pointer the host passes back (nullptr for a foreign one). */
    static ClapPlugin* from (const clap_plugin_t* plugin) noexcept;
    /** The same, but only once init has succeeded: extensions answer nothing before. */
    static ClapPlugin* initialised (const clap_plugin_t* plugin) noexcept;

    ~ClapPlugin();

    bool init();
    bool activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    clap_process_status process (const clap_process_t& process) noexcept;
    const void* getExtension (const char* id) const;
    void onMainThread();
    /** The host's state extension: a save, and a load of the host's own (no edit). Main thread. */
    bool saveState (const clap_ostream_t& stream);
    bool loadState (const clap_istream_t& stream);
    bool setRenderMode (clap_plugin_render_mode mode);

    juce::AudioProcessor& getProcessor() noexcept { return *processor; }
    ClapParameters& getParams() noexcept { return *params; }
    ClapGui& getGui() noexcept { return *gui; }
    MessageLoopDriver& getMessageLoop() noexcept { return *messageLoop; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** Host parameter events split a block into pieces no shorter than this. */
    static constexpr uint32_t minPieceSamples = 32;

private:
    ClapPlugin (const clap_host_t& host, const clap_plugin_descriptor_t& descriptor);

    /** Holds the framework for as long as the instance lives; declared first so
        it is released last. */
    struct FrameworkUser
    {
        FrameworkUser();
        ~FrameworkUser();
        FrameworkUser (const FrameworkUser&) = delete;
        FrameworkUser& operator= (const FrameworkUser&) = delete;
    };

    void readInputs (const clap_process_t& process, juce::AudioBuffer<float>& block) noexcept;
    /** Renders the block in pieces that start at host parameter changes,
        handing each piece the events that fall in it. */
    void renderInPieces (const clap_input_events_t* in, uint32_t count, uint32_t numFrames) noexcept;
    void renderPiece (uint32_t start, uint32_t length) noexcept;
    bool outputIsSilent (uint32_t numFrames) const noexcept;
    void writeOutputs (const clap_process_t& process, uint32_t numFrames) noexcept;
    void requestProcess() noexcept;
    /** What is left for the host's main thread: parameter notices, and telling the host its
        project changed. Run whenever the host calls in on its main thread. */
    void runMainThreadWork();

    std::unique_ptr<FrameworkUser> frameworkUser;
    const clap_host_t& host;
    clap_plugin_t plugin {};
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ClapParameters> params;
    std::unique_ptr<MessageLoopDriver> messageLoop;
    std::unique_ptr<ClapGui> gui;
    std::unique_ptr<SavedStateWatch> savedState;
    const clap_host_state_t* hostState = nullptr;
    ClapPlayHead playHead;
    NoteInput noteInput;

    juce::AudioBuffer<float> scratch;
    juce::MidiBuffer midi;    ///< one piece's MIDI, in and out
    juce::MidiBuffer midiOut; ///< the whole block's output, at block offsets
    double sampleRate = 0.0;
    uint32_t maxFramesCount = 0;
    bool active = false;
    std::atomic<bool> activeForWake { false };
};
}
