/*
 * Connects the hooks of the roll and the synth view to the window's methods and carries out the
 * exports they start. A MIDI export runs from the chooser through the extension and the replace
 * question to writeExportTo, which writes the file and then copies it to the target if it landed
 * elsewhere. Audio goes through one AudioRenderCommands object, made on first use, whose result
 * opens a dialog that can copy the rendered file to a chosen place. Answers from choosers, boxes
 * and renders reach the window through a safe pointer and are dropped once it has gone.
 */
#include "core/VeltrancioAudioProcessor.h"
#include "editor/AudioExportResultComp.h"
#include "editor/FileChoosers.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "files/AudioRenderCommands.h"
#include "files/MidiExportFiles.h"
#include "files/SafeFileWrite.h"
#include "files/SketchFileCommands.h"
#include "instruments/hosting/SynthDatabase.h"
#include "pianoroll/PianoRollEditor.h"
#include "platform/SpecialFolders.h"

/* What the piano roll and the synth view's widgets ask of their window: local playback, the
   export choosers and the audio export, saving the sketch, the hosted instrument's window,
   the window size, the MIDI settings and the set-up guide. */

namespace
{
using SafeEditor = juce::Component::SafePointer<VeltrancioAudioProcessorEditor>;

/** The chosen export target with the ".mid" extension (any other is replaced). */
juce::File withMidExtension (const juce::File& f)
{
    // The test ignores case, so "take.MID" stays as it is, while "take.wav" and "take" both become
    // "take.mid". Only the part after the last dot counts as the extension: "song.v2" becomes
    // "song.mid".
    return f.getFileExtension().equalsIgnoreCase (".mid") ? f : f.withFileExtension ("mid");
}
} // namespace

// The hooks capture a plain this, so the roll must not call them after the window has been
// destroyed.
void VeltrancioAudioProcessorEditor::wireRollCallbacks()
{
    auto& roll = *pianoRoll;
    roll.onTransportRequest = [this] (double startBeat) { toggleLocalPlayback (startBeat); };
    // Kind 1 asks for the MPE export; every other value gets the plain one.
    roll.onExportMidi = [this] (int kind) { kind == 1 ? showExportMpeMidiChooser() : showExportMidiChooser(); };
    roll.onExportAudio = [this] { showExportAudioMenu(); };
    roll.onSaveSketch = [this] { getSketchFileCommands().showSaveSketchChooser(); };
    roll.onCloseHostedEditor = [this] { hostedPluginEditor.clearHostedEditor(); };
    roll.onSaveHostedInstrumentState = [this] {
        const auto desktop = vt::platform::desktopFolder();
        // The plug-in is asked about first, so without one the folder is not touched.
        // createDirectory also succeeds when the folder already exists.
        if (processor.pluginHost.hasPlugin() && desktop.createDirectory().wasOk())
            processor.pluginHost.getPluginState (desktop.getChildFile ("veltrancio_plugin_state.bin"));
    };
    // The one hook among the drops that hands a result back, so the roll learns how the import
    // went.
    roll.onDropImage = [this] (const juce::File& f) { return importOverlayImage (f); };
    roll.onDropAudio = [this] (const juce::File& f) { confirmAudioScan (f); };
    // The call inside is the window's own method of the same name, not the roll's hook calling
    // itself.
    roll.dialogTakingKeys = [this] { return dialogTakingKeys(); };
    // The window's limits live with this editor: the standalone's window and a host asking for
    // a size both check the editor's constrainer, not a window's own.
    roll.setWindowLimits = [this] (int minW, int minH, int maxW, int maxH) { setResizeLimits (minW, minH, maxW, maxH); };
}

void VeltrancioAudioProcessorEditor::wireSynthViewCallbacks()
{
    hostedPluginEditor.onResetSize = [this] { resetEditorSize(); };
    hostedPluginEditor.onHelpClicked = [this] { openQuickStartPanel(); };
    hostedPluginEditor.onChooseBuiltInSynth = [this] { useBuiltInSynth(); };
    // The sampler entry lands on the built-in instrument; its panel switches to the sampler.
    hostedPluginEditor.onChooseSampler = [this] {
        // The hook is looked up when the sampler is chosen, so a handler set later is followed.
        // The test is needed because calling an empty std::function throws.
        if (hostedPluginEditor.onChooseBuiltInSynth)
            hostedPluginEditor.onChooseBuiltInSynth();
    };
    // The view gets only the address; the database stays with the processor and must outlive the
    // view's use of it.
    hostedPluginEditor.setDatabase (&processor.getSynthDatabase());
    hostedPluginEditor.onBrowseClicked = [this] { showSynthMenu(); };
    hostedPluginEditor.onLoadPluginFile = [this] (juce::File& f) { loadPluginFromBrowser (f); };
    hostedPluginEditor.onSettingsClicked = [this] { showScanPathsMenu(); };
    // Only asks the question: the button's number goes straight to the view's own callback, and no
    // scan is started here.
    hostedPluginEditor.askDeepScan = [this] (std::function<void (int)> done) {
        environment->showTwoButtonAlert ({ FileCommandUi::AlertIcon::info, "Deep Scan",
                                           "Deep Scan will search all VST3 directories for installed plugins.\n\n"
                                           "This may take a few minutes if you have a large plugin collection.\n\nContinue?",
                                           "Scan", "Cancel" },
                                         &hostedPluginEditor, std::move (done));
    };
    onScanFoldersChanged = [this] {
        processor.getSynthDatabase().startScan (SynthDatabase::ScanKind::deep, [safe = SafeEditor (this)] {
            if (safe != nullptr)
                safe->hostedPluginEditor.repaint();
        });
    };
    mappingStrip.onNewSynth = [this] { confirmSwitchSynth(); };
    mappingStrip.onShowHelp = [this] { showParameterLearnHelp(); };
    // Both panels hold their own copy of the MIDI output flag, read once while wiring. Later
    // changes must come through setSynthPanelMidiOutput below, which sets the two together.
    builtInSynthPanel.midiOutputEnabled = processor.midiOutputEnabled.load();
    builtInSynthPanel.onMidiSettings = [this] { showRoutingDialog(); };
    mappingStrip.midiOutputEnabled = processor.midiOutputEnabled.load();
    mappingStrip.onShowGuide = [this] (juce::String name, juce::String text) { showMpeGuide (name, text); };
    mappingStrip.onOpenRouting = [this] { showRoutingDialog(); };
    setSynthPanelMidiOutput = [this] (bool on) {
        builtInSynthPanel.midiOutputEnabled = on;
        mappingStrip.midiOutputEnabled = on;
        builtInSynthPanel.repaint();
    };
}

void VeltrancioAudioProcessorEditor::toggleLocalPlayback (double startBeat)
{
    // With output off the request ends here, before the playback state or the recording end is
    // touched.
    if (! processor.outputEnabled.load())
    {
        pianoRoll->showOutputDisabledHint();
        return;
    }
    auto& roll = *pianoRoll;
    // Recording freezes the playback end where it was at the start; stopping releases it.
    const bool wasPlaying = processor.localPlayActive.load();
    // Set before the toggle, so the end is in place when playback begins. Whether it was playing
    // is read beforehand too, because the toggle changes that state and the release below still
    // needs the old answer.
    if (! wasPlaying && processor.recordingState.armed.load())
        roll.recordingEndBeat = roll.getPlaybackEndBeat();
    processor.toggleLocalPlayback (startBeat);
    if (wasPlaying)
        roll.recordingEndBeat = 0.0;
    roll.wakeTimer();
}

void VeltrancioAudioProcessorEditor::showExportMidiChooser()
{
    environment->chooseFile (vt::editor::chooserRequest (vt::editor::ChooserKind::exportMidi, getSketchFileCommands().proposedFile (".mid")),
                             [safe = SafeEditor (this)] (const juce::File& f) {
                                 if (safe != nullptr)
                                     safe->exportMidiToChosenFile (f);
                             });
}

void VeltrancioAudioProcessorEditor::showExportMpeMidiChooser()
{
    environment->chooseFile (vt::editor::chooserRequest (vt::editor::ChooserKind::exportMpeMidi, getSketchFileCommands().proposedFile (".mid")),
                             [safe = SafeEditor (this)] (const juce::File& f) {
                                 if (safe != nullptr)
                                     safe->exportMpeMidiToChosenFile (f);
                             });
}

void VeltrancioAudioProcessorEditor::exportMidiToChosenFile (const juce::File& chosen)
{
    copyExportTo (chosen, false);
}

void VeltrancioAudioProcessorEditor::exportMpeMidiToChosenFile (const juce::File& chosen)
{
    copyExportTo (chosen, true);
}

// The shared path of both MIDI exports; mpe only selects the writer and the alert title in
// writeExportTo.
void VeltrancioAudioProcessorEditor::copyExportTo (const juce::File& chosen, bool mpe)
{
    // An empty choice ends here, so the remembered browse folder stays as it was.
    if (chosen == juce::File() || chosen.getFullPathName().isEmpty())
        return;
    environment->setLastBrowseDirectory (chosen);
    const auto target = withMidExtension (chosen);
    // The target and the kind are captured by value because the answer may come after this method
    // has returned. The window arrives as an argument, so the callback needs no this of its own.
    confirmReplace (target, [target, mpe] (VeltrancioAudioProcessorEditor& e) { e.writeExportTo (target, mpe); });
}

// Runs write at once when the target is free, otherwise only after a yes. Callers must therefore
// be ready for it to run either inside this call or long after it. The window passed to write has
// already been checked, so write can use it directly.
void VeltrancioAudioProcessorEditor::confirmReplace (const juce::File& target,
                                                     std::function<void (VeltrancioAudioProcessorEditor&)> write)
{
    // The chooser's own question would name the file before its extension was mended.
    if (! target.exists())
    {
        write (*this);
        return;
    }
    environment->confirm ("Replace File", target.getFileName() + " already exists.\n\nDo you want to replace it?", "Replace",
                          "Cancel", [safe = SafeEditor (this), write = std::move (write)] (bool yes) {
                              if (yes && safe != nullptr)
                                  write (*safe);
                          });
}

void VeltrancioAudioProcessorEditor::writeExportTo (const juce::File& target, bool mpe)
{
    juce::String error;
    // The writers choose where the file goes and return that place, which need not be the chosen
    // target. The copy at the end closes that gap.
    const auto written = mpe ? writeMpeMidiExportFile (processor, pianoRoll->exportMpeOptions(), &error)
                             : writeMidiExportFile (processor, &error);
    const juce::String title = mpe ? "Export MPE MIDI" : "Export MIDI";
    // A failed export is said, never passed over as if the file had been written.
    if (written == juce::File() || ! written.existsAsFile())
    {
        if (error.isNotEmpty())
            environment->showAlert (FileCommandUi::AlertIcon::warning, title, error);
        return;
    }
    // The export already lies at the chosen path, so a copy would only put the file onto itself.
    if (written.getFullPathName().equalsIgnoreCase (target.getFullPathName()))
        return;
    if (! vt::files::replaceFileWithCopy (written, target))
        environment->showAlert (FileCommandUi::AlertIcon::warning, title,
                                "Could not write " + target.getFullPathName() + ".");
}

// Built on first use with its hooks attached, then the same object is returned each time. It stays
// the window's property, so callers must not keep the reference beyond the window's life.
AudioRenderCommands& VeltrancioAudioProcessorEditor::getAudioRenderCommands()
{
    if (audioRenderCommands == nullptr)
    {
        audioRenderCommands = std::make_unique<AudioRenderCommands> (processor, *environment);
        audioRenderCommands->onRenderStateChanged = [safe = SafeEditor (this)] {
            if (safe != nullptr)
            {
                // The window keeps its own copy of the flag, renewed at each change of the
                // render's state.
                safe->renderInProgress = safe->audioRenderCommands->renderInProgress;
                safe->repaint();
            }
        };
        audioRenderCommands->onRenderSucceeded = [safe = SafeEditor (this)] (const juce::File& f, const RenderSettings& s) {
            if (safe != nullptr)
                safe->showAudioRenderResult (f, s);
        };
    }
    return *audioRenderCommands;
}

void VeltrancioAudioProcessorEditor::showExportAudioMenu()
{
    getAudioRenderCommands().showExportAudioMenu();
}

void VeltrancioAudioProcessorEditor::showAudioRenderResult (const juce::File& rendered, const RenderSettings& settings)
{
    // The file itself is checked even though the render reported success, so the dialog never
    // offers a result that is not on disk.
    if (! rendered.existsAsFile())
    {
        environment->showAlert (FileCommandUi::AlertIcon::warning, "Export Audio",
                                "Failed to render audio. Make sure a synth is loaded and try again.");
        return;
    }
    auto content = std::make_unique<AudioExportResultComp> (
        rendered.getFullPathName(), vt::editor::renderDurationText (settings.endBeat, settings.tempoBpm, settings.tailSeconds),
        vt::editor::renderSizeText (rendered.getSize()));
    // It stands over the roll, below the header, as the window's other dialogs do.
    environment->showContentWindow ("Export Audio", std::move (content), "Save As...", "Close", pianoRoll.get(),
                                    [safe = SafeEditor (this), path = rendered.getFullPathName()] (int result) {
                                        // Result 1 is the "Save As..." button; any other answer
                                        // leaves the rendered file where it is.
                                        if (result == 1 && safe != nullptr)
                                            safe->showSaveAudioAsChooser (path);
                                    });
}

void VeltrancioAudioProcessorEditor::showSaveAudioAsChooser (const juce::String& renderedPath)
{
    environment->chooseFile (
        vt::editor::chooserRequest (vt::editor::ChooserKind::saveAudio, getSketchFileCommands().proposedFile (".wav")),
        [safe = SafeEditor (this), renderedPath] (const juce::File& chosen) {
            if (safe == nullptr || chosen == juce::File() || chosen.getFullPathName().isEmpty())
                return;
            // The folder is remembered as soon as a file is chosen, even if the replace question
            // is then answered with no.
            safe->environment->setLastBrowseDirectory (chosen);
            const auto target = vt::editor::withWavExtension (chosen);
            safe->confirmReplace (target, [renderedPath, target] (VeltrancioAudioProcessorEditor& e) {
                // The path travelled as text through the dialog, the chooser and the replace
                // question, so whether the file is still there is checked only now, right before
                // copying.
                const juce::File rendered (renderedPath);
                if (! rendered.existsAsFile())
                    return; // removed meanwhile: nothing to copy
                if (! vt::files::replaceFileWithCopy (rendered, target))
                    e.environment->showAlert (FileCommandUi::AlertIcon::warning, "Save Audio As",
                                              "Could not write " + target.getFullPathName() + ".");
            });
        });
}
