#pragma once
#include "editor/EditorEnvironment.h"
#include "editor/EditorLayout.h"
#include "editor/EditorMenus.h"
#include "instrument_panels/BuiltInSamplerPanel.h"
#include "instrument_panels/BuiltInSynthPanel.h"
#include "instrument_panels/ParamMappingStrip.h"
#include "editor/HeaderButtons.h"
#include "editor/HostedPluginEditor.h"
#include "editor/OutputModePill.h"
#include "editor/PlayheadTracking.h"
#include "editor/RoutingSettings.h"
#include "editor/StatusBar.h"
#include "editor/TempoDisplay.h"
#include "editor/TooltipWindow.h"
#include "editor/UpdateBanner.h"
#include "platform/RepaintPump.h"
#include "platform/StrandedInputWake.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class AudioRenderCommands;
struct RenderSettings;
class ModalOverlay;
class MpeGuideDialog;
class ModeOnboardingDialog;
class RoutingDialog;
class SketchFileCommands;
class PianoRollEditor;
class VeltrancioAudioProcessor;

/** The plug-in's main window: a header row of small widgets over a body that shows the piano
    roll or the synth view. It copies the saved view into the roll when it opens, keeps roll,
    widgets and processor in step on its timer, and writes the view back when it closes. */
class VeltrancioAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       private juce::Timer,
                                       private juce::FocusChangeListener
{
public:
    enum class Tab
    {
        PianoRoll = 0,
        Synth = 1
    };
    using OutputModePill = ::OutputModePill;
    using StatusBar = ::StatusBar;

    explicit VeltrancioAudioProcessorEditor (VeltrancioAudioProcessor&);
    ~VeltrancioAudioProcessorEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    /** Space is the window's; every other key reaches the roll while it shows, whichever of the
        window's parts had the keyboard (a header button, a closed dialog, nothing at all). */
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusGained (FocusChangeType) override;
    void parentHierarchyChanged() override;
    void resized() override;

    PianoRollEditor* getPianoRoll() const noexcept { return pianoRoll.get(); }
    Tab getActiveTab() const noexcept { return activeTab; }
    void setActiveTab (Tab);
    void toggleView() { setActiveTab (activeTab == Tab::PianoRoll ? Tab::Synth : Tab::PianoRoll); }
    void openQuickStartPanel();
    void handleQuickStartClick (float x, float y);
    /** One tick of the window's heartbeat (tests call it directly). */
    void tick() { heartbeat(); }
    /** How often the heartbeat's timer has fired (ticks run for other reasons not counted). */
    int heartbeatTimerFirings() const noexcept { return timerFirings; }
    /** The heartbeat's clock in milliseconds, by which it tells how long the window has rested:
        the framework's monotonic one unless a test holds its own. */
    std::function<double()> heartbeatClock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    /** The interval of the heartbeat's timer: its tick rate, or the slow one it keeps while
        nothing plays and nothing in the window changed for a while; 0 when stopped. */
    int heartbeatTimerMs() const noexcept { return isTimerRunning() ? getTimerInterval() : 0; }

    // The synth menu, the synth tab's commands and the end of a hosted load (EditorSynthMenu.cpp).
    /** The Synth tab button's right click: "Unload Synth" for a loaded instrument. */
    void unloadSynthFromTab();
    void unloadSynth();
    /** Quick-scans (on the database's worker), then shows the synth menu. */
    void showSynthMenu();
    void onSynthMenuResult (int id);
    void browseForPluginFile();
    void loadPluginFromBrowser (const juce::File&);
    /** The end of every load started here: the editor in the view, the window around it, the
        strip's guide; an alert when it failed. */
    void onHostedPluginLoaded (bool ok, const juce::String& error);
    void showScanPathsMenu();
    void onScanPathsMenuResult (int id);
    void confirmSwitchSynth();
    void onSwitchSynthConfirmed();
    void showParameterLearnHelp();
    /** The synth panel's "Sampler" request and the sampler panel's "Synth" request. */
    void useBuiltInSampler();
    /** The browser's built-in synth: unloads a hosted plug-in, switches the built-in synth on
        (sampler mode off), maps its settings to the host slots and shows its panel. */
    void useBuiltInSynth();
    void switchToSynthFromSampler();
    /** The view switch names the view or the source that plays now (synthTabLabel). */
    void refreshSynthTabLabel();
    /** What the view switch names now: the view, or the source that plays. */
    juce::String currentSynthTabLabel() const;

    // Menus of the header (EditorFileMenu.cpp, EditorRecordMenus.cpp). A result is handled
    // only while the window exists.
    void showFileMenu();
    void handleFileMenuResult (int id);
    void confirmAudioScan (const juce::File& chosen);
    void onAudioScanConfirmed (int result, const juce::String& path, double bpm);
    /** The image (an animated GIF's frames) as the roll's overlay. True when it was placed, or
        refused as too large with an alert; false when it cannot be decoded. */
    bool importOverlayImage (const juce::File& chosen);
    void onNewWorkspaceConfirmed (int result);
    void showSettingsMenu();
    void handleSettingsMenuResult (int id);
    void showRecordOptionsMenu();
    /** `lanes` is the lane list the menu showed; a lane removed since is skipped. */
    void handleRecordOptionsResult (int id, const std::vector<CCLane>& lanes);

    // Dialogs (EditorDialogs.cpp).
    void showRoutingDialog();
    void applyRoutingDialog();
    void closeRoutingDialog();
    RoutingDialog* getRoutingDialog() const noexcept { return routingDialog.get(); }
    void showModeOnboarding();
    void onOutputModeChosen (int mode);
    void removeModeOnboarding();
    ModeOnboardingDialog* getModeOnboarding() const noexcept { return modeOnboarding.get(); }
    /** A synth's set-up guide over the whole window; the hosted plug-in's window hides meanwhile. */
    void showMpeGuide (const juce::String& synthName, const juce::String& guideText);
    void closeMpeGuide();
    MpeGuideDialog* getMpeGuide() const noexcept { return mpeGuideDialog.get(); }

    // Callbacks of the synth views and their choosers (EditorDialogs.cpp).
    void addScanFolder (const juce::File& chosen);
    void resetEditorSize();

    // What the piano roll asks of the window (EditorRollCallbacks.cpp).
    /** Starts local playback at the beat, or stops it when it runs. */
    void toggleLocalPlayback (double startBeat);
    void showExportMidiChooser();
    void showExportMpeMidiChooser();
    void exportMidiToChosenFile (const juce::File& chosen);
    void exportMpeMidiToChosenFile (const juce::File& chosen);
    void showExportAudioMenu();
    AudioRenderCommands& getAudioRenderCommands();
    /** The "Export Audio" result window of a finished render (a warning when the file is gone). */
    void showAudioRenderResult (const juce::File& rendered, const RenderSettings&);
    /** The result window's "Save As...": the chooser, then a copy of the rendered file. */
    void showSaveAudioAsChooser (const juce::String& renderedPath);

    /** Replaces the menus', choosers' and prompts' presenter (tests answer at once). */
    void setEnvironment (std::unique_ptr<EditorEnvironment>);
    EditorEnvironment& getEnvironment() noexcept { return *environment; }
    SketchFileCommands& getSketchFileCommands();

    /** The output routing's side effects (tests record them). */
    vt::editor::RoutingEffects routingEffects;
    /** Polled once a tick: the MIDI debug log's marker files and flush (when one exists). */
    std::function<void()> pollDebugLog;
    /** Sets the built-in synth panel's MIDI-output flag and repaints the panel; the MIDI
        settings call it on every change and when they close. */
    std::function<void (bool enabled)> setSynthPanelMidiOutput;
    /** Runs the deep plug-in scan after a scan folder was added (the synth browser sets it). */
    std::function<void()> onScanFoldersChanged;

    // The header, as the timer and the layout keep it.
    SynthTabButton synthTabButton;
    FileButton fileButton;
    UndoRedoButton undoButton, redoButton;
    SettingsButton settingsButton;
    FollowButton followButton;
    RevealButton revealButton;
    RecordButton recordButton;
    PlayButton playButton;
    SoundButton soundButton;
    BpmDisplay bpmDisplay;
    MetronomeButton metronomeButton;
    OutputModePill outputModePill;
    /** Where resized() put the header's widgets and where paint() writes its texts. */
    vt::editor::HeaderLayout headerLayout;
    StatusBar statusBar;
    BuiltInSynthPanel builtInSynthPanel;
    BuiltInSamplerPanel builtInSamplerPanel;
    ParamMappingStrip mappingStrip;
    HostedPluginEditor hostedPluginEditor;

    bool quickStartVisible = false;
    bool quickStartDontShowAgain = false;
    bool quickStartAutoShown = false;
    float quickStartFade = 0.0f;
    bool renderInProgress = false;
    juce::String hoverHintText;
    /** The tips of the header's widgets and of everything else in the process's windows that
        has one, shared by every open editor. */
    juce::SharedResourcePointer<vt::editor::TooltipWindow> tooltipWindow;

private:
    /** Keys that land on the frame around this window (the window manager handed it the
        keyboard) are this window's keys. */
    struct FrameKeys : juce::KeyListener
    {
        explicit FrameKeys (VeltrancioAudioProcessorEditor& e) : editor (e) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
        bool keyStateChanged (bool isKeyDown, juce::Component*) override;
        VeltrancioAudioProcessorEditor& editor;
    };
    FrameKeys frameKeys { *this };
    juce::Component::SafePointer<juce::Component> keyFrame;

    void timerCallback() override;
    /** The heartbeat's work, run by its timer and at once when playback starts or stops. */
    void heartbeat();
    /** Whether something the heartbeat counts in its ticks runs now (then it keeps its rate). */
    bool tickedWorkRuns() const;
    int timerFirings = 0;
    void globalFocusChanged (juce::Component* focused) override;
    /** The window's open dialog that keeps the keyboard (MPE guide, MIDI Settings); none: null. */
    juce::Component* dialogTakingKeys() const;
    void wireHeader();
    void wireRollCallbacks();
    void wireSynthViewCallbacks();
    void copyExportTo (const juce::File& chosen, bool mpe);
    void writeExportTo (const juce::File& target, bool mpe);
    /** Asks before `write` replaces an existing target; writes at once otherwise. */
    void confirmReplace (const juce::File& target, std::function<void (VeltrancioAudioProcessorEditor&)> write);
    void attachHoverHints();
    void copyTransportIntoRoll();
    void closeQuickStartPanel();
    /** Lays the open dialogs over the window again, in their rooms (EditorDialogs.cpp). */
    void placeDialogs();
    void toggleRecordArm();
    void paintWidgetShadow (juce::Graphics&, const juce::Component&) const;
    void paintLogo (juce::Graphics&, juce::Rectangle<float> area, float scale);
    void paintVersionAndStatus (juce::Graphics&);
    /** The header's own texts measured in the fonts paint() writes them in. */
    static void measureHeaderTexts (vt::editor::HeaderInput&);
    void wireInstrumentPanels();
    void showInstrumentPanels (bool shown);
    void showSynthTabContents();
    void startHostedLoad (const juce::File&, bool fromMenu);
    void finishHostedLoad (bool ok, const juce::String& error, bool logEntry);
    void sizeWindowAroundPluginEditor (int w, int h);
    void keepHostedEditorUnderQuickStart();
    void followHostedPluginLoads();
    bool lastPluginLoaded = false;
    int lastPluginLoadCount = -1;

    // Timer steps (EditorTimer.cpp).
    void syncHeaderWidgets();
    void serveVoiceWarnings (bool playing);
    /** Tells the musician when the store refused an edit that would have overfilled the sketch. */
    void serveSketchFullWarning();
    void feedStatusBar (bool playing);
    /** The status bar's message for what is under the pointer now (a header widget's hint,
        what lies under it on the roll), else the chord that plays, else the tool's hint. */
    void requestStatusMessage (bool playing);
    /** The message as the pointer has just left it, without waiting for the next tick. */
    void showStatusMessageNow();
    void placeStatusBar();
    void applyRestoredState();
    /** A source that changed under the window (a borrowed synth, given back or taken back when
        its lender closes) is named by the view switch, and its panel shown on the synth view,
        from the next tick on. */
    void followSoundSource();
    void mirrorIntoProcessor();
    void movePlayhead (bool playing, bool fast, double position);
    /** The trigger key the audio thread learned, and the warning for recorded notes lost. */
    void serveRecordingNews();
    /** Shows notes and lane points the processor's collection just moved into the sketch, the
        notes in the current design (inside the collection's undo step). */
    void showCollectedRecording (const std::vector<int>& noteIds);
    void handArmedLanesToAudio();
    void completeCcLearn();
    void serveStateDumpMarker();

    Tab activeTab = Tab::PianoRoll;
    std::unique_ptr<ModalOverlay> quickStartOverlay;
    VeltrancioAudioProcessor& processor;

    vt::editor::PlayheadSmoother playheadSmoother;
    int lastPlayheadX = -1;
    bool rollAfterPlayheadPending = false; ///< the first frame of playback drew only the playhead
    std::array<double, 3> lastViewKey { 0.0, 0.0, 1.0 };

    std::unique_ptr<juce::Drawable> logoDrawable;
    std::array<std::uint32_t, 3> logoCacheKey {};
    bool logoTried = false;

    struct HoverHint;
    std::vector<std::unique_ptr<HoverHint>> hoverHintListeners;
    struct StatusHover;
    std::unique_ptr<StatusHover> statusHover;
    /** The pointer's hints as the last move that reached the status bar left them. */
    std::array<juce::String, 3> statusHoverSaid;

    std::unique_ptr<PianoRollEditor> pianoRoll;
    UpdateBanner updateBanner;

    std::unique_ptr<EditorEnvironment> environment;
    std::unique_ptr<SketchFileCommands> sketchFileCommands;
    std::unique_ptr<AudioRenderCommands> audioRenderCommands;
    std::unique_ptr<RoutingDialog> routingDialog;
    std::unique_ptr<ModeOnboardingDialog> modeOnboarding;
    std::unique_ptr<MpeGuideDialog> mpeGuideDialog;
    std::int64_t armedLanesStoreCounter = -1;
    std::map<int, bool> armedLanesMapSeen;
    bool armedLanesHandedOver = false;
    double lastStateDumpPollMs = -1.0e9;
    /** Input the window system left waiting in its queue is handled at once, not at the next
        movement of the pointer: a press after the window was left alone acts where it lands. */
    vt::platform::StrandedInputWake strandedInputWake { *this };
    /** The heartbeat's interval: its tick rate while something plays or something in the window
        changed lately, else the slow one. */
    int heartbeatMs = vt::editor::timerIntervalFor (false);
    double lastActivityMs = 0.0;
    bool ticking = false;
    /** The constructor sizes the window: the sizes it passes through are not the musician's. */
    bool opening = true;
    /** Something in the window asked for a repaint (not the heartbeat itself): the heartbeat
        takes its tick rate back at once. */
    void noteActivity();
    /** The window is painted as soon as something in it changes, not on the framework's frame
        clock, which runs slowly while the window exists. */
    vt::platform::RepaintPump repaintPump { *this, [this] { noteActivity(); } };
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltrancioAudioProcessorEditor)
};
