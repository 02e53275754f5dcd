#include "core/VeltrancioAudioProcessor.h"
#include "editor/ModeOnboardingDialog.h"
#include "editor/RoutingDialog.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "pianoroll/PianoRollEditor.h"
#include "platform/SpecialFolders.h"

/* The timer's hand-offs between the window, the store and the audio thread that are not
   about painting: the armed CC lanes, a pending CC learn and the desktop marker file. */

void VeltrancioAudioProcessorEditor::handArmedLanesToAudio()
{
    auto& store = processor.sketchStore;
    const auto counter = store.getLaneChangeCounter();
    if (counter == armedLanesStoreCounter && pianoRoll->laneRecordMap == armedLanesMapSeen)
        return;
    armedLanesStoreCounter = counter;
    armedLanesMapSeen = pianoRoll->laneRecordMap;

    std::vector<ArmedLaneTarget> targets;
    for (const auto& lane : store.getLanes())
        if (pianoRoll->isLaneArmed (lane.id))
            targets.push_back ({ lane.cc, lane.ch, lane.id });
    if (targets.empty() && ! armedLanesHandedOver)
        return;
    armedLanesHandedOver = ! targets.empty();
    // The audio thread only try-locks this mutex and keeps its last copy while it is held.
    const std::lock_guard lock (processor.armedLaneMutex);
    processor.armedLaneTargets.swap (targets);
}

void VeltrancioAudioProcessorEditor::completeCcLearn()
{
    auto& roll = *pianoRoll;
    if (roll.ccLearnLaneId < 0)
        return;
    // The first message after the learn began, kept by the audio side in one atomic word.
    const auto learned = processor.controllerLearn.take();
    if (! learned)
        return;
    const int key = learned->key;
    const int channel = juce::jlimit (1, 16, learned->channel);
    processor.sketchStore.editLane (roll.ccLearnLaneId, [key, channel] (CCLane& lane) {
        lane.cc = key;
        lane.ch = channel;
        // Pitch bend and channel pressure show their own names through an empty name.
        lane.name = key >= 0 ? getCcName (key) : juce::String();
    });
    roll.ccLearnLaneId = -1;
    roll.syncFromStore();
    roll.repaint();
}

void VeltrancioAudioProcessorEditor::serveStateDumpMarker()
{
    // At most once a second: a file-system query per tick is wasted work.
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (now - lastStateDumpPollMs < 1000.0)
        return;
    lastStateDumpPollMs = now;
    const auto desktop = vt::platform::desktopFolder();
    if (desktop.getFullPathName().isEmpty())
        return;
    const auto marker = desktop.getChildFile ("DUMP_STATE");
    if (! marker.existsAsFile())
        return;
    marker.deleteFile();
    processor.pluginHost.getPluginState (desktop.getChildFile ("veltrancio_plugin_state.bin"));
}
