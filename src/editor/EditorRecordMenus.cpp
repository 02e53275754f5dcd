#include "core/VeltrancioAudioProcessor.h"
#include "editor/EditorMenus.h"
#include "editor/ModeOnboardingDialog.h"
#include "editor/RoutingDialog.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "pianoroll/PianoRollEditor.h"

void VeltrancioAudioProcessorEditor::showSettingsMenu()
{
    environment->showPopupMenu (vt::editor::buildSettingsMenu (processor.recordingState.mpeMode.load()), &settingsButton,
                                [safe = juce::Component::SafePointer<VeltrancioAudioProcessorEditor> (this)] (int id) {
                                    if (safe != nullptr)
                                        safe->handleSettingsMenuResult (id);
                                });
}

void VeltrancioAudioProcessorEditor::handleSettingsMenuResult (int id)
{
    using namespace vt::editor::SettingsMenuId;
    auto& roll = *pianoRoll;
    switch (id)
    {
        case shortcuts:
            // The rebinding view's own fields come with the shortcut overlay.
            roll.shortcutOverlayOpen = true;
            roll.repaint();
            break;
        case design: roll.designPanelOpen = true; roll.repaint(); break;
        case preferences: roll.preferencesPanelOpen = true; roll.repaint(); break;
        case mpeRecording: roll.showMpeRecordingPanel(); break;
        case camera: roll.cameraPanelOpen = true; roll.repaint(); break;
        default: break;
    }
    settingsButton.repaint();
}

void VeltrancioAudioProcessorEditor::showRecordOptionsMenu()
{
    const auto& rec = processor.recordingState;
    auto lanes = processor.sketchStore.getLanes();
    const auto menu = vt::editor::buildRecordOptionsMenu (rec.armed.load(), rec.mpeMode.load(), recordTargets, lanes);
    environment->showPopupMenu (menu, &recordButton,
                                [safe = juce::Component::SafePointer<VeltrancioAudioProcessorEditor> (this),
                                 lanes = std::move (lanes)] (int id) {
                                    if (safe != nullptr)
                                        safe->handleRecordOptionsResult (id, lanes);
                                });
}

void VeltrancioAudioProcessorEditor::handleRecordOptionsResult (int id, const std::vector<CCLane>& lanes)
{
    using namespace vt::editor::RecordMenuId;
    auto& roll = *pianoRoll;
    switch (id)
    {
        case notes: toggleRecordArm(); break;
        case mpeSettings: roll.mpeRecordingPanelOpen = true; break;
        case pressure: recordTargets.recordPressure = ! recordTargets.recordPressure; break;
        case slide: recordTargets.recordSlide = ! recordTargets.recordSlide; break;
        case pan: recordTargets.recordPan = ! recordTargets.recordPan; break;
        default:
            if (id >= firstLane && static_cast<size_t> (id - firstLane) < lanes.size())
            {
                // The lane the menu showed at that place, if it still exists.
                const int laneId = lanes[static_cast<size_t> (id - firstLane)].id;
                if (processor.sketchStore.findLane (laneId).has_value())
                {
                    auto& armed = recordTargets.laneRecordMap[laneId];
                    armed = ! armed;
                }
            }
            break;
    }
    roll.repaint();
}
