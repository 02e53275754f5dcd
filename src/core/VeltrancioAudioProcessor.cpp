#include "core/VeltrancioAudioProcessor.h"
#include "core/BuiltInSynthSlots.h"

#include "core/CompatListConnection.h"
#include "core/EditorFactory.h"
#include "core/MetronomeClicks.h"
#include "core/StateDocument.h"
#include "instruments/hosting/SynthScans.h"
#include "platform/MidiDebugLog.h"
#include "platform/PreparedMemory.h"
#include "platform/SpecialFolders.h"
#include "services/GlobalSettings.h"
#include "services/Fonts.h"


#include <algorithm>
#include <cmath>

namespace
{
std::mutex frameworkMutex;
int processorsHoldingOwnFramework = 0;
} // namespace

VeltrancioAudioProcessor::FrameworkHold::FrameworkHold()
{
    // Only programs that embed the processor without a wrapper (benchmarks, tools) start
    // the framework here; once started here, every later processor holds it too.
    const std::lock_guard lock (frameworkMutex);
    holds = processorsHoldingOwnFramework > 0 || juce::MessageManager::getInstanceWithoutCreating() == nullptr;
    if (holds && processorsHoldingOwnFramework++ == 0)
        juce::initialiseJuce_GUI();
}

VeltrancioAudioProcessor::FrameworkHold::~FrameworkHold()
{
    const std::lock_guard lock (frameworkMutex);
    if (holds && --processorsHoldingOwnFramework == 0)
    {
        vt::fonts::releaseTypefaces();
        juce::shutdownJuce_GUI();
    }
}

VeltrancioAudioProcessor::VeltrancioAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    noteToVoice.fill (255);
    outMidi.ensureSize (32768);

    for (int slot = 0; slot < numMappableParameters; ++slot)
    {
        auto param = std::make_unique<MappableParameter> (slot);
        param->valueCallback = [this] (int s, float v) { onMappedParameterChanged (s, v); };
        mappableParameters[(size_t) slot] = param.get();
        addParameter (param.release());
    }
    auto undoGuard = std::make_unique<juce::AudioParameterFloat> ("_undo_guard", "_internal", 0.0f, 1.0f, 0.5f);
    undoGuardParameter = undoGuard.get();
    addParameter (undoGuard.release());
    auto playTrigger = std::make_unique<juce::AudioParameterFloat> ("play_trigger", "Play Trigger", 0.0f, 1.0f, 0.0f);
    playTriggerParameter = playTrigger.get();
    addParameter (playTrigger.release());

    pluginHost.setMidiOutputModePointer (&midiOutputMode);
    loadClickSounds();
    sketchStore.setSnapshotPreparer ([this] (PlaybackSnapshot& s) { prepareCopyStorage (s); });

    auto& registry = InstanceRegistry::getInstance();
    registry.registerInstance (
        this,
        [this] { return (std::uint64_t) sketchStore.getChangeCounter(); },
        [this] { return sketchStore.getNotes(); });
    registry.addRemovedListener (this, [this] (VeltrancioAudioProcessor* removed) { onInstanceRemoved (removed); });

    heartbeat.start (UsageHeartbeat::configuredHost());
    // Takes reach the sketch, the saved state and the host whether or not a window is open.
    collectionWake.setHandler ([this] { collectRecordings(); });
}

VeltrancioAudioProcessor::~VeltrancioAudioProcessor()
{
    collectionWake.setHandler ({});
    InstanceRegistry::getInstance().unregisterInstance (this);

    // The host deactivates before it destroys; suspendProcessing also waits (on the callback
    // lock the wrapper holds around each block) for a block still in flight.
    suspendProcessing (true);

    for (auto* p : mappableParameters)
        if (p != nullptr)
            p->valueCallback = nullptr;

    heartbeat.stop();
    sketchStore.setSnapshotPreparer ({});
    pluginHost.unloadPlugin();
    pluginHost.releaseResources();
}

void VeltrancioAudioProcessor::prepareCopyStorage (PlaybackSnapshot& snapshot)
{
    // Trigger playback copies the stored notes and the chopped notes' pieces; the cue window
    // copies what plays.
    // Every copy gets the room, so it is bounded: 16 MiB of curves per list of copies (about
    // 140 points a curve). A list longer than that is left out of it: its note gets copies of
    // its own shape below, so it never makes every copy as large.
    constexpr auto curveCap = (std::size_t { 16 } << 20) / (noteCopyCount * 4 * sizeof (PitchPoint));
    constexpr NoteCopySizes cap { curveCap, 64, 16, 16 };
    NoteCopySizes needed;
    for (const auto* list : std::initializer_list<const std::vector<NoteData>*> { &snapshot.notes(), &snapshot.playback(), &snapshot.chopPieces })
        for (const auto& n : *list)
            needed.includeUpTo (n, cap);
    bool changed = false;
    if (! needed.fitsIn (preparedCopySizes))
    {
        preparedCopySizes = preparedCopySizes.atLeast (needed);
        changed = true;
    }
    // Notes that copy of that room cannot take (longer curves, LFO segments, chop lists) get
    // copies of their own shape: one per trigger voice and a repeat of its loop, fewer when
    // they would take more than 32 MiB, and one each for the cue window.
    const auto uniform = ReusableNoteList::makeStorage (1, preparedCopySizes);
    changed = ownTriggerCopyShapes.update (uniform[0], { &snapshot.notes(), &snapshot.chopPieces }) || changed;
    changed = ownWindowCopyShapes.update (uniform[0], { &snapshot.playback() }) || changed;
    if (changed)
        ++copyStorageGeneration;
    // Until the audio side has taken storage of the newest size, every copy brings some.
    if (adoptedCopyGeneration.load() >= copyStorageGeneration)
    {
        snapshot.copyStorage.clear();
        snapshot.copyStorageGeneration = 0;
        return;
    }
    // A retired copy whose storage of the newest size the audio side never took (no sound
    // running, or edits faster than its blocks) brings that storage again: it is made once per
    // size, not with every change.
    if (snapshot.copyStorageGeneration == copyStorageGeneration && snapshot.copyStorage.size() == 2)
        return;
    snapshot.copyStorage.clear();
    constexpr std::size_t ownCopiesBudget = std::size_t { 32 } << 20;
    const auto& trigger = ownTriggerCopyShapes;
    snapshot.copyStorage.push_back (ReusableNoteList::makeStorage (
        noteCopyCount, preparedCopySizes, trigger.shapes, trigger.copiesEach (2 * numTriggerVoices, ownCopiesBudget)));
    const auto& window = ownWindowCopyShapes;
    snapshot.copyStorage.push_back (
        ReusableNoteList::makeStorage (noteCopyCount, preparedCopySizes, window.shapes, window.copiesEach (1, ownCopiesBudget)));
    snapshot.copyStorageGeneration = copyStorageGeneration;
}

void VeltrancioAudioProcessor::adoptCopyStorage() noexcept
{
    if (audioSnapshot == nullptr || audioSnapshot->copyStorage.size() != 2
        || audioSnapshot->copyStorageGeneration <= adoptedCopyGeneration.load())
        return;
    pendingTriggerNotes.adoptStorage (audioSnapshot->copyStorage[0]);
    cueWindowNotes.adoptStorage (audioSnapshot->copyStorage[1]);
    adoptedCopyGeneration.store (audioSnapshot->copyStorageGeneration);
}

void VeltrancioAudioProcessor::loadClickSounds()
{
    accentClick = vt::makeMetronomeClick (true);
    normalClick = vt::makeMetronomeClick (false);
    clickSampleRate = vt::metronomeClickSampleRate;
}

void VeltrancioAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    currentSampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    currentBlockSize = juce::jmax (1, samplesPerBlock);
    playHead.sampleRate = currentSampleRate;

    // Frees the member channels and forgets the configuration (sent again by the next
    // playing block) and the started notes.
    outputEngine.prepare();

    // An offline render owns the sound source until it ends; it then prepares the source
    // at the rate stored above.
    if (! offlineRenderActive.load())
    {
        pluginHost.prepareToPlay (currentSampleRate, currentBlockSize);
        builtInSynth.setSampleRate (currentSampleRate);
        builtInSampler.setSampleRate (currentSampleRate);
    }

    for (auto& v : triggerVoices)
        v.reset();
    noteToVoice.fill (255);

    // Trigger copies are assigned over prepared notes, so a block copies curves without allocating.
    pendingTriggerNotes.reserve (noteCopyCount, 8);
    cueWindowNotes.reserve (noteCopyCount, 8);
    vt::platform::reserveTouched (outMidi, 32768);
    vt::platform::reserveTouched (triggerPassMidi, 32768);
    // The recorder's diagnostic log is built on first use: here, not in the first block.
    MidiDebugLog::instance();
    // The audio side takes the published cues and routes now, before the first block.
    triggerSetup.acquire();
    triggerSetup.collect();
    prepareRecorder();
    {
        const std::lock_guard lock (armedLaneMutex);
        audioArmedLaneTargets.reserve (juce::jmax ((size_t) 64, armedLaneTargets.size()));
    }
    audioPrepared.store (true);
}

void VeltrancioAudioProcessor::releaseResources()
{
    audioPrepared.store (false);
    outputEngine.resetMemberSlots();
    if (! offlineRenderActive.load())
        pluginHost.releaseResources();
}

void VeltrancioAudioProcessor::reset()
{
    panicRequested.store (true);
}

juce::AudioProcessorEditor* VeltrancioAudioProcessor::createEditor()
{
    const auto factory = vt::registeredEditorFactory();
    return factory != nullptr ? factory (*this) : nullptr;
}

bool VeltrancioAudioProcessor::hasEditor() const
{
    return vt::registeredEditorFactory() != nullptr;
}

void VeltrancioAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A take still in the rings belongs in what is saved.
    if (juce::MessageManager::existsAndIsCurrentThread())
        collectRecordings();
    writeStateDocument (*this, destData);
}

void VeltrancioAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    readStateDocument (*this, data, sizeInBytes);
}

bool VeltrancioAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet().size() == 0;
}

// ---- Local playback ----

void VeltrancioAudioProcessor::stopLocalPlayback()
{
    if (localPlayActive.exchange (false))
        stopRequested.exchange (true);
}

void VeltrancioAudioProcessor::toggleLocalPlayback (double startBeat)
{
    if (localPlayActive.load())
    {
        stopLocalPlayback();
        return;
    }
    internalPlayhead.exchange (startBeat);
    localPlayActive.exchange (true);
    if (onWakeRequested)
        onWakeRequested();
}

bool VeltrancioAudioProcessor::pushPreviewMidi (const juce::MidiMessage& message)
{
    const bool queued = previewRing.push (message);
    if (queued && onWakeRequested)
        onWakeRequested();
    return queued;
}

// ---- Host parameters ----

MappableParameter* VeltrancioAudioProcessor::getMappableParameter (int slot) const noexcept
{
    if (slot < 0 || slot >= numMappableParameters)
        return nullptr;
    return mappableParameters[(size_t) slot];
}

namespace
{
void announceMappingChange (juce::AudioProcessor& processor, MappableParameter& p)
{
    p.sendValueChangedMessageToListeners (p.get());
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true));
}

} // namespace

std::optional<float> VeltrancioAudioProcessor::mappedTargetValue (int index) const
{
    if (auto* instrument = pluginHost.getInstrument())
    {
        const auto& params = instrument->getParameters();
        if (juce::isPositiveAndBelow (index, params.size()))
            return params.getUnchecked (index)->getValue();
        return std::nullopt;
    }
    if (useBuiltInSynth.load() && juce::isPositiveAndBelow (index, vt::core::builtInSlotCount))
        return vt::core::builtInSlotValue (builtInSynth, index);
    return std::nullopt;
}

void VeltrancioAudioProcessor::setParameterMapping (int slot, int index, const juce::String& name)
{
    if (auto* p = getMappableParameter (slot))
    {
        p->setMapping (index, name);
        // The slot starts where what it reaches stands: the host reads the sound's own value.
        // Mapping changes no sound: the slot's step is not passed back to the target, nor is it
        // when a host sets back what it read (as some do when they rebuild their list of
        // parameters).
        slotPassing[static_cast<size_t> (slot)].readFromTarget.store (std::numeric_limits<float>::quiet_NaN());
        if (const auto value = mappedTargetValue (index))
            giveSlotTargetValue (*p, *value);
        announceMappingChange (*this, *p);
    }
}

void VeltrancioAudioProcessor::giveSlotTargetValue (MappableParameter& p, float targetValue)
{
    slotPassing[static_cast<size_t> (p.getSlotIndex())].readFromTarget.store (p.convertFrom0to1 (targetValue));
    p.setValueNotifyingHost (targetValue);
}

void VeltrancioAudioProcessor::forgetMappedTargetLooks() noexcept
{
    slotLooks = {};
    for (auto& passing : slotPassing)
        passing.readFromTarget.store (std::numeric_limits<float>::quiet_NaN());
}

bool VeltrancioAudioProcessor::slotsReachBuiltInSynth() const
{
    return ! pluginHost.hasPlugin() && useBuiltInSynth.load();
}

void VeltrancioAudioProcessor::followMappedTargets()
{
    bool movedByItself = false;
    for (auto* p : mappableParameters)
    {
        if (p == nullptr)
            continue;
        const auto slot = static_cast<size_t> (p->getSlotIndex());
        auto& last = slotLooks[slot];
        // In this order: a value the slot passed on is in the target before it is counted,
        // and in the slot before it reaches the target.
        const auto passedOn = slotPassing[slot].valuesPassedOn.load();
        const auto target = p->isMapped() ? mappedTargetValue (p->getMappedIndex()) : std::nullopt;
        if (! target.has_value())
        {
            last.reset();
            continue;
        }
        const vt::core::SlotLook now { p->get(), *target, passedOn };
        const auto following = vt::core::followSlot (now, last);
        movedByItself = movedByItself || following.targetMovedByItself;
        if (following.slotValue.has_value())
            giveSlotTargetValue (*p, *following.slotValue);
        last = vt::core::SlotLook { p->get(), *target, passedOn };
    }
    if (movedByItself)
        noteSavedStateChanged();
}

void VeltrancioAudioProcessor::clearParameterMapping (int slot)
{
    if (auto* p = getMappableParameter (slot))
    {
        p->clearMapping();
        announceMappingChange (*this, *p);
    }
}

void VeltrancioAudioProcessor::touchBuiltInSetting (int setting, bool begins)
{
    for (auto* p : mappableParameters)
    {
        if (p == nullptr)
            continue;
        auto& touched = slotTouched[static_cast<size_t> (p->getSlotIndex())];
        if (begins)
        {
            if (touched.load() || p->getMappedIndex() != setting || ! slotsReachBuiltInSynth())
                continue;
            touched.store (true);
            p->beginChangeGesture();
            continue;
        }
        if (! touched.exchange (false))
            continue;
        // The host's automation may have moved the slot since the knob last moved the setting.
        const auto target = p->getMappedIndex() == setting ? mappedTargetValue (setting) : std::nullopt;
        if (target.has_value() && std::isfinite (*target)
            && std::abs (std::clamp (*target, 0.0f, 1.0f) - p->get()) > vt::core::slotHalfStep * 1.01f)
            giveSlotTargetValue (*p, std::clamp (*target, 0.0f, 1.0f));
        p->endChangeGesture();
    }
}

void VeltrancioAudioProcessor::resetMappingsForBuiltInSynth()
{
    for (auto* p : mappableParameters)
        if (p != nullptr && p->isMapped())
            p->clearMapping();
    for (int slot = 0; slot < vt::core::builtInSlotCount; ++slot)
        setParameterMapping (slot, slot, vt::core::builtInSlotNames[slot]);
}

void VeltrancioAudioProcessor::onMappedParameterChanged (int slot, float value)
{
    const auto* p = getMappableParameter (slot);
    if (p == nullptr)
        return;
    const int index = p->getMappedIndex();
    if (index < 0)
        return;
    // The musician holds the knob this slot reaches: the host's value waits for the hand to let go.
    if (slotTouched[static_cast<size_t> (slot)].load())
        return;
    // The value the slot read from its target (or the host handing back what it read): the
    // target stands there already, and passing the slot's step back would move it.
    auto& passing = slotPassing[static_cast<size_t> (slot)];
    if (auto read = passing.readFromTarget.load(); value == read)
        return;
    else if (! std::isnan (read))
        passing.readFromTarget.compare_exchange_strong (read, std::numeric_limits<float>::quiet_NaN());

    // The instrument is reached only through the plug-in host's guarded pointer: the message
    // thread may be unloading it while host automation arrives on the audio thread.
    if (pluginHost.hasPlugin())
    {
        pluginHost.setMappedParameter (index, value);
    }
    else if (useBuiltInSynth.load())
    {
        vt::core::applyBuiltInSlot (builtInSynth, index, value);
    }
    // Counted once the target has it: a look that reads the count and then the target sees
    // the target as this value left it.
    passing.valuesPassedOn.fetch_add (1);
}

void VeltrancioAudioProcessor::notifyHostOfStateChange()
{
    auto* guard = undoGuardParameter;
    if (guard == nullptr)
        return;
    const float x = guard->get() > 0.5f ? 0.49f : 0.51f;
    guard->beginChangeGesture();
    static_cast<juce::AudioProcessorParameter*> (guard)->setValue (x);
    guard->sendValueChangedMessageToListeners (x);
    guard->endChangeGesture();
    // The project now holds another sketch: a wrapper tells the host its state is dirty
    // (and stays quiet when the host itself is loading that state).
    updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
}

// ---- Recording rings ----

bool VeltrancioAudioProcessor::pushRecordedLanePoint (const LanePointRecord& point) noexcept
{
    const int w = lanePointWriteIndex.load (std::memory_order_relaxed);
    const int next = (w + 1) % lanePointRingSize;
    if (next == lanePointReadIndex.load (std::memory_order_acquire))
        return false;
    lanePointRing[(size_t) w] = point;
    lanePointWriteIndex.store (next, std::memory_order_release);
    return true;
}

// ---- Other services ----

SynthDatabase& VeltrancioAudioProcessor::getSynthDatabase()
{
    if (synthDatabase == nullptr)
    {
        synthDatabase = std::make_unique<SynthDatabase>();
        vt::web::connectCompatListDownload (*synthDatabase);
        synthDatabase->dataFolder = vt::platform::appDataFolder();
        synthDatabase->scanDirectories = [] {
            auto folders = vt::synths::getDefaultScanDirectories();
            for (const auto& path : GlobalSettings::getInstance().getCustomScanPaths())
                if (juce::File::isAbsolutePath (path))
                    folders.emplace_back (path);
            return folders;
        };
    }
    return *synthDatabase;
}

// The one factory the plug-in wrappers call.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VeltrancioAudioProcessor();
}
