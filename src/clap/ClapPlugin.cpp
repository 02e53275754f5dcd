/*
 * Runs a JUCE processor behind the CLAP plug-in table: free functions receive the host's calls,
 * find the instance through plugin_data and forward to its methods. The instance is built empty,
 * init creates the processor and its helpers, and activate sizes the buffers that process then
 * relies on. In process, inputs are copied into one scratch buffer, rendered there in pieces cut
 * at parameter changes, and copied out along with the queued events. Activity flags, kept in step
 * by activate and deactivate, decide whether blocks are rendered and wake requests passed on.
 */
#include "clap/ClapPlugin.h"

#include "clap/ClapDescriptor.h"
#include "clap/ClapExtensions.h"
#include "clap/ClapProcessorHooks.h"
#include "clap/ClapState.h"
#include "clap/ClapTransportControl.h"
#include "clap/JuceLifetime.h"
#include "platform/PreparedMemory.h"

#include <algorithm>
#include <chrono>
#include <cstring>

// The processor factory every plug-in format wrapper calls.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace vt::clap
{
namespace
{
    // Room for a busy block of MIDI in and out without growing on the audio thread.
    constexpr int midiBytesReserved = 64 * 1024;

    // Callbacks that need a finished init go through here and get null before it, so they fail or
    // do nothing. Only init and destroy use ClapPlugin::from directly.
    ClapPlugin* self (const clap_plugin_t* p) noexcept { return ClapPlugin::initialised (p); }

    // Taken from the steady clock, so the saved-state watch sees times that never run backwards
    // when the system time is changed. Only differences between two values have meaning.
    std::int64_t nowMs() noexcept
    {
        using namespace std::chrono;
        return duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
    }

    void silence (const clap_process_t& p, uint32_t numFrames) noexcept
    {
        for (uint32_t b = 0; b < p.audio_outputs_count && p.audio_outputs != nullptr; ++b)
        {
            const auto& out = p.audio_outputs[b];
            for (uint32_t ch = 0; ch < out.channel_count && out.data32 != nullptr; ++ch)
                if (out.data32[ch] != nullptr)
                    std::fill_n (out.data32[ch], numFrames, 0.0f);
        }
    }

    bool pluginInit (const clap_plugin_t* p)
    {
        auto* s = ClapPlugin::from (p);
        return s != nullptr && s->init();
    }

    void pluginDestroy (const clap_plugin_t* p)
    {
        // Uses from rather than self, so an instance whose init failed or never ran is freed as
        // well; deleting null does nothing.
        delete ClapPlugin::from (p);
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

// Ties one acquire to one release through the object's lifetime, so a failed init still gives the
// framework back when the instance is destroyed.
ClapPlugin::FrameworkUser::FrameworkUser() { juceLifetime::acquire(); }
ClapPlugin::FrameworkUser::~FrameworkUser() { juceLifetime::release(); }

const clap_plugin_t* ClapPlugin::create (const clap_host_t& host, const clap_plugin_descriptor_t& descriptor)
{
    // Creation may come on any thread: nothing of the framework is touched before init.
    std::unique_ptr<ClapPlugin> instance (new ClapPlugin (host, descriptor));
    // The host holds only the address of the plugin member; plugin_data leads back from it to the
    // whole instance, so the instance must not move.
    return &instance.release()->plugin; // owned by the host until destroy
}

ClapPlugin* ClapPlugin::from (const clap_plugin_t* p) noexcept
{
    return p != nullptr ? static_cast<ClapPlugin*> (p->plugin_data) : nullptr;
}

// A non-null params is the mark of a finished init. init creates the processor, message loop and
// gui before it, which is why methods reached this way use them without a null check.
ClapPlugin* ClapPlugin::initialised (const clap_plugin_t* p) noexcept
{
    auto* s = from (p);
    return s != nullptr && s->params != nullptr ? s : nullptr;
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
}

ClapPlugin::~ClapPlugin()
{
    // Must come first: deactivate still uses both params and the processor.
    if (active)
        deactivate();
    if (processor != nullptr)
    {
        // The wake callback captures this, so it is taken out while everything it could reach
        // still exists.
        hooks::setWakeCallback (*processor, {});
        hooks::setHostTransportRequester (*processor, {});
    }
    // Editor first (it refers to the processor), then what listens to the processor.
    gui.reset();
    // The editor's onOpenChanged calls into the message loop, so the loop may go only after the
    // gui. savedState and params refer to the processor and therefore go before it, and the
    // framework is released last, once no object built on it remains.
    messageLoop.reset();
    savedState.reset();
    params.reset();
    if (processor != nullptr)
        processor->setPlayHead (nullptr);
    processor.reset();
    frameworkUser.reset();
}

bool ClapPlugin::init()
{
    // A repeated call succeeds without building anything twice. If the factory returned null,
    // params is still unset, so a later call tries again and reuses the framework user already
    // held.
    if (params != nullptr)
        return true;

    // The host's main thread: the framework starts (or is bound) here.
    if (frameworkUser == nullptr)
        frameworkUser = std::make_unique<FrameworkUser>();
    holdFrameworkForModule();

    processor.reset (createPluginFilter());
    if (processor == nullptr)
        return false;
    processor->setPlayHead (&playHead);
    messageLoop = std::make_unique<MessageLoopDriver> (host);
    gui = std::make_unique<ClapGui> (*processor, host);
    params = std::make_unique<ClapParameters> (*processor, host, hooks::parameterTraits);

    savedState = std::make_unique<SavedStateWatch> ([this] { return hooks::savedStateRevision (*processor); },
                                                    [this] { return hooks::savedSettingsFingerprint (*processor); });
    savedState->start (nowMs());
    hostState = host.get_extension != nullptr ? static_cast<const clap_host_state_t*> (host.get_extension (&host, CLAP_EXT_STATE)) : nullptr;

    params->attachToHost();
    gui->attachToHost();
    // The work is set before the loop attaches to the host, so it is already in place for the
    // first main-thread callback.
    messageLoop->mainThreadWork = [this] { runMainThreadWork(); };
    messageLoop->attachToHost();
    gui->onOpenChanged = [this] (bool isOpen) { messageLoop->setEditorOpen (isOpen); };
    hooks::setWakeCallback (*processor, [this] { requestProcess(); });
    hooks::setHostTransportRequester (*processor, hostTransportRequester (host));
    return true;
}

bool ClapPlugin::activate (double rate, uint32_t, uint32_t maxFrames)
{
    // The negated test also refuses a NaN rate. The cap of 1 << 24 (16777216) frames keeps the
    // cast to int below exact.
    if (active || ! (rate > 0.0) || maxFrames == 0 || maxFrames > (1u << 24))
        return false;

    sampleRate = rate;
    maxFramesCount = maxFrames;
    const int blockSize = static_cast<int> (maxFrames);
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);

    // JUCE processes in place, with inputs and outputs sharing one buffer, so scratch needs the
    // larger of the two counts: 2 in and 8 out need 8 channels. At least one is kept for a
    // processor with no audio at all.
    const int numChannels = std::max (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
    scratch.setSize (std::max (1, numChannels), blockSize, false, true, false);
    vt::platform::touchSamples (scratch);
    vt::platform::reserveTouched (midi, midiBytesReserved);
    vt::platform::reserveTouched (midiOut, midiBytesReserved);
    noteInput.forgetHeldNotes();
    // Comes after prepareToPlay, so a latency the processor sets while preparing is known here,
    // and stays inside activate, the only time a new one may be announced.
    params->onActivating();
    active = true;
    activeForWake.store (true);
    params->setActive (true);
    return true;
}

void ClapPlugin::deactivate()
{
    if (! active)
        return;
    // The flags drop before releaseResources, so no wake request is passed on and no block is
    // rendered once the processor has begun to let go of its resources.
    active = false;
    activeForWake.store (false);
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
    noteInput.forgetHeldNotes();
    processor->reset();
}

// May be called whenever the processor wants to be heard; it reads activeForWake rather than
// active, and an inactive plug-in asks the host for nothing.
void ClapPlugin::requestProcess() noexcept
{
    if (activeForWake.load() && host.request_process != nullptr)
        host.request_process (&host);
}

bool ClapPlugin::setRenderMode (clap_plugin_render_mode mode)
{
    if (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE)
        return false;
    processor->setNonRealtime (mode == CLAP_RENDER_OFFLINE);
    return true;
}

// Maps each bus channel to its place in the processor's flat buffer: with two stereo input buses,
// channel 0 of the second lands at index 2. Channels the host leaves out or passes as null keep
// the zeros process has just written.
void ClapPlugin::readInputs (const clap_process_t& p, juce::AudioBuffer<float>& block) noexcept
{
    const int numChannels = block.getNumChannels();
    const int inputBuses = processor->getBusCount (true);
    for (uint32_t b = 0; p.audio_inputs != nullptr && b < p.audio_inputs_count && static_cast<int> (b) < inputBuses; ++b)
    {
        const auto& in = p.audio_inputs[b];
        const int busChannels = processor->getChannelCountOfBus (true, static_cast<int> (b));
        for (int ch = 0; in.data32 != nullptr && ch < busChannels && ch < static_cast<int> (in.channel_count); ++ch)
        {
            const int index = processor->getChannelIndexInProcessBlockBuffer (true, static_cast<int> (b), ch);
            if (in.data32[ch] != nullptr && index >= 0 && index < numChannels)
                block.copyFrom (index, 0, in.data32[ch], block.getNumSamples());
        }
    }
}

// The piece is a view into scratch from start onwards, so rendering needs no copy. Event times in
// midi count from the start of the piece, and adding start on the way out turns them back into
// block times: an event at 10 in a piece starting at 256 leaves at 266.
void ClapPlugin::renderPiece (uint32_t start, uint32_t length) noexcept
{
    playHead.moveToOffset (start, sampleRate);
    juce::AudioBuffer<float> piece (scratch.getArrayOfWritePointers(), scratch.getNumChannels(), static_cast<int> (start),
                                    static_cast<int> (length));
    {
        const juce::ScopedNoDenormals noDenormals;
        // Holding the callback lock keeps the suspended check and the processBlock call together,
        // so code that takes the same lock cannot change the processor in between.
        const juce::ScopedLock lock (processor->getCallbackLock());
        if (processor->isSuspended())
        {
            piece.clear();
            midi.clear();
        }
        else
        {
            processor->processBlock (piece, midi);
        }
    }
    // A block in one piece hands its events over whole: adding them one by one searches the
    // buffer for each (the configuration burst of a first block is ninety messages). Both
    // buffers have the same room reserved.
    if (start == 0 && midiOut.isEmpty())
        midiOut.swapWith (midi);
    else
        midiOut.addEvents (midi, 0, -1, static_cast<int> (start));
}

// Compares with exact zero, so even a very quiet tail counts as sound and keeps the instance from
// being reported idle.
bool ClapPlugin::outputIsSilent (uint32_t numFrames) const noexcept
{
    for (int ch = 0; ch < scratch.getNumChannels(); ++ch)
    {
        const float* data = scratch.getReadPointer (ch);
        for (uint32_t i = 0; i < numFrames; ++i)
            if (data[i] != 0.0f)
                return false;
    }
    return true;
}

void ClapPlugin::renderInPieces (const clap_input_events_t* in, uint32_t count, uint32_t numFrames) noexcept
{
    const auto eventAt = [in] (uint32_t i) -> const clap_event_header_t* {
        const auto* ev = in->get (in, i);
        return ev != nullptr && ev->size >= sizeof (clap_event_header_t) ? ev : nullptr;
    };
    // An event stamped past the end is pulled to the last sample: in a block of 512 frames, time
    // 600 becomes 511. It is still applied rather than lost.
    const auto timeOf = [numFrames] (const clap_event_header_t& ev) { return numFrames == 0 ? 0u : std::min (ev.time, numFrames - 1); };
    const auto isParameterChange = [] (const clap_event_header_t& ev) {
        return ev.space_id == CLAP_CORE_EVENT_SPACE_ID && ev.type == CLAP_EVENT_PARAM_VALUE;
    };

    // The block is rendered in pieces that start at host parameter changes, so
    // automation lands at its sample; no piece is shorter than minPieceSamples.
    uint32_t next = 0;
    // Suppose minPieceSamples is 32, the block 512 frames, with changes at 100 and 500. lastCut is
    // 480, so the pieces are 0 to 100, 100 to 480 and 480 to 512, and the change at 500 takes
    // effect at 480. A change at 110 is too close to the cut at 100 for a piece of its own and is
    // applied with it.
    uint32_t start = 0;
    // The body runs once even for zero frames, so events sent with an empty block are still
    // applied although nothing is rendered.
    do
    {
        // A change in the block's last piece-length starts the last piece.
        const uint32_t lastCut = numFrames >= minPieceSamples ? numFrames - minPieceSamples : 0;
        uint32_t end = numFrames;
        for (uint32_t i = next; i < count; ++i)
            if (const auto* ev = eventAt (i); ev != nullptr && isParameterChange (*ev))
                if (const auto cut = std::min (timeOf (*ev), lastCut); cut >= start + minPieceSamples)
                {
                    end = cut;
                    break;
                }

        midi.clear();
        for (; next < count; ++next)
        {
            const auto* ev = eventAt (next);
            if (ev == nullptr)
                continue;
            const auto time = timeOf (*ev);
            // Events from the cut onwards wait for the next piece. In the last piece end equals
            // numFrames, so everything left is consumed.
            if (end < numFrames && time >= end)
                break;
            if (! params->applyEvent (*ev))
                noteInput.add (*ev, midi, static_cast<int> (time > start ? time - start : 0));
        }
        if (end > start)
            renderPiece (start, end - start);
        start = end;
    } while (start < numFrames);
}

clap_process_status ClapPlugin::process (const clap_process_t& p) noexcept
{
    const uint32_t numFrames = p.frames_count;
    // scratch holds maxFramesCount samples per channel, so this check is what keeps every view and
    // copy below within bounds.
    if (! active || numFrames > maxFramesCount)
    {
        // Outside the agreed limits: silence rather than touching memory we never sized.
        silence (p, numFrames);
        return CLAP_PROCESS_ERROR;
    }

    playHead.update (p.transport, sampleRate);
    juce::AudioBuffer<float> block (scratch.getArrayOfWritePointers(), scratch.getNumChannels(), static_cast<int> (numFrames));
    // Scratch still holds the previous block's output, which would otherwise be heard as input on
    // channels the host does not feed.
    block.clear();
    readInputs (p, block);
    midiOut.clear();

    const auto* in = p.in_events != nullptr && p.in_events->size != nullptr && p.in_events->get != nullptr ? p.in_events : nullptr;
    const uint32_t count = in != nullptr ? in->size (in) : 0;
    renderInPieces (in, count, numFrames);

    writeOutputs (p, numFrames);

    if (p.out_events != nullptr && p.out_events->try_push != nullptr)
    {
        params->writeOutput (*p.out_events);
        pushMidiBuffer (midiOut, *p.out_events, numFrames);
    }

    // Host stopped and nothing of ours sounding or waiting: the host may let the
    // instance sleep; local playback or a preview wakes it with request_process.
    const bool hostPlaying = p.transport != nullptr && (p.transport->flags & CLAP_TRANSPORT_IS_PLAYING) != 0;
    // The cheap tests come first, so the samples are scanned only when the host is stopped and no
    // event came in or went out. A missing transport counts as stopped.
    const bool idle = ! hostPlaying && count == 0 && midiOut.isEmpty() && outputIsSilent (numFrames)
                   && hooks::processorIsIdle (*processor);
    return idle ? CLAP_PROCESS_CONTINUE_IF_NOT_QUIET : CLAP_PROCESS_CONTINUE;
}

void ClapPlugin::writeOutputs (const clap_process_t& p, uint32_t numFrames) noexcept
{
    if (p.audio_outputs == nullptr)
        return;
    const int outputBuses = processor->getBusCount (false);
    for (uint32_t b = 0; b < p.audio_outputs_count; ++b)
    {
        auto& out = p.audio_outputs[b];
        // Zero declares no channel constant, so the host reads every sample instead of trusting a
        // mask left from before.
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
            // Host channels the processor has no counterpart for are zeroed, since the host's
            // buffer may hold old data.
            if (index >= 0 && index < scratch.getNumChannels())
                std::copy_n (scratch.getReadPointer (index), numFrames, dest);
            else
                std::fill_n (dest, numFrames, 0.0f);
        }
    }
}

const void* ClapPlugin::getExtension (const char* id) const
{
    if (processor == nullptr)
        return nullptr; // nothing before init
    return extensionTable (id, processor->hasEditor());
}

void ClapPlugin::onMainThread()
{
    messageLoop->onMainThread(); // runs runMainThreadWork after the framework's messages
}

void ClapPlugin::runMainThreadWork()
{
    hooks::followMappedTargets (*processor);
    params->onMainThread();
    // poll stands first in the condition, so the watch is kept up to date even when the host
    // cannot take a dirty mark.
    if (savedState->poll (nowMs()) && hostState != nullptr && hostState->mark_dirty != nullptr)
        hostState->mark_dirty (&host);
}

bool ClapPlugin::saveState (const clap_ostream_t& stream)
{
    const bool saved = vt::clap::saveState (*processor, stream);
    // Only a complete save is reported to the watch; after a failed one the changes still count as
    // unsaved.
    if (saved)
        savedState->hostSaved (nowMs());
    return saved;
}

bool ClapPlugin::loadState (const clap_istream_t& stream)
{
    // The host restoring its project: not an edit, so nothing is echoed back and what the
    // load leaves is what the host has.
    savedState->beginHostLoad();
    // The load runs inside loadHostState so that the processor's reports are held back meanwhile.
    // endHostLoad follows whether or not it succeeded, because every beginHostLoad needs its end.
    const bool loaded = params->loadHostState ([this, &stream] { return vt::clap::loadState (*processor, stream, maxStateBytes, hooks::restoreState); });
    savedState->endHostLoad (nowMs());
    return loaded;
}
}
