#pragma once
#include "instruments/panels/BuiltInSamplerPanel.h"
#include "instruments/panels/BuiltInSynthPanel.h"
#include "instruments/panels/ParamMappingStrip.h"
#include "editor/HeaderButtons.h"
#include "editor/OutputModePill.h"
#include "editor/PlayheadTracking.h"
#include "editor/StatusBar.h"
#include "editor/TempoDisplay.h"
#include "editor/UpdateBanner.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class ModalOverlay;
class PianoRollEditor;
class VeltrancioAudioProcessor;

/** The plug-in's main window: a header row of small widgets over a body that shows the piano
    roll or the synth view. It copies the saved view into the roll when it opens, keeps roll,
    widgets and processor in step on its timer, and writes the view back when it closes. */
class VeltrancioAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       private juce::Timer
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
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    PianoRollEditor* getPianoRoll() const noexcept { return pianoRoll.get(); }
    Tab getActiveTab() const noexcept { return activeTab; }
    void setActiveTab (Tab);
    void toggleView() { setActiveTab (activeTab == Tab::PianoRoll ? Tab::Synth : Tab::PianoRoll); }
    void openQuickStartPanel();
    void handleQuickStartClick (float x, float y);
    /** One tick of the window's heartbeat (tests call it directly). */
    void tick() { timerCallback(); }

    // Menus and dialogs of the header; their contents come with the menus and dialogs.
    void showFileMenu() {}
    void showSettingsMenu() {}
    void showRecordOptionsMenu() {}
    void showRoutingDialog() {}
    void unloadSynthFromTab() {}
    /** The synth panel's "Sampler" request and the sampler panel's "Synth" request. */
    void useBuiltInSampler();
    void switchToSynthFromSampler();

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
    StatusBar statusBar;
    BuiltInSynthPanel builtInSynthPanel;
    BuiltInSamplerPanel builtInSamplerPanel;
    ParamMappingStrip mappingStrip;

    bool quickStartVisible = false;
    bool quickStartDontShowAgain = false;
    bool quickStartAutoShown = false;
    float quickStartFade = 0.0f;
    bool renderInProgress = false;
    juce::String hoverHintText;

private:
    void timerCallback() override;
    void wireHeader();
    void attachHoverHints();
    void copyTransportIntoRoll();
    void closeQuickStartPanel();
    void toggleRecordArm();
    void toggleLocalPlayback();
    void paintWidgetShadow (juce::Graphics&, const juce::Component&) const;
    void paintLogo (juce::Graphics&, float headerHeight, float scale, float& logoRight);
    void wireInstrumentPanels();
    void showInstrumentPanels (bool shown);

    // Timer steps (EditorTimer.cpp).
    void syncHeaderWidgets();
    void serveVoiceWarnings (bool playing);
    void feedStatusBar (bool playing);
    void placeStatusBar();
    void applyRestoredState();
    void mirrorIntoProcessor();
    void movePlayhead (bool playing, bool fast, double position);
    void takeRecordings();

    Tab activeTab = Tab::PianoRoll;
    std::unique_ptr<ModalOverlay> quickStartOverlay;
    VeltrancioAudioProcessor& processor;

    vt::editor::PlayheadSmoother playheadSmoother;
    int lastPlayheadX = -1;
    std::array<double, 3> lastViewKey { 0.0, 0.0, 1.0 };

    juce::Rectangle<float> transportGroupBounds;
    std::unique_ptr<juce::Drawable> logoDrawable;
    std::array<std::uint32_t, 3> logoCacheKey {};
    bool logoTried = false;

    struct HoverHint;
    std::vector<std::unique_ptr<HoverHint>> hoverHintListeners;

    std::unique_ptr<PianoRollEditor> pianoRoll;
    UpdateBanner updateBanner;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltrancioAudioProcessorEditor)
};
