#pragma once
#include "clap/ClapAbi.h"
#include "clap/ClapEventQueue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace vt::clap
{
/** The processor's parameters as CLAP parameters, and the processor's own
    changes (values, gestures, names, latency, state) reported back to the host.

    Values cross the boundary as plain values: a ranged parameter shows its real
    range (stepped when it moves in whole numbers), any other parameter 0..1.
    Parameter ids are a stable hash of the parameter's string id.

    Changes the processor makes (gesture begin, value, gesture end) are queued
    lock-free in the order they happen and sent as output events from process()
    or flush(); when the plug-in is not processing the host is asked for a
    flush. Everything that must reach the host on its main thread (rescans,
    dirty state) is raised as a flag and delivered from onMainThread(). A new
    latency is announced only while the plug-in is being activated.

    A state load the host asks for is not an edit: while it runs nothing the
    processor reports is echoed, and it ends with a rescan. */
class ClapParameters final : private juce::AudioProcessorListener
{
public:
    /** What the host is told about a parameter beyond what the framework knows. */
    struct Traits
    {
        bool hidden = false;
        bool automatable = true;
    };
    using TraitsFunction = std::function<Traits (const juce::AudioProcessorParameter&)>;

    /** traits may be empty: nothing hidden, automatable as the parameter says. */
    ClapParameters (juce::AudioProcessor& processor, const clap_host_t& host, TraitsFunction traits = {});
    ~ClapParameters() override;

    /** Looks up the host's extensions; call from the plug-in's init. */
    void attachToHost();

    uint32_t count() const noexcept { return static_cast<uint32_t> (entries.size()); }
    bool getInfo (uint32_t index, clap_param_info_t& info) const;
    bool getValue (clap_id id, double& value) const;
    bool valueToText (clap_id id, double value, char* buffer, uint32_t capacity) const;
    bool textToValue (clap_id id, const char* text, double& value) const;

    /** Applies a host parameter event; returns false for any other event. Audio thread. */
    bool applyEvent (const clap_event_header_t& event) noexcept;
    /** Sends the processor's queued changes in the order they happened. Audio thread. */
    void writeOutput (const clap_output_events_t& out) noexcept;
    /** params.flush: the host's changes in, ours out, outside process(). */
    void flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept;

    void setProcessing (bool isProcessing) noexcept { processing.store (isProcessing); }
    void setActive (bool isActive) noexcept { active.store (isActive); }

    /** Delivers the rescans and notices raised since the last call. Main thread. */
    void onMainThread();
    /** Loads state the host handed over: the processor's reports during the load
        are not echoed (no gestures, values or dirty mark), then the host is told
        to rescan values (and infos when they changed). A host that drops its
        automation on an info rescan (rebuildsParametersOnInfoRescan) is told
        nothing: it keeps the infos it read and sets its project's values itself.
        Main thread. */
    bool loadHostState (const std::function<bool()>& load);
    /** Called from the plug-in's activate (the only time a new latency may be
        announced). Main thread. */
    void onActivating();
    /** Number of output events dropped because the queue was full. */
    uint32_t droppedEvents() const noexcept { return dropped.load(); }

private:
    struct Entry
    {
        juce::AudioProcessorParameter* param = nullptr;
        juce::RangedAudioParameter* ranged = nullptr;
        clap_id id = 0;
        bool stepped = false;
        bool isEnum = false;
        double minValue = 0.0;
        double maxValue = 1.0;
    };

    struct OutEvent
    {
        uint16_t type = 0;
        uint32_t index = 0;
        float value = 0.0f;
    };

    const Entry* find (clap_id id) const noexcept;
    /** Asks the host to read the parameters' infos and/or values again. */
    void rescanHostParameters (bool infos, bool values);
    double toPlain (const Entry&, float normalised) const noexcept;
    float toNormalised (const Entry&, double plain) const noexcept;
    void queueEvent (int index, uint16_t type, float value) noexcept;
    Traits traitsOf (const Entry&) const;
    void raiseHostNotice (uint32_t notice) noexcept;
    void requestFlushIfIdle() noexcept;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;

    juce::AudioProcessor& processor;
    const clap_host_t& host;
    const clap_host_params_t* hostParams = nullptr;
    const clap_host_latency_t* hostLatency = nullptr;
    const clap_host_state_t* hostState = nullptr;
    const clap_host_thread_check_t* threadCheck = nullptr;

    TraitsFunction traits;
    std::unique_ptr<Entry[]> entryStorage;
    std::vector<Entry*> entries;                      // by index
    std::vector<std::pair<clap_id, Entry*>> byId;    // sorted by id

    BoundedEventQueue<OutEvent, 4096> outQueue;
    std::atomic<uint32_t> dropped { 0 };
    std::atomic<uint32_t> hostNotices { 0 };
    int reportedLatency = 0;
    std::atomic<bool> processing { false };
    std::atomic<bool> active { false };
    // The thread applying the host's own change, so the processor's listener calls that
    // follow there are not echoed back to the host, and the thread loading the host's
    // state, whose reports of changed infos are collected for the rescan that ends the load.
    // Members rather than thread_locals: the module's thread-local block is allocated on a
    // thread's first use of it, and on the audio thread that is an allocation in a block.
    std::atomic<std::thread::id> applyingHostChange {};
    std::atomic<std::thread::id> loadingHostState {};
    std::atomic<bool> infoChangedDuringLoad { false };
    bool hostRebuildsParameters = false;
};

/** Whether a host, by the name it gives itself, builds its parameters anew on an info rescan,
    losing the automation curves bound to them. One such binds the curves its project keeps
    before it hands the plug-in its state, so an info rescan at the end of that load leaves
    the project's automation flat and silent; it sets its parameters' values from its project
    after the load, and marks the project modified when a rescan of values finds them
    different before that. */
bool rebuildsParametersOnInfoRescan (const char* hostName) noexcept;
}
