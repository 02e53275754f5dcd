#pragma once
#include "clap/ClapAbi.h"
#include "clap/ClapGui.h"
#include "clap/ClapMessageLoop.h"
#include "clap/ClapParams.h"
#include "clap/ClapPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace vt::clap
{
/** One plug-in instance: the CLAP object the host holds and the processor it
    owns. Created by the factory, deleted by the host's destroy call. */
class ClapPlugin
{
public:
    /** A new instance, or nullptr when the processor cannot be made. */
    static const clap_plugin_t* create (const clap_host_t& host, const clap_plugin_descriptor_t& descriptor);
    /** The instance behind a plug-in pointer the host passes back (nullptr for a foreign one). */
    static ClapPlugin* from (const clap_plugin_t* plugin) noexcept;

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

    juce::AudioProcessor& getProcessor() noexcept { return *processor; }
    ClapParameters& getParams() noexcept { return *params; }
    ClapGui& getGui() noexcept { return *gui; }
    MessageLoopDriver& getMessageLoop() noexcept { return *messageLoop; }
    double getSampleRate() const noexcept { return sampleRate; }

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

    void writeOutputs (const clap_process_t& process, uint32_t numFrames) noexcept;

    FrameworkUser frameworkUser;
    const clap_host_t& host;
    clap_plugin_t plugin {};
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ClapParameters> params;
    std::unique_ptr<MessageLoopDriver> messageLoop;
    std::unique_ptr<ClapGui> gui;
    ClapPlayHead playHead;

    juce::AudioBuffer<float> scratch;
    juce::MidiBuffer midi;
    double sampleRate = 0.0;
    uint32_t maxFramesCount = 0;
    bool active = false;
};
}
