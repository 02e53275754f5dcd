#include "core/VeltrancioAudioProcessor.h"
#include "editor/EditorHints.h"
#include "editor/EditorLayout.h"
#include "services/GlobalSettings.h"
#include "core/RecordingDropWarning.h"
#include "core/SamplerNotice.h"
#include "services/SkinManager.h"
#include "editor/ModeOnboardingDialog.h"
#include "editor/RoutingDialog.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/expression/ExpressionPanel.h"
#include "pianoroll/transforms/PreviewSettle.h"
#include "platform/MidiDebugLog.h"
#include "platform/StrandedInputWake.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Shared by every window of the process: a window opened later starts from what the last left.
int lastAppliedSkin = -1;
bool lastPlayingState = false;

void applyMenuColours()
{
    auto& skins = SkinManager::getInstance();
    if (skins.getCurrentSkinIndex() == lastAppliedSkin)
        return;
    lastAppliedSkin = skins.getCurrentSkinIndex();
    auto& lf = juce::LookAndFeel::getDefaultLookAndFeel();
    const bool light = juce::Colour (skins.getBackgroundColour()).getBrightness() > 0.5f;
    lf.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (light ? 0xfff0f0f0u : skins.getSurfaceColour()));
    lf.setColour (juce::PopupMenu::textColourId, juce::Colour (light ? 0xff111111u : skins.getTextColour()));
    lf.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (light ? 0xff333333u : skins.getAccentColour()));
    lf.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    lf.setColour (juce::PopupMenu::headerTextColourId, juce::Colour (light ? 0xff444444u : skins.getSecondaryTextColour()));
}

template <typename T>
void setAndRepaint (juce::Component& c, T& field, T value)
{
    if (field != value)
    {
        field = value;
        c.repaint();
    }
}
} // namespace

void VeltrancioAudioProcessorEditor::noteActivity()
{
    if (ticking)
        return; // the heartbeat's own repaints say nothing changed from outside
    // The window system asking for the window to be drawn is how it tells of a window on the
    // screen again: an overlay that rested while it was off looks again at once.
    pianoRoll->overlayWindowMayShow();
    lastActivityMs = heartbeatClock();
    if (isTimerRunning() && getTimerInterval() > heartbeatMs)
        startTimer (heartbeatMs);
}

bool VeltrancioAudioProcessorEditor::tickedWorkRuns() const
{
    // What the heartbeat times in its own ticks: the hint banner's fade, the warnings' counts
    // and cool-downs, the quick-start card's fade and the status bar's.
    // An animated overlay sets its own pace (see the heartbeat).
    return pianoRoll->hintVisible || vt::editor::VoiceWarnings::shared().counting() || (quickStartVisible && quickStartFade < 1.0f)
           || (statusBar.requestedText.isNotEmpty() ? statusBar.alpha < 1.0f : statusBar.alpha > 0.0f);
}

void VeltrancioAudioProcessorEditor::timerCallback()
{
    ++timerFirings;
    heartbeat();
}

void VeltrancioAudioProcessorEditor::heartbeat()
{
    const juce::ScopedValueSetter<bool> inTick (ticking, true);
    // The debug log is the process's own; a window may add its own polling hook too.
    MidiDebugLog::instance().serviceFromTimer();
    if (pollDebugLog)
        pollDebugLog();
    serveStateDumpMarker();
    applyMenuColours();
    syncHeaderWidgets();
    if (quickStartVisible && quickStartFade < 1.0f)
    {
        quickStartFade = std::min (1.0f, quickStartFade + 0.08f);
        repaint();
    }
    const bool playing = processor.hostIsPlaying.load() || processor.localPlayActive.load();
    if (playing != lastPlayingState)
    {
        lastPlayingState = playing;
        repaint (0, 0, getWidth(), headerLayout.headerHeight); // the play status
    }
    serveVoiceWarnings (playing);
    serveSketchFullWarning();
    feedStatusBar (playing);
    placeStatusBar();

    auto& roll = *pianoRoll;
    // The roll's press-and-hold menus, its segment hold and its hint banner tick here.
    roll.checkLongPressMenus();
    roll.checkSegmentHold();
    roll.fadeHintBanner();
    roll.stepImageOverlayAnimation();
    const bool trigger = roll.playbackMode == 1;
    bool anyTriggerVoice = false;
    for (const auto& v : processor.triggerVoiceViews)
        anyTriggerVoice = anyTriggerVoice || v.active.load();
    const bool fast = trigger ? (processor.localPlayActive.load() || anyTriggerVoice) : playing;
    const bool hostDrives = processor.hostIsPlaying.load() && ! trigger;
    const double position = hostDrives ? processor.hostPpqPosition.load() : processor.internalPlayhead.load();

    followHostedPluginLoads();
    applyRestoredState();
    followSoundSource();
    mirrorIntoProcessor();
    handArmedLanesToAudio();
    movePlayhead (playing, fast, position);

    heartbeatMs = vt::editor::timerIntervalFor (fast);
    const int ticked = vt::editor::heartbeatIntervalFor (fast, tickedWorkRuns(), heartbeatClock() - lastActivityMs);
    const int wanted = vt::editor::heartbeatIntervalWithOverlay (ticked, roll.overlayFrameDueInMs(), fast);
    // A wake-up for the overlay's next frame is set from now, each time: a periodic timer would
    // drift from the frames' own times.
    if (! isTimerRunning() || wanted < ticked || vt::editor::timerNeedsRestart (getTimerInterval(), wanted))
        startTimer (wanted);
    serveRecordingNews();
    // Linked notes changed on the other side show here even while the roll's own timer rests.
    roll.exchangeLinkedNotes();
    completeCcLearn();
    // A tick asks the X server things (where the pointer is and which keys are held, for the
    // status row's chips), and each such round trip takes whatever input had come into Xlib's
    // queue, where nothing reads it until the next paint or slow frame: a move or press made
    // just then would act up to a quarter second late.
    vt::platform::StrandedInputWake::wakeIfInputWaits();
}

void VeltrancioAudioProcessorEditor::serveRecordingNews()
{
    processor.applyLearnedTriggerKey();
    if (const auto lost = vt::core::takeRecordingDropWarning (processor); lost.isNotEmpty())
        vt::editor::showRollHint (*pianoRoll, lost, "Recording fell behind");
}

void VeltrancioAudioProcessorEditor::showCollectedRecording (const std::vector<int>& noteIds)
{
    auto& roll = *pianoRoll;
    for (const int id : noteIds)
        roll.applyCurrentDesignToNote (id);
    roll.syncFromStore();
    roll.repaint();
}

void VeltrancioAudioProcessorEditor::syncHeaderWidgets()
{
    auto& store = processor.sketchStore;
    // Undo also takes back a dialog previewing over an empty history.
    setAndRepaint (undoButton, undoButton.enabled, pianoRoll->commandTable.isAvailable (vt::roll::CommandId::undo, *pianoRoll));
    setAndRepaint (redoButton, redoButton.enabled, store.canRedo());

    const bool mpe = processor.recordingState.mpeMode.load();
    if (mpe != recordButton.mpeMode)
    {
        recordButton.mpeMode = mpe;
        recordButton.setTooltip (juce::String::fromUTF8 (mpe ? "Arm MPE recording \xe2\x80\x94 pitch, pressure & slide captured"
                                                             : "Arm MIDI recording \xe2\x80\x94 play your keyboard while transport runs"));
        recordButton.repaint();
        resized();
    }
    setAndRepaint (recordButton, recordButton.armed, processor.recordingState.armed.load());

    const bool wheel = processor.midiOutputMode.load() == 1;
    const int range = wheel ? processor.monoBendRange.load() : processor.mpePitchBendRange.load();
    if (wheel != outputModePill.pitchWheelMode || range != outputModePill.bendRange)
    {
        outputModePill.pitchWheelMode = wheel;
        outputModePill.bendRange = range;
        outputModePill.repaint();
        resized();
    }
    if (updateBanner.showIfUpdateAvailable())
        resized();

    const double tempo = processor.hostBpm.load();
    if (tempo > 0.0 && bpmDisplay.linkedToHost && tempo != bpmDisplay.hostBpm)
    {
        const double old = bpmDisplay.hostBpm;
        bpmDisplay.hostBpm = tempo;
        bpmDisplay.repaint();
        if (vt::editor::tempoChangeNeedsLayout (old, tempo))
            resized();
    }

    auto& roll = *pianoRoll;
    const auto follow = static_cast<std::uint8_t> (roll.followMode >= 1 && roll.followMode <= 3 ? roll.followMode : 0);
    setAndRepaint (followButton, followButton.followMode, follow);
    setAndRepaint (revealButton, revealButton.revealOn, roll.revealOn);
    setAndRepaint (playButton, playButton.playing, processor.hostIsPlaying.load() || processor.localPlayActive.load());
    setAndRepaint (soundButton, soundButton.soundOn, ! processor.outputMuted.load());
    setAndRepaint (metronomeButton, metronomeButton.on, processor.metronomeEnabled.load());
}

void VeltrancioAudioProcessorEditor::serveVoiceWarnings (bool playing)
{
    auto& warnings = vt::editor::VoiceWarnings::shared();
    const int voices = processor.outputEngine.getActiveVoices();
    if (warnings.tickPolyphony (voices))
        vt::editor::showPolyphonyHint (*pianoRoll);
    if (warnings.tickStuckNotes (voices, playing, processor.heldTriggerKeyCount.load()))
        vt::editor::showStuckNotesHint (*pianoRoll);
}

void VeltrancioAudioProcessorEditor::serveSketchFullWarning()
{
    const auto refused = processor.sketchStore.getRefusedEditCount();
    if (refused == processor.toldRefusedEdits)
        return;
    processor.toldRefusedEdits = refused;
    vt::editor::showSketchFullHint (*pianoRoll);
}

void VeltrancioAudioProcessorEditor::feedStatusBar (bool playing)
{
    requestStatusMessage (playing);
    statusBar.fadeStep();
}

void VeltrancioAudioProcessorEditor::requestStatusMessage (bool playing)
{
    if (hoverHintText.isNotEmpty())
        statusBar.showMessage ({}, hoverHintText, {});
    else if (const auto silent = activeTab == Tab::PianoRoll ? vt::core::samplerStatusNotice (processor, playing) : juce::String();
             silent.isNotEmpty())
    {
        // A sampler with nothing to play says so before anything else the roll could say.
        statusBar.showMessage ({}, silent, {});
    }
    else if (activeTab == Tab::PianoRoll)
    {
        // The control under the pointer, the chord that plays, what lies under the pointer on
        // the roll, and otherwise the current tool's own hint with its icon.
        auto& roll = *pianoRoll;
        const auto chord = playing && roll.isPlaying.load() ? roll.getPlayheadChordText() : juce::String();
        if (roll.hoverStatusText.isNotEmpty())
            statusBar.showMessage ({}, roll.hoverStatusText, {});
        else if (chord.isNotEmpty())
            statusBar.showMessage (juce::String::charToString ((juce::juce_wchar) 0x266b), chord, {});
        else if (roll.hoverHintText.isNotEmpty())
            statusBar.showMessage ({}, roll.hoverHintText, {});
        else
        {
            juce::String text;
            const juce::Image* icon = nullptr;
            roll.getToolHintText (text, icon);
            statusBar.showMessage ({}, text, icon != nullptr ? *icon : juce::Image());
        }
    }
    else
        statusBar.clearRequest();
}

void VeltrancioAudioProcessorEditor::showStatusMessageNow()
{
    // What the pointer is over changes only with what it says: a move that changes neither
    // text leaves the strip to the tick (the chord that plays, a tool changed by a key).
    const std::array<juce::String, 3> said { hoverHintText, pianoRoll->hoverStatusText, pianoRoll->hoverHintText };
    if (said == statusHoverSaid)
        return;
    statusHoverSaid = said;
    requestStatusMessage (processor.hostIsPlaying.load() || processor.localPlayActive.load());
}

void VeltrancioAudioProcessorEditor::placeStatusBar()
{
    auto& roll = *pianoRoll;
    const auto r = roll.getBounds();
    juce::Rectangle<int> strip;
    if (roll.exprPanelExpanded)
    {
        // Over the grid's bottom, just above the open drawer, and short of the side bar's
        // buttons and the corner buttons beside it.
        const int h = static_cast<int> (22.0f * GlobalSettings::getInstance().getUiScaleFactor());
        const int x = roll.keyboardWidth + 30, y = roll.getHeight() - (roll.exprPanelCollapsedHeight + roll.exprPanelHeight + 18) - h - 2;
        int right = x + std::max (100, std::min (700, r.getWidth() - roll.keyboardWidth - 40));
        const auto side = roll.currentSideBarLayout();
        std::vector<juce::Rectangle<float>> buttons (side.quick.begin(), side.quick.end());
        buttons.insert (buttons.end(), { side.flip1, side.flip2, side.toggle, side.link, side.help });
        for (const auto& b : buttons)
            if (! b.isEmpty() && b.getY() < static_cast<float> (y + h) && b.getBottom() > static_cast<float> (y))
                right = std::min (right, static_cast<int> (b.getX()) - 8);
        strip = juce::Rectangle<int> (x, y, std::max (0, right - x), h) + r.getPosition();
    }
    else
    {
        // The collapsed drawer's row, between the "Expression" title and the playback panel, as
        // the roll lays that row out (empty when a narrow roll leaves the hint out).
        strip = roll.currentBottomBarLayout().hint + r.getPosition();
    }
    statusBar.setBounds (strip);
    // Over the grid it stands with the notes, under the panels drawn over them; in the bottom
    // bar with the chips, over the panels the bar covers. Either way it stands under the cards
    // (and the roll's dialogs) drawn after that: it gives way where their bodies lie and shows
    // through the veils of those that dim the roll.
    const auto place = roll.exprPanelExpanded ? RollLayer::notes : RollLayer::snapStatus;
    std::vector<juce::Rectangle<int>> covers;
    for (const auto& body : roll.bodiesOver (place))
        if (const auto over = (body + r.getPosition()).getIntersection (strip); ! over.isEmpty())
            covers.push_back (over - strip.getPosition());
    statusBar.setCovers (std::move (covers));
    statusBar.setVeils (roll.veilsOver (place));
    statusBar.setVisible (activeTab == Tab::PianoRoll && ! quickStartVisible && ! roll.isBlockingPanelOpen() && ! strip.isEmpty());
}

void VeltrancioAudioProcessorEditor::applyRestoredState()
{
    if (! processor.stateRestored.exchange (false))
        return;
    auto& roll = *pianoRoll;
    // A dialog that previewed over the old sketch goes, writing nothing over the loaded one.
    vt::transforms::dropPreviews (roll);
    roll.restoreViewState (processor.rollView, processor.rollDisplay);
    roll.customNoteSettings = processor.customNoteSettings;
    vt::transforms::readGeneratorMemory (roll, processor);
    roll.savedDesigns = processor.savedDesigns;
    roll.savedExprGradients = processor.savedExprGrads;
    copyTransportIntoRoll();
    roll.syncFromStore();
    roll.updateKeyboardWidth();
    roll.repaint();
    // A loaded state may change the sound source, the sampler's sample and the slots' bindings;
    // the view switch names the source that plays now, and its width follows the name.
    builtInSamplerPanel.forgetLoadMessage();
    if (activeTab == Tab::Synth)
        showSynthTabContents();
    else
        showInstrumentPanels (false);
    refreshSynthTabLabel();
    resized();
}

void VeltrancioAudioProcessorEditor::followSoundSource()
{
    // On the synth view, the built-in source's panel that shows is the one that plays now.
    const bool panelShown = builtInSynthPanel.isVisible() || builtInSamplerPanel.isVisible();
    if (activeTab == Tab::Synth && panelShown && ! processor.pluginHost.hasPlugin()
        && builtInSamplerPanel.isVisible() != processor.useSamplerMode.load())
        showInstrumentPanels (true);
    if (currentSynthTabLabel() == synthTabButton.label)
        return;
    refreshSynthTabLabel();
    resized(); // the switch is as wide as its new name asks
}

void VeltrancioAudioProcessorEditor::mirrorIntoProcessor()
{
    auto& roll = *pianoRoll;
    bool changed = processor.loopStartBar.exchange (roll.loopStartBar) != roll.loopStartBar;
    changed = processor.loopCount.exchange (roll.loopCount) != roll.loopCount || changed;
    processor.loopLengthBeats.exchange (roll.getPlaybackEndBeat());
    changed = processor.playbackMode.exchange (roll.playbackMode) != roll.playbackMode || changed;
    changed = vt::transforms::writeGeneratorMemory (roll, processor) || changed;
    if (changed)
        processor.keptSettingChanged();
    roll.handKeptSettingsToProcessor();
    // The roll's record options say which expressions the recorder turns into curves.
    auto& rec = processor.recordingState;
    rec.recordPitch.store (roll.recordPitch);
    rec.recordPressure.store (roll.recordPressure);
    rec.recordSlide.store (roll.recordSlide);
    rec.recordPan.store (roll.recordPan);
}

void VeltrancioAudioProcessorEditor::movePlayhead (bool playing, bool, double position)
{
    auto& roll = *pianoRoll;
    const bool hostDrives = roll.playbackMode != 1 && processor.hostIsPlaying.load();
    position = vt::editor::mapPlayheadPosition (position, hostDrives, roll.loopStartBar, roll.loopCount, roll.getPlaybackEndBeat());
    const bool wasPlaying = playheadSmoother.wasPlaying;
    position = playheadSmoother.update (position, playing);
    if (wasPlaying && ! playing && roll.followMode != 0)
        roll.repaint();
    roll.playheadBeat.exchange (position);
    roll.isPlaying.exchange (playing);

    if (activeTab != Tab::PianoRoll)
        return;
    // The keys of the notes under the playhead light and go dark as it passes them.
    roll.serveSoundingKeys();
    roll.servePanelShares();
    if (! playing)
    {
        if (lastPlayheadX >= 0)
        {
            lastPlayheadX = -1;
            rollAfterPlayheadPending = false;
            roll.repaint();
        }
        return;
    }
    // A view moved since the last playhead leaves that playhead elsewhere: the whole roll goes.
    const std::array<double, 3> viewKey { roll.scrollX, roll.scrollY, roll.zoomX };
    const bool viewMoved = viewKey != lastViewKey;
    lastViewKey = viewKey;
    if (roll.followMode != 0 || roll.revealOn || processor.recordingState.armed.load() || (viewMoved && lastPlayheadX >= 0))
    {
        roll.repaint();
        lastPlayheadX = -1;
        rollAfterPlayheadPending = false;
        return;
    }
    const double visibleBeats = roll.timelineBeats / std::max (0.001f, roll.zoomX);
    const int x = static_cast<int> (roll.keyboardWidth + (position - roll.scrollX) * ((roll.getWidth() - roll.keyboardWidth) / visibleBeats));
    const int margin = 8 + static_cast<int> (4.0f * roll.playheadThickness);
    if (lastPlayheadX < 0)
    {
        // The first frame of playback draws the playhead's strip alone, so it shows at once; the
        // rest of the roll (the notes as they look while playing) follows on the next tick.
        roll.repaint (x - margin, 0, 2 * margin, roll.getHeight());
        rollAfterPlayheadPending = true;
    }
    else if (rollAfterPlayheadPending)
    {
        roll.repaint();
        rollAfterPlayheadPending = false;
    }
    else if (x != lastPlayheadX)
    {
        const int lo = std::min (x, lastPlayheadX) - margin, hi = std::max (x, lastPlayheadX) + margin;
        roll.repaint (lo, 0, hi - lo, roll.getHeight());
    }
    lastPlayheadX = x;
}
