// The audio-thread side of the plug-in host: the block path, its fault guard, the queued
// MPE configuration and the diagnostics lines. Nothing here waits, allocates or touches a
// file: lines go to the host's log queue, which a message-thread timer writes out.
#include "instruments/hosting/PluginHost.h"

#include <cmath>
#include <cstdio>

namespace
{
// Shared by every host in the process: which instrument name the diagnostics last saw and
// how many of its blocks are still to be watched, and the run of consecutive block faults.
std::atomic<juce::int64> diagnosticsLastName { 0 };
std::atomic<int> diagnosticsCountdown { 0 };
std::atomic<int> consecutiveFaults { 0 };
std::atomic<int> firstFaultLogged { 0 };

double totalRms (const juce::AudioBuffer<float>& audio) noexcept
{
    double sum = 0.0;
    const int n = audio.getNumSamples();
    if (audio.hasBeenCleared() || n <= 0)
        return 0.0;
    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        const float* data = audio.getReadPointer (c);
        double squares = 0.0;
        for (int i = 0; i < n; ++i)
            squares += (double) data[i] * (double) data[i];
        sum += std::sqrt (squares / n);
    }
    return sum;
}
} // namespace

void PluginHost::sendMpeConfiguration (int memberChannels)
{
    if (! hasPlugin())
        return;
    const std::lock_guard<std::mutex> lock (pendingMidiLock);
    pendingMidi.clear();
    const int m = juce::jlimit (0, 15, memberChannels);
    pendingMidi.addEvent (juce::MidiMessage::controllerEvent (1, 101, 0), 0);
    pendingMidi.addEvent (juce::MidiMessage::controllerEvent (1, 100, 6), 1);
    pendingMidi.addEvent (juce::MidiMessage::controllerEvent (1, 6, m), 2);
    pendingMidi.addEvent (juce::MidiMessage::controllerEvent (1, 101, 127), 3);
    pendingMidi.addEvent (juce::MidiMessage::controllerEvent (1, 100, 127), 4);
    pendingMidiReady.store (true);
}

void PluginHost::takePendingMidi (int numSamples) noexcept
{
    if (! pendingMidiReady.load() || muteSamplesRemaining.load() != 0)
        return;
    // The message thread holds this lock only to refill the queue: when it is busy the
    // configuration simply waits for the next block.
    const std::unique_lock<std::mutex> lock (pendingMidiLock, std::try_to_lock);
    if (! lock.owns_lock())
        return;
    // A VST3 instrument receives controllers as parameter changes, which carry no order
    // between controllers within a block and keep only the last change of each. So the
    // queue goes out one position per block: the configuration arrives whole and in order
    // over the first blocks, even blocks shorter than the queue.
    const int first = pendingMidi.getFirstEventTime();
    const int position = juce::jlimit (0, juce::jmax (0, numSamples - 1), first);
    for (const auto metadata : pendingMidi)
    {
        if (metadata.samplePosition != first)
            break;
        graphMidi.addEvent (metadata.data, metadata.numBytes, position);
    }
    pendingMidi.clear (first, 1);
    if (pendingMidi.isEmpty())
        pendingMidiReady.store (false);
}

void PluginHost::processBlock (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi) noexcept
{
    render (audio, midi, 0, true);
}

void PluginHost::processStretch (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi, int firstSample,
                                 int numSamples) noexcept
{
    firstSample = juce::jlimit (0, audio.getNumSamples(), firstSample);
    numSamples = juce::jlimit (0, audio.getNumSamples() - firstSample, numSamples);
    if (numSamples <= 0)
        return;
    // A view of the stretch's samples: its channel pointers fit the buffer's own room for them.
    juce::AudioBuffer<float> stretch (audio.getArrayOfWritePointers(), audio.getNumChannels(), firstSample, numSamples);
    render (stretch, midi, firstSample, true);
}

void PluginHost::processOfflineBlock (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi) noexcept
{
    render (audio, midi, 0, false);
}

void PluginHost::render (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi, int firstEvent, bool startupMute) noexcept
{
    const juce::ScopedTryLock callbackLock (graph.getCallbackLock());
    if (! callbackLock.isLocked() || graph.isSuspended() || ! pluginLoaded.load())
    {
        audio.clear();
        return;
    }

    const int n = audio.getNumSamples();
    const int hostChannels = audio.getNumChannels();
    graphMidi.clear();
    graphMidi.addEvents (midi, firstEvent, n, -firstEvent);
    takePendingMidi (n);

    if (diagnosticsNameHash != 0 && diagnosticsLastName.load() != diagnosticsNameHash)
    {
        diagnosticsLastName.store (diagnosticsNameHash);
        diagnosticsCountdown.store (200);
    }
    const int midiIn = graphMidi.getNumEvents();

    const int mute = muteSamplesRemaining.load();
    if (startupMute && mute > 0)
    {
        muteSamplesRemaining.exchange (juce::jmax (0, mute - n));
        audio.clear();
        return;
    }

    if (pluginChannelCount > hostChannels)
    {
        if (scratchBuffer.getNumChannels() < pluginChannelCount || scratchBuffer.getNumSamples() < n)
        {
            audio.clear();
            return;
        }
        juce::AudioBuffer<float> view (scratchBuffer.getArrayOfWritePointers(), pluginChannelCount, n);
        view.clear();
        safeProcessBlock (view, graphMidi);
        for (int c = 0; c < hostChannels; ++c)
            audio.copyFrom (c, 0, view, c, 0, n);
        for (int j = 2; j < pluginChannelCount; j += 2)
        {
            audio.addFrom (0, 0, view, j, 0, n);
            if (j + 1 < pluginChannelCount && hostChannels > 1)
                audio.addFrom (1, 0, view, j + 1, 0, n);
        }
    }
    else
    {
        safeProcessBlock (audio, graphMidi);
    }
    writeAudioDiagnostics (audio, midiIn);
}

void PluginHost::safeProcessBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) noexcept
{
    try
    {
        graph.processBlock (audio, midi);
        consecutiveFaults.store (0);
    }
    catch (...)
    {
        audio.clear();
        const int count = consecutiveFaults.fetch_add (1) + 1;
        int expected = 0;
        const bool first = firstFaultLogged.compare_exchange_strong (expected, 1);
        if (first || count == 100 || count == 1000)
        {
            char line[96];
            std::snprintf (line, sizeof (line), "[SEH] processBlock AV caught #%d", count);
            audioLog.post (line);
        }
    }
}

void PluginHost::writeAudioDiagnostics (const juce::AudioBuffer<float>& audio, int midiIn) noexcept
{
    if (diagnosticsNameHash == 0)
        return;
    int countdown = diagnosticsCountdown.load();
    while (countdown > 0 && ! diagnosticsCountdown.compare_exchange_weak (countdown, countdown - 1))
    {
    }
    if (countdown <= 0)
        return;
    const int now = countdown - 1;
    if (now != 199 && now != 190 && now != 100 && now != 0)
        return;
    // Longer lines are cut to the log queue's line length; the name comes first anyway.
    char line[512];
    std::snprintf (line, sizeof (line),
                   "[AUDIO-DIAG] plugin='%s' midi_in=%d rms=%.6f channels=%d padded=%s pluginMaxCh=%d samples=%d "
                   "graphNodes=%d graphSuspended=%s prepared=%s pluginNode=%s",
                   diagnosticsName.data(), midiIn, totalRms (audio), audio.getNumChannels(),
                   pluginChannelCount > audio.getNumChannels() ? "YES" : "no", pluginChannelCount,
                   audio.getNumSamples(), graph.getNumNodes(), graph.isSuspended() ? "YES" : "no",
                   prepared ? "yes" : "NO", pluginLoaded.load() ? "yes" : "NULL");
    audioLog.post (line);
}
