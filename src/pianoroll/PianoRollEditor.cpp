#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/view/DialogRoom.h"

#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/panels/scales/ScaleHighlightDialog.h"
#include "pianoroll/panels/trigger/MidiTriggerDialog.h"
#include "pianoroll/transforms/PreviewSettle.h"

namespace
{
/** The processor's preview queue and its count-in click. */
class ProcessorPreviewSink final : public PreviewSink
{
public:
    explicit ProcessorPreviewSink (VeltrancioAudioProcessor& p) : processor (p) {}
    bool push (const juce::MidiMessage& m) override { return processor.pushPreviewMidi (m); }
    void requestClick() override { processor.countInClickRequested.exchange (true); }

private:
    VeltrancioAudioProcessor& processor;
};
} // namespace

PianoRollEditor::PianoRollEditor (SketchStore& store)
    : RollLinks (store), environment (makeJuceRollEnvironment())
{
    setWantsKeyboardFocus (true);
    setOpaque (true);
    createToolIcons();

    const auto options = globalOptions();
    // The window opens the help card when it builds the roll (its Startup setting); a roll on
    // its own starts without it.
    helpOverlayOpen = false;
    quickBarCollapsed = options.quickBarCollapsed;
    updateLayoutMetrics();
    createCardStack();
    // Every edit of the sketch while a dialog previews settles the dialog first.
    sketchStore->setHistoryGuard (this, [this] (SketchStore::HistoryStep step) { return vt::transforms::guardHistoryStep (*this, step); });
    startTimer (timerIntervalMs);
}

PianoRollEditor::~PianoRollEditor()
{
    // A dialog still previewing is cancelled: the sketch keeps no preview nobody applied.
    vt::transforms::settlePreviews (*this, vt::transforms::Settle::cancel);
    sketchStore->clearHistoryGuard (this);
    detachCardStack();
    stopTimer();
    endSpaceHold(); // a Space held as the window closes: the keyboard need count its presses no longer
}

void PianoRollEditor::attachProcessor (VeltrancioAudioProcessor& p)
{
    processor = &p;
    audioScan = &p.audioScan;
    hostPlayingFlag = &p.hostIsPlaying;
    outputDisabledFlag = &p.processingSuspended;
    outputEnabledFlag = &p.outputEnabled;
    hostBpm = &p.hostBpm;
    loopStartBar = p.loopStartBar.load();
    loopEndBeat = p.loopEndBeat;
    loopEndManual = p.loopEndManual;
    loopCount = p.loopCount.load();
    playbackMode = p.playbackMode.load();
    customNoteSettings = p.customNoteSettings;
    savedDesigns = p.savedDesigns;
    savedExprGradients = p.savedExprGrads;
    // The high-rate capture preference reaches the recorder when the editor opens.
    p.recordingState.highSampleRate.store (globalOptions().mpeHighSampleRecording);
    processorSink = std::make_unique<ProcessorPreviewSink> (p);
    if (previewOutbox.getSink() == nullptr)
        previewOutbox.setSink (processorSink.get());
}

void PianoRollEditor::restoreViewState (const RollViewState& view, const RollDisplayOptions& display)
{
    static_cast<RollViewState&> (*this) = view;
    static_cast<RollDisplayOptions&> (*this) = display;
    vt::rollview::sanitise (*this);
    exprPanelHeight = std::clamp (exprPanelHeight, 150, 400);
    pitchDivision = juce::jlimit (1, 128, pitchDivision);
    if (static_cast<int> (currentTool) < 0 || static_cast<int> (currentTool) >= numSavedRollTools)
        currentTool = Tool::pencil;
    followMode = juce::jlimit (0, 3, followMode);
    updateLayoutMetrics();
    repaint();
}

void PianoRollEditor::storeViewState (RollViewState& view, RollDisplayOptions& display) const
{
    view = *this;
    display = *this;
    // The Camera tool is a mode of the moment; the state keeps the tool under it.
    if (view.currentTool == Tool::camera)
        view.currentTool = previousTool;
}

void PianoRollEditor::handKeptSettingsToProcessor()
{
    if (processor == nullptr || processor->stateRestored.load())
        return;
    RollViewState view;
    RollDisplayOptions display;
    storeViewState (view, display);
    processor->keepRollSettings (view, display, loopEndBeat, loopEndManual);
}

void PianoRollEditor::setEnvironment (std::unique_ptr<RollEnvironment> e)
{
    if (e != nullptr)
        environment = std::move (e);
    updateLayoutMetrics();
}

void PianoRollEditor::setPreviewSink (PreviewSink* sink)
{
    previewOutbox.setSink (sink != nullptr ? sink : processorSink.get());
}

void PianoRollEditor::selectTool (Tool tool)
{
    if (tool == Tool::camera)
    {
        if (currentTool == Tool::camera)
            currentTool = previousTool;
        else
        {
            previousTool = currentTool;
            currentTool = Tool::camera;
        }
    }
    else
        currentTool = tool;
    // What the last tool said about the spot under the pointer no longer holds, nor what the
    // Stamp tool hid its ghost for (a gesture whose release never came).
    hoverHintText = {};
    stampGhostHidden = false;
    finishPerformTakeOnToolChange();
    // The Stamp panel comes or goes: the computer-keyboard panel makes way for it.
    vt::roll::placeDialogsInRoom (*this);
    repaint();
}

void PianoRollEditor::setScaleHighlight (bool on, int root, int index)
{
    scaleHighlightOn = on;
    scaleRoot = root;
    scaleIndex = index;
    repaint();
}

void PianoRollEditor::showMpeRecordingPanel()
{
    mpeRecordingPanelOpen = true;
    repaint();
}

void PianoRollEditor::drawPendingFrameNow()
{
    if (! isShowing())
        return;
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
}

void PianoRollEditor::resetTransientDragState()
{
    gestureRecords.clear();
    gestureRecordIndex = -1;
    gestureRecordDragging = false;
    helpOverlayPhase = 0.0f;
    startTimer (timerIntervalMs);
}

void PianoRollEditor::wakeTimer()
{
    if (! isTimerRunning())
        startTimer (timerIntervalMs);
}
