#include "instruments/hosting/PluginHost.h"

#include "platform/SpecialFolders.h"

#include <cmath>
#include <thread>
#include <utility>

using NodeID = juce::AudioProcessorGraph::NodeID;
using UpdateKind = juce::AudioProcessorGraph::UpdateKind;
using IoProcessor = juce::AudioProcessorGraph::AudioGraphIOProcessor;

namespace
{
constexpr int midiBufferBytes = 32768;
}

/** Scoped use of the live instrument; get() is null when there is none. */
class PluginHost::Use
{
public:
    explicit Use (const PluginHost& h) noexcept : host (h)
    {
        host.users.fetch_add (1);
        p = host.live.load();
    }
    ~Use() { host.users.fetch_sub (1); }
    Use (const Use&) = delete;
    Use& operator= (const Use&) = delete;
    juce::AudioProcessor* get() const noexcept { return p; }

private:
    const PluginHost& host;
    juce::AudioProcessor* p = nullptr;
};

PluginHost::PluginHost() : alive (std::make_shared<PluginHost*> (this))
{
    formatManager.addFormat (new juce::VST3PluginFormat());
    graphMidi.ensureSize (midiBufferBytes);
    pendingMidi.ensureSize (256);
    setGraphChannels (2);
    addIoNodes();
}

PluginHost::~PluginHost()
{
    alive.reset();
    suspend();
    unloadKeepingPath (true, true);
    retiredNode = nullptr; // one unloaded earlier and not yet freed
    graph.releaseResources();
    graph.clear();
}

void PluginHost::suspend()
{
    graph.suspendProcessing (true);
}

void PluginHost::resume()
{
    graph.suspendProcessing (false);
}

void PluginHost::setGraphChannels (int channels)
{
    graph.setPlayConfigDetails (0, channels, sampleRate, blockSize);
    if (prepared)
        graph.prepareToPlay (sampleRate, blockSize);
}

void PluginHost::addIoNodes()
{
    graph.addNode (std::make_unique<IoProcessor> (IoProcessor::midiInputNode), midiInNodeId, UpdateKind::sync);
    graph.addNode (std::make_unique<IoProcessor> (IoProcessor::audioOutputNode), audioOutNodeId, UpdateKind::sync);
}

void PluginHost::connectPluginNode()
{
    if (pluginNode == nullptr)
        return;
    const auto addIfAccepted = [this] (juce::AudioProcessorGraph::Connection c)
    {
        if (graph.canConnect (c) && ! graph.isConnected (c))
            graph.addConnection (c, UpdateKind::sync);
    };
    addIfAccepted ({ { midiInNodeId, juce::AudioProcessorGraph::midiChannelIndex },
                     { pluginNodeId, juce::AudioProcessorGraph::midiChannelIndex } });
    // Every output the host renders is wired, so the extra channels reach the fold.
    const int outputs = juce::jmin (pluginChannelCount, pluginNode->getProcessor()->getTotalNumOutputChannels());
    for (int c = 0; c < outputs; ++c)
        addIfAccepted ({ { pluginNodeId, c }, { audioOutNodeId, c } });
}

void PluginHost::clearGraph()
{
    graph.clear (UpdateKind::sync);
    setGraphChannels (juce::jmax (2, pluginChannelCount));
    addIoNodes();
}

void PluginHost::prepareToPlay (double newSampleRate, int newBlockSize)
{
    suspend();
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockSize = juce::jmax (1, newBlockSize);
    prepared = true;
    // The graph prepares the instrument: a VST3 instrument must be set up and activated on the
    // message thread, where the graph does it at once. Called from another thread, the graph
    // leaves that to the message thread's next round and its blocks are silent until then.
    const int channels = juce::jmax (2, pluginChannelCount);
    setGraphChannels (channels);
    if (scratchBuffer.getNumChannels() != channels || scratchBuffer.getNumSamples() != blockSize)
        scratchBuffer.setSize (channels, blockSize);
    scratchBuffer.clear();
    graphMidi.ensureSize (midiBufferBytes);
    resume();
}

void PluginHost::releaseResources()
{
    suspend();
    graph.releaseResources();
    prepared = false;
    resume();
}

void PluginHost::setPlayHead (juce::AudioPlayHead* playHead) noexcept
{
    graph.setPlayHead (playHead);
}

void PluginHost::unloadPlugin()
{
    unloadKeepingPath (true);
}

void PluginHost::unloadKeepingPath (bool clearPath, bool freeAtOnce)
{
    if (pluginNode == nullptr)
        return;
    suspend();
    pluginLoaded.store (false);
    live.store (nullptr);
    numParameters.store (0);
    // A mapping callback may still hold the old pointer: wait for it to let go.
    while (users.load() != 0)
        std::this_thread::yield();
    // An editor still shown must go before its instrument; the view that owns it is told
    // through its component listener and lets go of it.
    if (auto* editor = pluginNode->getProcessor()->getActiveEditor())
        delete editor;
    auto retired = std::exchange (pluginNode, nullptr);
    pluginChannelCount = 2;
    clearGraph();
    resume();
    pluginDescription = {};
    if (clearPath)
        filePath = {};

    // The instrument itself is freed a little later, by a timer. The framework's VST3 run loop
    // goes with the last instance, and a callback for the instrument's own sockets may already
    // be collected behind the event that unloads it, in the same round of the event loop: it
    // would then run on the freed run loop. Messages posted now still run in that round (the
    // queue is drained in one go); the timer's comes in a later one. The editor is gone
    // above, so no new socket callback is collected. The host keeps the instrument meanwhile,
    // so it never outlives the host.
    retiredNode = std::move (retired);
    if (freeAtOnce || ! juce::MessageManager::existsAndIsCurrentThread())
        retiredNode = nullptr;
    else
        juce::Timer::callAfterDelay (retireDelayMs, [token = std::weak_ptr<PluginHost*> (alive)] {
            if (const auto host = token.lock())
                (*host)->retiredNode = nullptr;
        });
}

juce::String PluginHost::getPluginName() const
{
    return pluginNode != nullptr ? pluginDescription.name : juce::String();
}

juce::AudioProcessor* PluginHost::getInstrument() const noexcept
{
    return pluginNode != nullptr ? pluginNode->getProcessor() : nullptr;
}

juce::AudioPluginInstance* PluginHost::getPluginInstance() const noexcept
{
    return dynamic_cast<juce::AudioPluginInstance*> (getInstrument());
}

std::unique_ptr<juce::AudioProcessorEditor> PluginHost::createPluginEditor()
{
    auto* instrument = getInstrument();
    // One editor at a time: the framework would hand out the one already shown a second time.
    if (instrument == nullptr || ! instrument->hasEditor() || instrument->getActiveEditor() != nullptr)
        return nullptr;
    try
    {
        // The instrument keeps a pointer to its active editor and is told when it goes.
        return std::unique_ptr<juce::AudioProcessorEditor> (instrument->createEditorIfNeeded());
    }
    catch (...)
    {
        return nullptr;
    }
}

bool PluginHost::getPluginState (const juce::File& target)
{
    auto* instrument = getInstrument();
    if (instrument == nullptr)
        return false;
    juce::MemoryBlock state;
    instrument->getStateInformation (state);
    return state.getSize() > 0 && target.replaceWithData (state.getData(), state.getSize());
}

bool PluginHost::setMappedParameter (int index, float value) noexcept
{
    const Use use (*this);
    auto* p = use.get();
    if (p == nullptr || index < 0 || index >= numParameters.load())
        return false;
    const auto& params = p->getParameters();
    if (index >= params.size())
        return false;
    params.getUnchecked (index)->setValue (value);
    return true;
}

void PluginHost::startLearnSnapshot()
{
    learnSnapshot.clear();
    if (auto* instrument = getInstrument())
        for (auto* parameter : instrument->getParameters())
            learnSnapshot.push_back (parameter->getValue());
}

int PluginHost::findChangedParameter (juce::String& name)
{
    auto* instrument = getInstrument();
    if (instrument == nullptr || learnSnapshot.empty())
    {
        learnSnapshot.clear();
        return -1;
    }
    const auto& parameters = instrument->getParameters();
    const int count = juce::jmin (parameters.size(), (int) learnSnapshot.size());
    int best = -1;
    float bestDelta = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // Hidden controller parameters follow incoming MIDI, never a knob the user moved.
        if (! parameters[i]->isAutomatable())
            continue;
        const float delta = std::abs (parameters[i]->getValue() - learnSnapshot[(size_t) i]);
        if (best < 0 || delta > bestDelta)
        {
            best = i;
            bestDelta = delta;
        }
    }
    learnSnapshot.clear();
    if (best < 0 || ! (bestDelta > 0.001f))
        return -1;
    name = parameters[best]->getName (128);
    return best;
}

juce::File PluginHost::getLoadLogFile()
{
    return BreadcrumbLog::getLogFile();
}

void PluginHost::appendBreadcrumb (const juce::String& message)
{
    const auto now = juce::Time::getCurrentTime();
    const auto line = now.formatted ("%H:%M:%S.") + juce::String (now.getMilliseconds()).paddedLeft ('0', 3) + "  "
                      + message + "\n";
    const auto file = getLoadLogFile();
    file.getParentDirectory().createDirectory();
    file.appendText (line.replace ("\r\n", "\n").replace ("\n", "\r\n"), false, false, nullptr);
}
