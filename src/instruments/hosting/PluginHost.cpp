#include "instruments/hosting/PluginHost.h"

#include <thread>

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

namespace
{
constexpr int scratchMidiBytes = 32768;
}

PluginHost::PluginHost()
{
    scratchAudio.setSize (2, currentBlockSize);
    scratchMidi.ensureSize (scratchMidiBytes);
}

PluginHost::~PluginHost()
{
    unloadPlugin();
}

void PluginHost::prepareInstrument (juce::AudioProcessor& p)
{
    p.setRateAndBufferSizeDetails (currentSampleRate, currentBlockSize);
    p.prepareToPlay (currentSampleRate, currentBlockSize);
    scratchAudio.setSize (juce::jmax (2, p.getTotalNumOutputChannels()), currentBlockSize);
}

void PluginHost::prepareToPlay (double sampleRate, int blockSize)
{
    currentSampleRate = sampleRate;
    currentBlockSize = juce::jmax (1, blockSize);
    scratchAudio.setSize (2, currentBlockSize);
    scratchMidi.ensureSize (scratchMidiBytes);
    if (instrument != nullptr)
        prepareInstrument (*instrument);
    prepared.store (true);
}

void PluginHost::releaseResources()
{
    if (instrument != nullptr)
        instrument->releaseResources();
    prepared.store (false);
}

void PluginHost::loadInstrument (std::unique_ptr<juce::AudioProcessor> newInstrument)
{
    unloadPlugin();
    if (newInstrument == nullptr)
        return;
    prepareInstrument (*newInstrument);
    numParameters.store (newInstrument->getParameters().size());
    instrument = std::move (newInstrument);
    live.store (instrument.get());
}

void PluginHost::unloadPlugin()
{
    if (instrument == nullptr)
        return;
    live.store (nullptr);
    numParameters.store (0);
    // A block in flight or a mapping callback may still hold the old pointer: wait for it.
    while (users.load() != 0)
        std::this_thread::yield();
    instrument->releaseResources();
    instrument.reset();
    filePath = {};
}

void PluginHost::setPlayHead (juce::AudioPlayHead* playHead) noexcept
{
    const Use use (*this);
    if (auto* p = use.get())
        p->setPlayHead (playHead);
}

void PluginHost::processBlock (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi) noexcept
{
    const Use use (*this);
    auto* p = use.get();
    const int n = audio.getNumSamples();
    if (p == nullptr || p->isSuspended() || n > scratchAudio.getNumSamples())
    {
        audio.clear();
        return;
    }

    const juce::ScopedTryLock callbackLock (p->getCallbackLock());
    if (! callbackLock.isLocked())
    {
        audio.clear();
        return;
    }

    scratchMidi.clear();
    scratchMidi.addEvents (midi, 0, n, 0);

    const int channels = scratchAudio.getNumChannels();
    juce::AudioBuffer<float> view (scratchAudio.getArrayOfWritePointers(), channels, n);
    view.clear();
    p->processBlock (view, scratchMidi);

    // Fold every extra output pair onto left and right.
    audio.clear();
    for (int c = 0; c < channels; ++c)
    {
        const int dest = audio.getNumChannels() > 1 ? (c % 2) : 0;
        if (dest < audio.getNumChannels())
            audio.addFrom (dest, 0, view, c, 0, n);
    }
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

std::unique_ptr<juce::XmlElement> PluginHost::createStateXml() const
{
    auto xml = std::make_unique<juce::XmlElement> ("HostedPlugin");
    if (instrument != nullptr)
    {
        juce::MemoryBlock state;
        instrument->getStateInformation (state);
        if (state.getSize() > 0)
            xml->createNewChildElement ("PluginState")->addTextElement (state.toBase64Encoding());
        if (filePath.isNotEmpty())
            xml->setAttribute ("filePath", filePath);
    }
    if (! recentPaths.isEmpty())
    {
        auto* recent = xml->createNewChildElement ("RecentPaths");
        for (const auto& path : recentPaths)
            recent->createNewChildElement ("Path")->addTextElement (path);
    }
    return xml;
}

void PluginHost::restoreState (const juce::XmlElement& xml)
{
    if (! xml.hasTagName ("HostedPlugin"))
        return;
    recentPaths.clear();
    if (auto* recent = xml.getChildByName ("RecentPaths"))
        for (auto* path : recent->getChildIterator())
            if (const auto text = path->getAllSubText(); text.isNotEmpty())
                recentPaths.add (text);
    filePath = xml.getStringAttribute ("filePath");
    // Loading the described instrument belongs to the plug-in scanner and loader.
}
