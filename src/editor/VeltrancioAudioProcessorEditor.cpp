#include "editor/VeltrancioAudioProcessorEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "editor/EditorLayout.h"
#include "services/GlobalSettings.h"
#include "editor/ModeOnboardingDialog.h"
#include "editor/MpeGuideDialog.h"
#include "editor/QuickStartPanel.h"
#include "editor/RoutingDialog.h"
#include "files/AudioRenderCommands.h"
#include "files/SketchFileCommands.h"
#include "pianoroll/PianoRollEditor.h"
#include "platform/GamepadManager.h"

/** Puts a widget's hint into the status bar while the pointer is over it. */
struct VeltrancioAudioProcessorEditor::HoverHint : public juce::MouseListener
{
    HoverHint (VeltrancioAudioProcessorEditor& e, juce::String h) : editor (e), hint (std::move (h)) {}
    void mouseEnter (const juce::MouseEvent&) override { editor.hoverHintText = hint; }
    void mouseExit (const juce::MouseEvent&) override { editor.hoverHintText.clear(); }
    VeltrancioAudioProcessorEditor& editor;
    juce::String hint;
};

/** Hears the pointer over anything in the window, after the part under it has handled the
    move (and said what lies there), and puts that into the status bar at once. */
struct VeltrancioAudioProcessorEditor::StatusHover : public juce::MouseListener
{
    explicit StatusHover (VeltrancioAudioProcessorEditor& e) : editor (e) {}
    void mouseEnter (const juce::MouseEvent&) override { editor.showStatusMessageNow(); }
    void mouseMove (const juce::MouseEvent&) override { editor.showStatusMessageNow(); }
    void mouseDrag (const juce::MouseEvent&) override { editor.showStatusMessageNow(); }
    void mouseExit (const juce::MouseEvent&) override { editor.showStatusMessageNow(); }
    VeltrancioAudioProcessorEditor& editor;
};

VeltrancioAudioProcessorEditor::VeltrancioAudioProcessorEditor (VeltrancioAudioProcessor& p)
    : juce::AudioProcessorEditor (p), routingEffects (vt::editor::processorRoutingEffects (p)), processor (p),
      environment (makeJuceEditorEnvironment())
{
    const float s = GlobalSettings::getInstance().getUiScaleFactor();
    const auto size = vt::editor::initialWindowSize (p.editorW, p.editorH, s);
    // A fresh instance starts from the user's default bend range; a project keeps its own.
    if (! p.bendRangeSettled)
    {
        p.mpePitchBendRange.exchange (GlobalSettings::getInstance().pitchBendRange.load());
        p.bendRangeSettled = true;
    }
    outputModePill.pitchWheelMode = p.midiOutputMode.load() == 1;
    outputModePill.bendRange = outputModePill.pitchWheelMode ? p.monoBendRange.load() : p.mpePitchBendRange.load();

    // The piano roll starts from the view the processor kept, including the pitch division and
    // the tuning snap, so reopening the window loses nothing of them.
    pianoRoll = std::make_unique<PianoRollEditor> (p.sketchStore);
    pianoRoll->attachProcessor (p);
    // The help card greets the user unless its Startup box was cleared.
    pianoRoll->helpOverlayOpen = GlobalSettings::getInstance().getShowQuickStartOnOpen();
    pianoRoll->restoreViewState (p.rollView, p.rollDisplay);
    pianoRoll->customNoteSettings = p.customNoteSettings;
    vt::transforms::readGeneratorMemory (*pianoRoll, p);
    copyTransportIntoRoll();
    pianoRoll->syncFromStore();
    pianoRoll->updateKeyboardWidth();

    addChildComponent (updateBanner);
    wireHeader();
    wireRollCallbacks();
    addAndMakeVisible (*pianoRoll);
    addChildComponent (builtInSynthPanel);
    addChildComponent (hostedPluginEditor);
    wireInstrumentPanels();
    wireSynthViewCallbacks();
    // Over the roll and the synth view; the window's dialogs, added as they open, stand over it.
    addAndMakeVisible (statusBar);
    refreshSynthTabLabel();

    setResizable (true, true);
    const auto min = vt::editor::minimumWindowSize (s);
    setResizeLimits (min.x, min.y, vt::editor::maxWindowWidth, vt::editor::maxWindowHeight);
    setSize (size.x, size.y);
    opening = false;
    setWantsKeyboardFocus (true);
    juce::Desktop::getInstance().addFocusChangeListener (this);

    vt::web::startUpdateCheck();
    startTimer (heartbeatMs);
    // Playback that starts or stops, and a note the synthesiser starts from silence, show at
    // once, not on a slow tick, nor after the rest of the pump's paint interval (a press just
    // painted its pressed look).
    processor.playStateWake.setHandler ([this]
    {
        heartbeat();
        builtInSynthPanel.followVoices();
        vt::platform::RepaintPump::paintNow();
    });
    // What the processor collects of a recording shows at once, in the current design.
    processor.onRecordingCollected = [this] (const std::vector<int>& noteIds, int) { showCollectedRecording (noteIds); };
    // A settings file refused at start is reported once, by the first window that opens.
    if (const auto notice = GlobalSettings::getInstance().takeSetAsideNotice(); notice.isNotEmpty())
        environment->showAlert (FileCommandUi::AlertIcon::warning, "Settings", notice);

    // A game controller drives the roll only in the standalone application.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone && GamepadManager::getInstance().start())
        GamepadManager::getInstance().setCallback ([roll = juce::Component::SafePointer<PianoRollEditor> (pianoRoll.get())] (
                                                       const GamepadState& state, const ButtonEdges& edges) {
            if (roll != nullptr)
                roll->handleGamepad (state, edges);
        });
    if (GlobalSettings::getInstance().showModeOnboarding)
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<VeltrancioAudioProcessorEditor> (this)] {
            if (safe != nullptr)
                safe->showModeOnboarding();
        });
    tooltipWindow->watch (*this);
}

VeltrancioAudioProcessorEditor::~VeltrancioAudioProcessorEditor()
{
    // A knob held while the window closes is let go of while the processor is still reached:
    // the host hears the gesture end, and its automation of that slot counts again.
    builtInSynthPanel.release();
    tooltipWindow->unwatch (*this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    if (keyFrame != nullptr)
        keyFrame->removeKeyListener (&frameKeys);
    pianoRoll->dialogTakingKeys = nullptr;
    stopTimer();
    processor.playStateWake.setHandler ({});
    processor.onRecordingCollected = nullptr;
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        GamepadManager::getInstance().setCallback ({});
        GamepadManager::getInstance().stop();
    }
    // A running offline render is cancelled and its worker joined first: only then may the
    // audio thread have the instrument back.
    audioRenderCommands.reset();
    // An offline render that outlives its window leaves the output switched back on.
    if (renderInProgress)
    {
        processor.outputEnabled.exchange (true);
        processor.offlineRenderActive.exchange (false);
        renderInProgress = false;
    }
    // The next state save keeps the view as the user left it, unless the host restored a
    // state this window has not taken yet: the processor holds that state, and it wins over
    // the older values of a window closing before its next tick.
    if (! processor.stateRestored.load())
    {
        mirrorIntoProcessor();
        processor.customNoteSettings = pianoRoll->customNoteSettings;
    }
    removeMouseListener (statusHover.get());
    for (auto* c : getChildren())
        for (auto& l : hoverHintListeners)
            c->removeMouseListener (l.get());
    removeAllChildren();
}

void VeltrancioAudioProcessorEditor::copyTransportIntoRoll()
{
    auto& roll = *pianoRoll;
    roll.loopStartBar = processor.loopStartBar.load();
    roll.loopCount = processor.loopCount.load();
    roll.loopEndBeat = processor.loopEndBeat;
    roll.loopEndManual = processor.loopEndManual;
    roll.playbackMode = processor.playbackMode.load();
}

void VeltrancioAudioProcessorEditor::wireHeader()
{
    undoButton.isRedo = false;
    redoButton.isRedo = true;
    undoButton.setTooltip ("Undo (" + pianoRoll->commandTable.keyText (vt::roll::CommandId::undo) + ")");
    redoButton.setTooltip ("Redo (" + pianoRoll->commandTable.keyText (vt::roll::CommandId::redo) + ")");
    recordButton.setTooltip (juce::String::fromUTF8 ("Arm MIDI recording \xe2\x80\x94 right-click for record options"));
    soundButton.soundOn = ! processor.outputMuted.load();
    metronomeButton.on = processor.metronomeEnabled.load();

    synthTabButton.onClick = [this] { toggleView(); };
    synthTabButton.onRightClick = [this] { unloadSynthFromTab(); };
    fileButton.onClick = [this] { showFileMenu(); };
    const auto undoRedo = [this] (bool redo) {
        pianoRoll->commandTable.run (redo ? vt::roll::CommandId::redo : vt::roll::CommandId::undo, *pianoRoll);
    };
    undoButton.onClick = [undoRedo] { undoRedo (false); };
    redoButton.onClick = [undoRedo] { undoRedo (true); };
    settingsButton.onClick = [this] { showSettingsMenu(); };
    followButton.onClick = [this] {
        auto& roll = *pianoRoll;
        if (roll.followMode != 0)
        {
            roll.followMode = 0;
            roll.followNoteId = -1;
        }
        else
            roll.followMode = 1;
        followButton.followMode = static_cast<std::uint8_t> (roll.followMode);
        followButton.repaint();
        roll.repaint();
    };
    revealButton.onClick = [this] {
        pianoRoll->revealOn = ! pianoRoll->revealOn;
        revealButton.revealOn = pianoRoll->revealOn;
        revealButton.repaint();
        pianoRoll->repaint();
    };
    recordButton.onClick = [this] {
        toggleRecordArm();
        if (pianoRoll->isShowing())
            pianoRoll->grabKeyboardFocus();
    };
    recordButton.onRightClick = [this] { showRecordOptionsMenu(); };
    playButton.onClick = [this] { pianoRoll->togglePreviewPlayback(); };
    soundButton.onClick = [this] {
        const bool muted = ! processor.outputMuted.load();
        processor.outputMuted.exchange (muted);
        soundButton.soundOn = ! muted;
        soundButton.repaint();
    };
    bpmDisplay.onTempoChange = [this] (double bpm) {
        processor.hostBpm.exchange (bpm);
        resized();
    };
    // The tempo prompt is built and answered like every other prompt of the window.
    bpmDisplay.promptPresenter = [this] (const juce::String& initial, std::function<void (std::optional<juce::String>)> done) {
        environment->promptForText ({ "Set BPM", "Enter tempo (20 - 999):\nSupports fractional values (e.g. 125.8026)", "bpm",
                                      "BPM:", initial, false },
                                    &bpmDisplay, [done = std::move (done)] (int result, const juce::String& text) {
                                        done (result == 1 ? std::optional<juce::String> (text) : std::nullopt);
                                    });
    };
    outputModePill.onClick = [this] { showRoutingDialog(); };
    metronomeButton.onClick = [this] {
        const bool on = ! processor.metronomeEnabled.load();
        processor.metronomeEnabled.exchange (on);
        metronomeButton.on = on;
        metronomeButton.repaint();
    };

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &synthTabButton, &fileButton, &undoButton, &redoButton, &settingsButton, &followButton, &revealButton,
             &recordButton, &playButton, &soundButton, &bpmDisplay, &outputModePill, &metronomeButton })
        addAndMakeVisible (c);
    attachHoverHints();
}

void VeltrancioAudioProcessorEditor::attachHoverHints()
{
    using C = vt::roll::CommandId;
    const auto& commands = pianoRoll->commandTable;
    const std::pair<juce::Component*, juce::String> hints[] = {
        { &recordButton, "Record - enables midi in recording" },
        { &followButton, "Follow mode - click to cycle: Off > Playhead > Camera" },
        { &revealButton, "Reveal mode - highlights active notes during playback" },
        { &fileButton, "File menu - load, save, import, undo/redo" },
        { &undoButton, "Undo last action (" + commands.keyText (C::undo) + ")" },
        { &redoButton, "Redo last undone action (" + commands.keyText (C::redo) + ")" },
        { &synthTabButton, "Switch between Piano Roll and Synth view - right-click to unload" },
        { &playButton, "Play/Pause - toggle local playback from the playhead marker" },
        { &soundButton, "Mute/unmute audio output" },
        { &metronomeButton, "Metronome - toggle click track during playback" },
    };
    for (const auto& [widget, text] : hints)
    {
        hoverHintListeners.push_back (std::make_unique<HoverHint> (*this, text));
        widget->addMouseListener (hoverHintListeners.back().get(), false);
    }
    statusHover = std::make_unique<StatusHover> (*this);
    addMouseListener (statusHover.get(), true);
}

void VeltrancioAudioProcessorEditor::toggleRecordArm()
{
    auto& rec = processor.recordingState;
    const bool armed = ! rec.armed.load();
    rec.armed.exchange (armed);
    if (! armed)
    {
        rec.freeRunActive.exchange (false);
        rec.freeRunBeat.exchange (0.0);
    }
    recordButton.armed = armed;
    recordButton.repaint();
}

void VeltrancioAudioProcessorEditor::resized()
{
    const int W = getWidth(), H = getHeight();
    const float s = GlobalSettings::getInstance().getUiScaleFactor();
    // The saved size is the last size of the piano-roll view.
    const auto min = vt::editor::minimumWindowSize (1.0f);
    if (activeTab == Tab::PianoRoll && W >= min.x && H >= min.y && (processor.editorW != W || processor.editorH != H))
    {
        processor.editorW = W;
        processor.editorH = H;
        if (! opening)
            processor.keptSettingChanged();
    }

    vt::editor::HeaderInput in;
    in.width = W;
    in.height = H;
    in.scale = s;
    in.recordMpeMode = recordButton.mpeMode;
    in.shownTempo = bpmDisplay.shownBpm();
    in.pillTextWidth = outputModePill.textWidth();
    measureHeaderTexts (in);
    headerLayout = vt::editor::layoutHeader (in);
    const auto& header = headerLayout;
    const std::pair<juce::Component*, juce::Rectangle<int>> widgets[] = {
        { &settingsButton, header.settings }, { &synthTabButton, header.synthTab }, { &fileButton, header.file },
        { &undoButton, header.undo },         { &redoButton, header.redo },         { &outputModePill, header.pill },
        { &soundButton, header.sound },       { &playButton, header.play },         { &recordButton, header.record },
        { &metronomeButton, header.metronome }, { &bpmDisplay, header.tempo },      { &followButton, header.follow },
        { &revealButton, header.reveal },
    };
    for (const auto& [widget, bounds] : widgets)
        widget->setBounds (bounds);
    for (TransportButton* b : std::initializer_list<TransportButton*> { &recordButton, &playButton, &soundButton, &metronomeButton })
        b->inTransportGroup = true;
    followButton.setVisible (header.followRevealShown);
    revealButton.setVisible (header.followRevealShown);
    undoButton.setVisible (! header.undo.isEmpty());
    redoButton.setVisible (! header.redo.isEmpty());

    const auto body = vt::editor::layoutBody (W, H, s, updateBanner.isVisible());
    if (updateBanner.isVisible())
        updateBanner.setBounds (body.banner);
    pianoRoll->setBounds (body.roll);
    statusBar.setBounds (body.statusBar);
    builtInSynthPanel.setBounds (body.synthView);
    builtInSamplerPanel.setBounds (body.synthView);
    hostedPluginEditor.setBounds (body.synthView);
    mappingStrip.setBounds (body.mappingStrip);
    if (quickStartOverlay != nullptr)
        quickStartOverlay->setBounds (getLocalBounds());
    placeDialogs();
}

juce::String VeltrancioAudioProcessorEditor::currentSynthTabLabel() const
{
    const auto& host = processor.pluginHost;
    return synthTabLabel (activeTab == Tab::Synth, host.hasPlugin() ? host.getPluginName() : juce::String(),
                          processor.useSamplerMode.load(), processor.useBuiltInSynth.load());
}

void VeltrancioAudioProcessorEditor::refreshSynthTabLabel() { synthTabButton.setLabel (currentSynthTabLabel()); }

void VeltrancioAudioProcessorEditor::setActiveTab (Tab t)
{
    activeTab = t;
    const bool synthLoaded = processor.pluginHost.hasPlugin() || processor.useBuiltInSynth.load() || processor.useSamplerMode.load();
    auto& settings = GlobalSettings::getInstance();
    if (t == Tab::Synth && ! synthLoaded && ! quickStartAutoShown && settings.showSynthQuickStart)
    {
        quickStartAutoShown = true;
        openQuickStartPanel();
    }
    if (t == Tab::PianoRoll)
    {
        pianoRoll->setVisible (true);
        showInstrumentPanels (false);
        hostedPluginEditor.setVisible (false);
    }
    else
    {
        pianoRoll->setVisible (false);
        showSynthTabContents();
    }
    refreshSynthTabLabel();
    resized();
    repaint();
}

void VeltrancioAudioProcessorEditor::openQuickStartPanel()
{
    quickStartVisible = true;
    quickStartDontShowAgain = false;
    quickStartFade = 0.3f;
    if (quickStartOverlay == nullptr)
    {
        juce::Component::SafePointer<VeltrancioAudioProcessorEditor> safe (this);
        quickStartOverlay = std::make_unique<ModalOverlay> ([safe] (float x, float y) {
            if (safe != nullptr)
                safe->handleQuickStartClick (x, y);
        });
    }
    addAndMakeVisible (*quickStartOverlay);
    quickStartOverlay->setBounds (getLocalBounds());
    quickStartOverlay->toFront (false);
    repaint();
}

void VeltrancioAudioProcessorEditor::handleQuickStartClick (float x, float y)
{
    using vt::editor::QuickStartHit;
    switch (vt::editor::hitTestQuickStart (x, y, getWidth(), getHeight(), GlobalSettings::getInstance().getUiScaleFactor()))
    {
        case QuickStartHit::dontShowBox:
            quickStartDontShowAgain = ! quickStartDontShowAgain;
            repaint();
            return;
        case QuickStartHit::panel: return;
        case QuickStartHit::gotIt:
        case QuickStartHit::outside: closeQuickStartPanel(); return;
    }
}

void VeltrancioAudioProcessorEditor::closeQuickStartPanel()
{
    quickStartVisible = false;
    hostedPluginEditor.showHostedEditor(); // an instrument that loaded under the panel
    if (quickStartOverlay != nullptr)
    {
        removeChildComponent (quickStartOverlay.get());
        // The overlay may be the component whose click brought us here: free it afterwards.
        juce::MessageManager::callAsync ([o = std::shared_ptr<ModalOverlay> (std::move (quickStartOverlay))] {});
    }
    if (quickStartDontShowAgain)
    {
        auto& settings = GlobalSettings::getInstance();
        settings.showSynthQuickStart = false;
        settings.save();
    }
    repaint();
}

void VeltrancioAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    if (quickStartVisible)
        handleQuickStartClick (static_cast<float> (e.x), static_cast<float> (e.y));
}

namespace
{
/** True when the keyboard is with a part that keeps its own keys: a text field anywhere, a part
    inside the window (an open dialog, a prompt) or another window. The window itself, its frame,
    a plain control of the frame (the standalone application's options button, which the keyboard
    goes back to when the audio settings it opened close) and nobody keep none. */
bool keyboardKeptElsewhere (const juce::Component& window, juce::Component* focused)
{
    if (focused == nullptr || focused == &window || focused->isParentOf (&window))
        return false;
    const auto* frame = window.getTopLevelComponent();
    const bool frameControl = frame != &window && frame->isParentOf (focused) && ! window.isParentOf (focused)
                              && dynamic_cast<juce::TextInputTarget*> (focused) == nullptr;
    return ! frameControl;
}

/** The roll when the window's keys belong to it: it shows, and no other part keeps them. */
PianoRollEditor* rollTakingKeys (juce::Component& window, PianoRollEditor& roll)
{
    if (! roll.isShowing() || keyboardKeptElsewhere (window, juce::Component::getCurrentlyFocusedComponent()))
        return nullptr;
    return &roll;
}
} // namespace

juce::Component* VeltrancioAudioProcessorEditor::dialogTakingKeys() const
{
    for (juce::Component* dialog : { static_cast<juce::Component*> (mpeGuideDialog.get()), static_cast<juce::Component*> (routingDialog.get()) })
        if (dialog != nullptr && dialog->isShowing())
            return dialog;
    return nullptr;
}

void VeltrancioAudioProcessorEditor::focusGained (FocusChangeType)
{
    // The window hands the keyboard back to the part that last had it, which may be this
    // component although a dialog took it since: the open dialog keeps it.
    if (auto* dialog = dialogTakingKeys())
        dialog->grabKeyboardFocus();
}

void VeltrancioAudioProcessorEditor::globalFocusChanged (juce::Component* focused)
{
    // The keyboard landed on this window, its frame, a control of the frame or nowhere (a header
    // button was clicked, a menu, dialog or prompt closed): it belongs to the open dialog, else to
    // the roll while the roll shows. A text field or a dialog of the window keeps it.
    if (keyboardKeptElsewhere (*this, focused))
        return;
    const auto* peer = getPeer();
    if (peer == nullptr || ! peer->isFocused() || isCurrentlyBlockedByAnotherModalComponent())
        return;
    if (auto* dialog = dialogTakingKeys())
        dialog->grabKeyboardFocus();
    else if (pianoRoll->isShowing())
        pianoRoll->grabKeyboardFocus();
}

void VeltrancioAudioProcessorEditor::parentHierarchyChanged()
{
    auto* frame = getTopLevelComponent();
    if (frame == this)
        frame = nullptr;
    if (frame == keyFrame.getComponent())
        return;
    if (keyFrame != nullptr)
        keyFrame->removeKeyListener (&frameKeys);
    keyFrame = frame;
    if (frame != nullptr)
        frame->addKeyListener (&frameKeys);
}

bool VeltrancioAudioProcessorEditor::FrameKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Keys this window passed up already are not its own again.
    return ! editor.hasKeyboardFocus (true) && editor.isShowing() && editor.keyPressed (key);
}

bool VeltrancioAudioProcessorEditor::FrameKeys::keyStateChanged (bool isKeyDown, juce::Component*)
{
    return ! editor.hasKeyboardFocus (true) && editor.isShowing() && editor.keyStateChanged (isKeyDown);
}

bool VeltrancioAudioProcessorEditor::keyStateChanged (bool isKeyDown)
{
    if (! isKeyDown)
        pianoRoll->forgetLiftedSpace(); // a Space this window took may be released here
    auto* roll = rollTakingKeys (*this, *pianoRoll);
    return roll != nullptr && roll->keyStateChanged (isKeyDown);
}

bool VeltrancioAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (auto* dialog = dialogTakingKeys(); dialog != nullptr && ! dialog->hasKeyboardFocus (true))
    {
        // The keyboard went back to the window after the dialog took it: the key is the dialog's.
        dialog->grabKeyboardFocus();
        return dialog->keyPressed (key);
    }
    if (key.getKeyCode() != juce::KeyPress::spaceKey)
    {
        auto* roll = rollTakingKeys (*this, *pianoRoll);
        if (roll == nullptr)
            return false;
        // The roll keeps the keyboard from here on, so the key's release reaches it too.
        roll->grabKeyboardFocus();
        return roll->keyPressed (key);
    }
    // Space plays, stops or asks the host exactly as it does in the roll, on every view,
    // once per press however long the key is held.
    return pianoRoll->isHeldSpaceRepeat() || pianoRoll->handleSpaceKey();
}
