#include "clap/ClapPlugin.h"

#include "clap/ClapEvents.h"
#include "clap/ClapExtensions.h"
#include "clap/JuceLifetime.h"

#include <algorithm>
#include <cstring>

// The processor factory every plug-in format wrapper calls.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace vt::clap
{
namespace
{
    // Room for a busy block of MIDI in and out without growing on the audio thread.
    constexpr int midiBytesReserved = 64 * 1024;

    ClapPlugin* self (const clap_plugin_t* p) noexcept { return ClapPlugin::from (p); }

    bool pluginInit (const clap_plugin_t* p)
    {
        auto* s = self (p);
        return s != nullptr && s->init();
    }

    void pluginDestroy (const clap_plugin_t* p)
    {
        delete self (p);
    }

    bool pluginActivate (const clap_plugin_t* p, double rate, uint32_t minFrames, uint32_t maxFrames)
    {
        auto* s = self (p);
        return s != nullptr && s->activate (rate, minFrames, maxFrames);
    }

    void pluginDeactivate (const clap_plugin_t* p)
    {
        if (auto* s = self (p))
            s->deactivate();
    }

    bool pluginStartProcessing (const clap_plugin_t* p)
    {
        auto* s = self (p);
        return s != nullptr && s->startProcessing();
    }

    void pluginStopProcessing (const clap_plugin_t* p)
    {
        if (auto* s = self (p))
            s->stopProcessing();
    }

    void pluginReset (const clap_plugin_t* p)
    {
        if (auto* s = self (p))
            s->reset();
    }

    clap_process_status pluginProcess (const clap_plugin_t* p, const clap_process_t* process)
    {
        auto* s = self (p);
        return s != nullptr && process != nullptr ? s->process (*process) : CLAP_PROCESS_ERROR;
    }

    const void* pluginGetExtension (const clap_plugin_t* p, const char* id)
    {
        auto* s = self (p);
        return s != nullptr && id != nullptr ? s->getExtension (id) : nullptr;
    }

    void pluginOnMainThread (const clap_plugin_t* p)
    {
        if (auto* s = self (p))
            s->onMainThread();
    }
}

ClapPlugin::FrameworkUser::FrameworkUser() { juceLifetime::acquire(); }
ClapPlugin::FrameworkUser::~FrameworkUser() { juceLifetime::release(); }

const clap_plugin_t* ClapPlugin::create (const clap_host_t& host, const clap_plugin_descriptor_t& descriptor)
{
    std::unique_ptr<ClapPlugin> instance (new ClapPlugin (host, descriptor));
    if (instance->processor == nullptr)
        return nullptr;
    return &instance.release()->plugin; // owned by the host until destroy
}

ClapPlugin* ClapPlugin::from (const clap_plugin_t* p) noexcept
{
    return p != nullptr ? static_cast<ClapPlugin*> (p->plugin_data) : nullptr;
}

ClapPlugin::ClapPlugin (const clap_host_t& h, const clap_plugin_descriptor_t& descriptor)
    : host (h)
{
    plugin.desc = &descriptor;
    plugin.plugin_data = this;
    plugin.init = pluginInit;
    plugin.destroy = pluginDestroy;
    plugin.activate = pluginActivate;
    plugin.deactivate = pluginDeactivate;
    plugin.start_processing = pluginStartProcessing;
    plugin.stop_processing = pluginStopProcessing;
    plugin.reset = pluginReset;
    plugin.process = pluginProcess;
    plugin.get_extension = pluginGetExtension;
    plugin.on_main_thread = pluginOnMainThread;

    processor.reset (createPluginFilter());
    if (processor == nullptr)
        return;
    processor->setPlayHead (&playHead);
    params = std::make_unique<ClapParameters> (*processor, host);
    messageLoop = std::make_unique<MessageLoopDriver> (host);
    gui = std::make_unique<ClapGui> (*processor, host);
}

ClapPlugin::~ClapPlugin()
{
    if (active)
        deactivate();
    // Editor first (it refers to the processor), then what listens to the processor.
    gui.reset();
    messageLoop.reset();
    params.reset();
    if (processor != nullptr)
        processor->setPlayHead (nullptr);
    processor.reset();
}

bool ClapPlugin::init()
{
    params->attachToHost();
    gui->attachToHost();
    messageLoop->attachToHost();
    gui->onOpenChanged = [this] (bool isOpen) { messageLoop->setEditorOpen (isOpen); };
    return true;
}

bool ClapPlugin::activate (double rate, uint32_t, uint32_t maxFrames)
{
    if (active || ! (rate > 0.0) || maxFrames == 0 || maxFrames > (1u << 24))
        return false;

    sampleRate = rate;
    maxFramesCount = maxFrames;
    const int blockSize = static_cast<int> (maxFrames);
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);

    const int numChannels = std::max (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
    scratch.setSize (std::max (1, numChannels), blockSize, false, true, false);
    midi.ensureSize (midiBytesReserved);
    active = true;
    params->setActive (true);
    return true;
}

void ClapPlugin::deactivate()
{
    if (! active)
        return;
    active = false;
    params->setActive (false);
    params->setProcessing (false);
    processor->releaseResources();
}

bool ClapPlugin::startProcessing()
{
    if (! active)
        return false;
    params->setProcessing (true);
    return true;
}

void ClapPlugin::stopProcessing()
{
    params->setProcessing (false);
}

void ClapPlugin::reset()
{
    processor->reset();
}

clap_process_status ClapPlugin::process (const clap_process_t& p) noexcept
{
    const uint32_t numFrames = p.frames_count;
    if (! active || numFrames > maxFramesCount)
    {
        // Outside the agreed limits: silence rather than touching memory we never sized.
        for (uint32_t b = 0; b < p.audio_outputs_count && p.audio_outputs != nullptr; ++b)
        {
            const auto& out = p.audio_outputs[b];
            for (uint32_t ch = 0; ch < out.channel_count && out.data32 != nullptr; ++ch)
                if (out.data32[ch] != nullptr)
                    std::fill_n (out.data32[ch], numFrames, 0.0f);
        }
        return CLAP_PROCESS_ERROR;
    }

    playHead.update (p.transport, sampleRate);

    midi.clear();
    if (p.in_events != nullptr && p.in_events->size != nullptr && p.in_events->get != nullptr)
    {
        const auto count = p.in_events->size (p.in_events);
        for (uint32_t i = 0; i < count; ++i)
        {
            const auto* ev = p.in_events->get (p.in_events, i);
            if (ev == nullptr || ev->size < sizeof (clap_event_header_t))
                continue;
            if (! params->applyEvent (*ev))
                addToMidiBuffer (*ev, midi, numFrames);
        }
    }

    const int numChannels = scratch.getNumChannels();
    juce::AudioBuffer<float> block (scratch.getArrayOfWritePointers(), numChannels, static_cast<int> (numFrames));
    block.clear();

    // Host inputs into the processor's channel layout.
    const int inputBuses = processor->getBusCount (true);
    for (uint32_t b = 0; p.audio_inputs != nullptr && b < p.audio_inputs_count && static_cast<int> (b) < inputBuses; ++b)
    {
        const auto& in = p.audio_inputs[b];
        const int busChannels = processor->getChannelCountOfBus (true, static_cast<int> (b));
        for (int ch = 0; in.data32 != nullptr && ch < busChannels && ch < static_cast<int> (in.channel_count); ++ch)
        {
            const int index = processor->getChannelIndexInProcessBlockBuffer (true, static_cast<int> (b), ch);
            if (in.data32[ch] != nullptr && index >= 0 && index < numChannels)
                block.copyFrom (index, 0, in.data32[ch], static_cast<int> (numFrames));
        }
    }

    if (numFrames > 0)
    {
        const juce::ScopedNoDenormals noDenormals;
        const juce::ScopedLock lock (processor->getCallbackLock());
        if (processor->isSuspended())
        {
            block.clear();
            midi.clear();
        }
        else
        {
            processor->processBlock (block, midi);
        }
    }

    writeOutputs (p, numFrames);

    if (p.out_events != nullptr && p.out_events->try_push != nullptr)
    {
        params->writeOutput (*p.out_events);
        pushMidiBuffer (midi, *p.out_events, numFrames);
    }
    return CLAP_PROCESS_CONTINUE;
}

void ClapPlugin::writeOutputs (const clap_process_t& p, uint32_t numFrames) noexcept
{
    if (p.audio_outputs == nullptr)
        return;
    const int outputBuses = processor->getBusCount (false);
    for (uint32_t b = 0; b < p.audio_outputs_count; ++b)
    {
        auto& out = p.audio_outputs[b];
        out.constant_mask = 0;
        if (out.data32 == nullptr)
            continue;
        const int busChannels = static_cast<int> (b) < outputBuses ? processor->getChannelCountOfBus (false, static_cast<int> (b)) : 0;
        for (uint32_t ch = 0; ch < out.channel_count; ++ch)
        {
            float* dest = out.data32[ch];
            if (dest == nullptr)
                continue;
            const int index = static_cast<int> (ch) < busChannels
                                  ? processor->getChannelIndexInProcessBlockBuffer (false, static_cast<int> (b), static_cast<int> (ch))
                                  : -1;
            if (index >= 0 && index < scratch.getNumChannels())
                std::copy_n (scratch.getReadPointer (index), numFrames, dest);
            else
                std::fill_n (dest, numFrames, 0.0f);
        }
    }
}

const void* ClapPlugin::getExtension (const char* id) const
{
    return extensionTable (id, processor->hasEditor());
}

void ClapPlugin::onMainThread()
{
    params->onMainThread();
    messageLoop->onMainThread();
}
}
