// Loading an instrument: description from the cache or an out-of-process scan, asynchronous
// creation, and the numbered insertion steps written to the load log.
#include "instruments/hosting/PluginHost.h"

#include "instruments/hosting/PluginDescriptionCache.h"
#include "instruments/hosting/PluginFileScanner.h"

#include <thread>

using UpdateKind = juce::AudioProcessorGraph::UpdateKind;

namespace
{
/** Runs fn on the message thread with the host, unless the host is gone by then. */
template <typename Fn>
void postToHost (std::weak_ptr<PluginHost*> token, Fn fn)
{
    // The weak token is locked on the message thread when the call runs, not when it is posted. If
    // the host is gone, fn is dropped, and a completion it carries is never called.
    juce::MessageManager::callAsync ([token = std::move (token), fn = std::move (fn)]() mutable
    {
        if (const auto host = token.lock())
            fn (**host);
    });
}

// The error a completion receives when a newer load has raised loadGeneration before its own load
// finished.
const juce::String supersededError = "superseded";
} // namespace

// Puts the path in front and drops its earlier occurrence, comparing case, so two spellings that
// differ in case stay separate entries. An eleventh path pushes out the oldest; a shorter list is
// left whole by the last line.
void PluginHost::addRecentPath (const juce::String& path)
{
    recentPaths.removeString (path, false);
    recentPaths.insert (0, path);
    recentPaths.removeRange (10, recentPaths.size());
}

// Takes a generation number first, then reaches loadFoundPlugin by one of two routes, the cache or
// a scan. The number travels with the request, so whichever route is slow can be recognised as
// outdated when it arrives.
void PluginHost::loadPluginFromFile (const juce::String& path, Completion completion)
{
    const int generation = ++loadGeneration;
    if (const auto cached = vt::hosting::loadCachedDescription (path))
    {
        // A cache hit is posted too rather than handled here, so the completion runs after this
        // function has returned, just as it does after a scan.
        postToHost (alive, [description = *cached, path, completion, generation] (PluginHost& host)
                    { host.loadFoundPlugin (description, path, completion, generation); });
        return;
    }

    // Scanning runs the file's code, so another process does it; this thread only waits for
    // that answer, writes the cache entry and posts the result. It never touches the host.
    std::thread ([token = std::weak_ptr<PluginHost*> (alive), path, completion, generation,
                  scanner = vt::hosting::getScannerExecutable()]
    {
        auto outcome = vt::hosting::scanPluginFile (scanner, path);
        if (outcome.found.isEmpty())
        {
            postToHost (token, [path, completion, failure = outcome.failure] (PluginHost&)
            {
                appendBreadcrumb ("  [FAIL] Scan of " + path + ": " + failure);
                completion (false, vt::hosting::noPluginsFoundMessage (path));
            });
            return;
        }
        // A file may hold several plug-in types; the first one is loaded. It is copied because
        // outcome ends with this thread while the posted call runs later.
        const auto description = *outcome.found.getFirst();
        vt::hosting::saveCachedDescription (description, path);
        postToHost (token, [description, path, completion, generation] (PluginHost& host)
                    { host.loadFoundPlugin (description, path, completion, generation); });
    }).detach();
}

void PluginHost::loadFoundPlugin (const juce::PluginDescription& description, const juce::String& path,
                                  Completion completion, int generation)
{
    // If file A takes number 1 and file B number 2 while A is still being scanned, A arrives here
    // with 1 against 2. It must stop before filePath and the recent list are changed for a file
    // that will not be loaded.
    if (generation != loadGeneration)
    {
        completion (false, supersededError);
        return;
    }
    filePath = path;
    addRecentPath (path);
    startLoad (description, std::move (completion), generation);
}

void PluginHost::loadPlugin (const juce::PluginDescription& description, Completion completion)
{
    // Raising the number here turns a load that is still being scanned or created into a
    // superseded one.
    startLoad (description, std::move (completion), ++loadGeneration);
}

// Common path of file loads, direct loads and restores; the caller has already chosen the
// generation. The unload comes before creation, so a creation that fails does not bring the
// earlier instrument back.
void PluginHost::startLoad (const juce::PluginDescription& description, Completion completion, int generation)
{
    suspend();
    unloadKeepingPath (false);
    appendBreadcrumb ("========== Loading plugin: '" + description.name + "' ==========");
    resume();

    // The result comes back later, so the callback holds a weak token instead of this. If the host
    // has gone by then, the instance is destroyed with the callback's argument and the completion
    // is not called.
    formatManager.createPluginInstanceAsync (
        description, sampleRate, blockSize,
        [token = std::weak_ptr<PluginHost*> (alive), description, completion = std::move (completion), generation] (
            std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error)
        {
            if (const auto host = token.lock())
                (*host)->onPluginInstanceCreated (std::move (instance), error, description, completion, generation);
        });
}

void PluginHost::onPluginInstanceCreated (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error,
                                          const juce::PluginDescription& description, const Completion& completion,
                                          int generation)
{
    // The check in loadFoundPlugin is not enough, because another load can begin while the plug-in
    // is being created.
    if (generation != loadGeneration)
    {
        // A newer load owns the host now; this instance is never inserted.
        instance.reset();
        if (completion)
            completion (false, supersededError);
        return;
    }
    if (instance == nullptr)
    {
        appendBreadcrumb ("  [FAIL] createPluginInstanceAsync returned nullptr: " + error);
        if (completion)
            completion (false, error);
        return;
    }
    appendBreadcrumb ("  [1] Plugin instance created OK (" + juce::String (instance->getBusCount (false))
                      + " output buses, " + juce::String (instance->getBusCount (true)) + " input buses)");

    bool inserted = false;
    // An exception thrown while the plug-in is configured or inserted is turned into an ordinary
    // failed load, so the completion still gets its answer.
    try
    {
        inserted = insertPluginNode (std::move (instance), description);
    }
    catch (...)
    {
        inserted = false;
    }

    if (inserted)
    {
        appendBreadcrumb ("  [8a] Calling success callback...");
        ++loadCounter;
        // A save can now read the live instrument, so the kept document is released. The
        // completion of a restore holds its own shared pointer to that document and still finds
        // the state bytes in it.
        unappliedRestore.reset();
        if (completion)
            completion (true, {});
        appendBreadcrumb ("  [8c] Success callback returned OK");
        return;
    }
    appendBreadcrumb ("  [FAIL] Load callback failed or crashed (SEH caught)");
    // insertPluginNode can throw between its suspend and its resume; without this the graph would
    // stay suspended.
    if (graph.isSuspended())
        resume();
    if (completion)
        completion (false, "Plugin crashed during initialization. Check " + getLoadLogFile().getFullPathName()
                               + " for details.");
}

bool PluginHost::loadInstrument (std::unique_ptr<juce::AudioProcessor> instrument, InsertMode mode)
{
    // Raised even for a null instrument, so a load still in flight cannot later insert its plug-in
    // over the result of this call.
    ++loadGeneration;
    unloadKeepingPath (true);
    if (instrument == nullptr)
        return false;
    juce::PluginDescription description;
    description.name = instrument->getName();
    description.pluginFormatName = "Internal";
    // An instrument made in this process starts at once: no log steps, no start-up mute,
    // no MPE set-up and no diagnostics; those belong to loading a plug-in file.
    const juce::ScopedValueSetter<bool> quiet (quietInsertion, mode == InsertMode::immediate);
    bool inserted = false;
    try
    {
        inserted = insertPluginNode (std::move (instrument), description);
    }
    catch (...)
    {
        inserted = false;
    }
    if (graph.isSuspended())
        resume();
    if (! inserted)
        return false;
    ++loadCounter;
    unappliedRestore.reset();
    return true;
}

void PluginHost::step (const juce::String& message)
{
    if (! quietInsertion)
        appendBreadcrumb (message);
}

void PluginHost::configureBuses (juce::AudioProcessor& instrument)
{
    const int buses = instrument.getBusCount (false);
    if (buses > 1)
    {
        step ("  [2b] Multi-bus: enabling all " + juce::String (buses) + " output buses");
        for (int b = 0; b < buses; ++b)
            if (auto* bus = instrument.getBus (false, b))
                bus->enable (true);
    }
    else if (buses == 1)
    {
        if (auto* bus = instrument.getBus (false, 0))
        {
            bus->enable (true);
            // Only a sole output bus is brought to stereo; with several buses each keeps the
            // layout it has.
            if (bus->getCurrentLayout() != juce::AudioChannelSet::stereo())
                bus->setCurrentLayout (juce::AudioChannelSet::stereo());
        }
    }
    if (instrument.getBusCount (true) > 0)
        if (auto* input = instrument.getBus (true, 0))
            input->enable (true);
}

// Swaps the instrument while the graph is suspended: the old node goes out, the channel count is
// set, the new node is added and connected, and only then is the pointer published. Both callers
// catch exceptions and resume the graph if one leaves it suspended.
bool PluginHost::insertPluginNode (std::unique_ptr<juce::AudioProcessor> instrument,
                                   const juce::PluginDescription& description)
{
    const int nativeMaxOuts = instrument->getTotalNumOutputChannels();
    step ("  [2] Configuring output buses (nativeMaxOuts=" + juce::String (nativeMaxOuts)
                      + ", buses=" + juce::String (instrument->getBusCount (false)) + ")...");
    configureBuses (*instrument);

    step ("  [3] Suspending graph for node insertion...");
    suspend();
    // At least stereo: an instrument with 0 or 1 outputs gives 2 channels, one with 16 gives 16.
    pluginChannelCount = nativeMaxOuts > 2 ? nativeMaxOuts : 2;
    if (prepared && (scratchBuffer.getNumChannels() != pluginChannelCount || scratchBuffer.getNumSamples() != blockSize))
        scratchBuffer.setSize (pluginChannelCount, blockSize);
    scratchBuffer.clear();

    if (pluginNode != nullptr)
    {
        step ("  [3b] Removing stale plugin node...");
        // The order matters: live is cleared first so later readers find null, then the loop waits
        // until users is zero. Removing the node earlier could destroy an instrument that another
        // thread is still using.
        pluginLoaded.store (false);
        live.store (nullptr);
        while (users.load() != 0)
            std::this_thread::yield();
        graph.removeNode (pluginNodeId, UpdateKind::sync);
        pluginNode = nullptr;
    }
    setGraphChannels (pluginChannelCount);

    // The counter is raised for each insertion, so the new node does not take the identifier of
    // the one just removed.
    pluginNodeId = juce::AudioProcessorGraph::NodeID { ++nextNodeId };
    step ("  [4] Adding plugin to graph...");
    // Taken before the move, which leaves instrument empty. The graph owns the processor from then
    // on, so this pointer is good only while the node exists.
    auto* processor = instrument.get();
    pluginNode = graph.addNode (std::move (instrument), pluginNodeId, UpdateKind::sync);
    if (pluginNode == nullptr)
    {
        pluginChannelCount = 2;
        setGraphChannels (2);
        resume();
        step ("  [FAIL] graph.addNode returned nullptr");
        return false;
    }
    pluginDescription = description;
    // Clearing the whole array removes the tail of a longer previous name, and the reserved last
    // byte keeps the text terminated when a long name is cut.
    diagnosticsName.fill (0);
    description.name.copyToUTF8 (diagnosticsName.data(), diagnosticsName.size() - 1);
    diagnosticsNameHash = quietInsertion ? 0 : description.name.hashCode64();

    step ("  [5] Connecting MIDI + audio...");
    connectPluginNode();
    // Two seconds of mute counted in samples: 96000 at 48 kHz, none for a quiet insertion.
    muteSamplesRemaining.exchange (quietInsertion ? 0 : (int) (2.0 * sampleRate));
    numParameters.store (processor->getParameters().size());
    // Published after the connections and the parameter count, so a thread that sees the new
    // pointer also finds those in place.
    live.store (processor);
    pluginLoaded.store (true);
    resume();

    step ("  [6] Applying default preset...");
    const bool pitchWheel = midiOutputMode != nullptr && midiOutputMode->load() == 1;
    if (quietInsertion)
        return true;
    // A restored instrument gets its own saved state afterwards, in onRestoredPluginLoaded, so no
    // default is applied over it. In pitch-wheel mode the step is left out because all it does is
    // turn MPE on.
    if (! pitchWheel && ! restoringState)
        applyDefaultState();
    restoringState = false;

    step ("  [7] Sending MPE configuration...");
    sendMpeConfiguration (pitchWheel ? 0 : 15);
    step (juce::String::fromUTF8 ("  [8] Load complete \xe2\x80\x94 success"));
    return true;
}

void PluginHost::applyDefaultState()
{
    // No default-state block is shipped: the step only switches the instrument's MPE mode on.
    auto* instrument = getInstrument();
    if (instrument == nullptr)
        return;
    for (auto* parameter : instrument->getParameters())
    {
        if (! parameter->isAutomatable())
            continue;
        // Matching ignores case and word order: "MPE Enabled" and "Enable MPE" both qualify, "MPE
        // Range" does not.
        const auto name = parameter->getName (128).toLowerCase();
        if (name.contains ("mpe") && name.contains ("enable"))
        {
            if (parameter->getValue() < 0.5f)
                parameter->setValue (1.0f);
            // The search ends at the first match, even when that parameter was already on and has
            // not been written.
            return;
        }
    }
}
