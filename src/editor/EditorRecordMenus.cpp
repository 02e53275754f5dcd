/*
 * Opens the settings and record-options popups and carries out the id the user picks. Each menu is
 * built from the processor's state at that moment, and its answer comes back through a safe
 * pointer, so it is dropped once the window has gone. The handlers then mostly set or flip flags
 * on the piano roll, which draws the result.
 */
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
            // Straight into the rebinding view; the search, tabs and the action under capture
            // keep what the user left there.
            roll.shortcutOverlayOpen = true;
            roll.shortcutRebindMode = true;
            // Any key capture left waiting is called off, so the next key press is not taken as a
            // new binding.
            roll.shortcutListening = false;
            roll.shortcutStatusText.clear();
            roll.shortcutScroll = 0.0f;
            roll.repaint();
            break;
        case design: roll.designPanelOpen = true; roll.repaint(); break;
        case preferences: roll.preferencesPanelOpen = true; roll.repaint(); break;
        case mpeRecording: roll.showMpeRecordingPanel(); break;
        case camera: roll.cameraPanelOpen = true; roll.repaint(); break;
        // An id that matches no entry changes nothing on the roll; the redraws below still run.
        default: break;
    }
    settingsButton.repaint();
    roll.drawPendingFrameNow(); // the card shows at once, not at the window's next refresh
}

void VeltrancioAudioProcessorEditor::showRecordOptionsMenu()
{
    const auto& rec = processor.recordingState;
    auto lanes = processor.sketchStore.getLanes();
    // The menu must be built before the lanes are moved into the callback, which would leave this
    // list empty. The handler gets that same list back, so an id still means the lane the user
    // saw.
    const auto menu = vt::editor::buildRecordOptionsMenu (rec.armed.load(), rec.mpeMode.load(), *pianoRoll, lanes);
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
        case mpeSettings:
            roll.showMpeRecordingPanel();
            roll.drawPendingFrameNow(); // at once, not at the window's next refresh
            break;
        case pressure: roll.recordPressure = ! roll.recordPressure; break;
        case slide: roll.recordSlide = ! roll.recordSlide; break;
        case pan: roll.recordPan = ! roll.recordPan; break;
        default:
            // Lane ids count up from firstLane: with three lanes, 100 to 102 are accepted and 103
            // is ignored.
            if (id >= firstLane && static_cast<size_t> (id - firstLane) < lanes.size())
            {
                // The lane the menu showed at that place, if it still exists.
                const int laneId = lanes[static_cast<size_t> (id - firstLane)].id;
                if (processor.sketchStore.findLane (laneId).has_value())
                {
                    // Taken by reference, so the flip lands in the roll's own map and not in a
                    // copy.
                    auto& armed = roll.laneRecordMap[laneId];
                    armed = ! armed;
                }
            }
            break;
    }
    roll.repaint();
}
