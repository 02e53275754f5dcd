#include "core/VeltrancioAudioProcessor.h"
#include "editor/DialogFit.h"
#include "editor/EditorLayout.h"
#include "services/GlobalSettings.h"
#include "editor/ModeOnboardingDialog.h"
#include "editor/MpeGuideDialog.h"
#include "editor/RoutingDialog.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "pianoroll/PianoRollEditor.h"

namespace
{
using SafeEditor = juce::Component::SafePointer<VeltrancioAudioProcessorEditor>;

/** The ground of a dialog over the roll: the roll's plain ground (its background and grid with
    nothing on them) where the area lies over the roll. */
std::function<void (juce::Graphics&, juce::Rectangle<int>)> rollGround (VeltrancioAudioProcessorEditor& editor, juce::Component& dialog)
{
    return [safe = SafeEditor (&editor), &dialog] (juce::Graphics& g, juce::Rectangle<int> area)
    {
        auto* roll = safe != nullptr ? safe->getPianoRoll() : nullptr;
        if (roll == nullptr || ! roll->isVisible())
            return;
        const auto onRoll = roll->getLocalArea (&dialog, area).getIntersection (roll->getLocalBounds());
        if (onRoll.isEmpty())
            return;
        const juce::Graphics::ScopedSaveState save (g);
        g.setOrigin (dialog.getLocalPoint (roll, juce::Point<int>()));
        roll->paintPlainGround (g, onRoll);
    };
}
} // namespace

void VeltrancioAudioProcessorEditor::showRoutingDialog()
{
    // A native plug-in window would cover the dialog.
    hostedPluginEditor.hideHostedEditor();
    if (routingDialog == nullptr)
    {
        routingDialog = std::make_unique<RoutingDialog>();
        routingDialog->setWantsKeyboardFocus (true);
        routingDialog->onApply = [this] { applyRoutingDialog(); };
        routingDialog->onClose = [this] { closeRoutingDialog(); };
    }
    auto& d = *routingDialog;
    d.environment = environment.get();
    const auto values = vt::editor::readRouting (processor);
    d.midiOutputEnabled = values.midiOutputEnabled;
    d.internalAudioEnabled = values.internalAudioEnabled;
    d.mpePitchBendRange = values.mpePitchBendRange;
    d.midiOutputMode = values.midiOutputMode;
    d.monoBendRange = values.monoBendRange;
    addAndMakeVisible (d);
    placeDialogs();
    d.toFront (false);
    if (d.isShowing())
        d.grabKeyboardFocus();
}

void VeltrancioAudioProcessorEditor::placeDialogs()
{
    // Each covers (and dims) the whole window. MIDI Settings and the guide stand below the
    // header; the output-mode chooser, which holds the whole window until a mode is chosen,
    // keeps its own margin of the window.
    const auto room = vt::editor::dialogRoom (getWidth(), getHeight(), GlobalSettings::getInstance().getUiScaleFactor());
    if (routingDialog != nullptr)
    {
        routingDialog->placement.room = room;
        routingDialog->placement.ground = rollGround (*this, *routingDialog);
    }
    if (mpeGuideDialog != nullptr)
    {
        mpeGuideDialog->placement.room = room;
        mpeGuideDialog->placement.ground = rollGround (*this, *mpeGuideDialog);
    }
    for (juce::Component* dialog : { static_cast<juce::Component*> (routingDialog.get()), static_cast<juce::Component*> (mpeGuideDialog.get()),
                                     static_cast<juce::Component*> (modeOnboarding.get()) })
        if (dialog != nullptr)
        {
            dialog->setBounds (getLocalBounds());
            dialog->repaint();
        }
}

void VeltrancioAudioProcessorEditor::applyRoutingDialog()
{
    if (routingDialog == nullptr)
        return;
    const auto& d = *routingDialog;
    vt::editor::applyRouting (processor,
                              { d.midiOutputEnabled, d.internalAudioEnabled, d.mpePitchBendRange, d.midiOutputMode, d.monoBendRange },
                              routingEffects);
    auto& settings = GlobalSettings::getInstance();
    settings.pitchBendRange = vt::editor::settingsBendRangeFor (d.mpePitchBendRange);
    settings.save();
    if (setSynthPanelMidiOutput)
        setSynthPanelMidiOutput (d.midiOutputEnabled);
}

void VeltrancioAudioProcessorEditor::closeRoutingDialog()
{
    if (routingDialog != nullptr)
    {
        if (setSynthPanelMidiOutput)
            setSynthPanelMidiOutput (processor.midiOutputEnabled.load());
        removeChildComponent (routingDialog.get());
        // Called from inside the dialog's own handler, which returns at once: free it afterwards.
        juce::MessageManager::callAsync ([d = std::shared_ptr<RoutingDialog> (std::move (routingDialog))] {});
        if (isShowing())
            grabKeyboardFocus();
    }
    if (activeTab == Tab::Synth)
        hostedPluginEditor.showHostedEditor();
}

void VeltrancioAudioProcessorEditor::showModeOnboarding()
{
    if (modeOnboarding != nullptr)
        removeChildComponent (modeOnboarding.get());
    modeOnboarding = std::make_unique<ModeOnboardingDialog>();
    modeOnboarding->onChoose = [safe = SafeEditor (this)] (int mode) {
        if (safe != nullptr)
            safe->onOutputModeChosen (mode);
    };
    addAndMakeVisible (*modeOnboarding);
    placeDialogs();
    modeOnboarding->toFront (false);
    if (modeOnboarding->isShowing())
        modeOnboarding->grabKeyboardFocus();
}

void VeltrancioAudioProcessorEditor::onOutputModeChosen (int mode)
{
    // The same path as the MIDI settings: a changed mode reconfigures the hosted
    // instrument and resets the engine, so no voice of the old mode hangs.
    auto values = vt::editor::readRouting (processor);
    values.midiOutputMode = mode == 1 ? 1 : 0;
    vt::editor::applyRouting (processor, values, routingEffects);
    outputModePill.pitchWheelMode = values.midiOutputMode == 1;
    outputModePill.bendRange = outputModePill.pitchWheelMode ? values.monoBendRange : values.mpePitchBendRange;
    outputModePill.repaint();
    resized();
    auto& settings = GlobalSettings::getInstance();
    settings.showModeOnboarding = false;
    settings.save();
    juce::MessageManager::callAsync ([safe = SafeEditor (this)] {
        if (safe != nullptr)
            safe->removeModeOnboarding();
    });
}

void VeltrancioAudioProcessorEditor::removeModeOnboarding()
{
    if (modeOnboarding != nullptr)
    {
        removeChildComponent (modeOnboarding.get());
        modeOnboarding.reset();
    }
    repaint();
}

void VeltrancioAudioProcessorEditor::showMpeGuide (const juce::String& synthName, const juce::String& guideText)
{
    hostedPluginEditor.hideHostedEditor();
    if (mpeGuideDialog != nullptr)
        removeChildComponent (mpeGuideDialog.get());
    mpeGuideDialog = std::make_unique<MpeGuideDialog> (synthName, guideText);
    mpeGuideDialog->onDismiss = [safe = SafeEditor (this)] {
        if (safe != nullptr)
            safe->closeMpeGuide();
    };
    addAndMakeVisible (*mpeGuideDialog);
    placeDialogs();
    mpeGuideDialog->toFront (false);
    if (mpeGuideDialog->isShowing())
        mpeGuideDialog->grabKeyboardFocus();
}

void VeltrancioAudioProcessorEditor::closeMpeGuide()
{
    if (mpeGuideDialog != nullptr)
    {
        removeChildComponent (mpeGuideDialog.get());
        // Called from inside the dialog's own handler: free it once that has returned.
        juce::MessageManager::callAsync ([d = std::shared_ptr<MpeGuideDialog> (std::move (mpeGuideDialog))] {});
    }
    hostedPluginEditor.showHostedEditor();
}

void VeltrancioAudioProcessorEditor::addScanFolder (const juce::File& chosen)
{
    if (chosen.getFullPathName().isEmpty() || ! chosen.isDirectory())
        return;
    GlobalSettings::getInstance().addCustomScanPath (chosen);
    if (onScanFoldersChanged)
        onScanFoldersChanged();
}

void VeltrancioAudioProcessorEditor::resetEditorSize()
{
    // The window keeps the framework's own constrainer, so these limits apply as they stand;
    // the smallest window is the one of the interface scale.
    const auto min = vt::editor::minimumWindowSize (GlobalSettings::getInstance().getUiScaleFactor());
    setResizeLimits (min.x, min.y, 2000, 1200);
    setSize (juce::jmax (900, min.x), juce::jmax (700, min.y));
}
