/*
 * Carries the File menu from showing it to acting on the chosen id, along with the audio scan,
 * overlay image and new workspace steps behind it. Nothing here blocks: menus, choosers and alerts
 * go out through the environment, and the answer comes back later in a callback wrapped by
 * whileOpen. A scan therefore takes three turns: choose a file, confirm, start. Notes live in the
 * processor's sketch store and are copied to the roll by syncFromStore, while overlay, help and
 * export panel state is written straight into the roll, followed by a repaint.
 */
#include "analysis/GifDecoder.h"
#include "core/VeltrancioAudioProcessor.h"
#include "editor/EditorMenus.h"
#include "editor/FileChoosers.h"
#include "editor/ModeOnboardingDialog.h"
#include "editor/RoutingDialog.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "files/AudioRenderCommands.h"
#include "files/SketchFileCommands.h"
#include "pianoroll/PianoRollEditor.h"

namespace
{
using Editor = VeltrancioAudioProcessorEditor;

/** Wraps a late result so that it runs only while the window exists. */
template <typename... Args, typename Fn>
std::function<void (Args...)> whileOpen (Editor& e, Fn fn)
{
    // The SafePointer turns null when the editor is deleted, so a late answer is dropped instead
    // of reaching a dead window. The editor is passed to fn as its first argument, which lets
    // callers use lambdas that capture no `this`.
    return [safe = juce::Component::SafePointer<Editor> (&e), fn = std::move (fn)] (Args... args) {
        if (safe != nullptr)
            fn (*safe, args...);
    };
}
} // namespace

// Swaps the window system behind the editor. Both command objects are built on a reference to the
// environment, so they must go before the move destroys the old one; getSketchFileCommands builds
// its object again on the next call.
void VeltrancioAudioProcessorEditor::setEnvironment (std::unique_ptr<EditorEnvironment> env)
{
    jassert (env != nullptr);
    sketchFileCommands.reset(); // it holds the old presenter
    audioRenderCommands.reset();
    environment = std::move (env);
    // An open routing dialog survives the swap and holds a plain pointer, so it is pointed at the
    // new environment here.
    if (routingDialog != nullptr)
        routingDialog->environment = environment.get();
}

SketchFileCommands& VeltrancioAudioProcessorEditor::getSketchFileCommands()
{
    // Built on first use, and again after setEnvironment has reset it, so it is bound to the
    // environment of that moment.
    if (sketchFileCommands == nullptr)
    {
        sketchFileCommands = std::make_unique<SketchFileCommands> (processor, *environment);
        // The commands change the store, not the roll, so the roll has to copy the notes before it
        // repaints.
        sketchFileCommands->onSketchChanged = [safe = juce::Component::SafePointer<Editor> (this)] {
            if (safe != nullptr)
            {
                safe->pianoRoll->syncFromStore();
                safe->pianoRoll->repaint();
            }
        };
    }
    return *sketchFileCommands;
}

// Takes a snapshot of what can be done now; the menu keeps these enabled states and key texts
// while it is open.
void VeltrancioAudioProcessorEditor::showFileMenu()
{
    auto& store = processor.sketchStore;
    vt::editor::FileMenuState state;
    state.canUndo = pianoRoll->commandTable.isAvailable (vt::roll::CommandId::undo, *pianoRoll);
    state.canRedo = store.canRedo();
    // A scan still running counts as data, so Clear Scan can be chosen before any image exists.
    state.scanHasData = processor.audioScan.hasImage() || processor.audioScan.isScanning();
    state.imageShown = pianoRoll->imageOverlayShown;
    state.visualizerVisible = pianoRoll->isVisualizerShown();
    using C = vt::roll::CommandId;
    state.undoKey = pianoRoll->commandTable.keyText (C::undo);
    state.redoKey = pianoRoll->commandTable.keyText (C::redo);
    state.visualizerKey = pianoRoll->commandTable.keyText (C::visualizer);
    environment->showPopupMenu (vt::editor::buildFileMenu (state), &fileButton,
                                whileOpen<int> (*this, [] (Editor& e, int id) { e.handleFileMenuResult (id); }));
}

// Runs on the answer from showFileMenu. An id of 0, from a dismissed menu, matches no case and
// only repaints the button.
void VeltrancioAudioProcessorEditor::handleFileMenuResult (int id)
{
    using namespace vt::editor::FileMenuId;
    auto& roll = *pianoRoll;
    // What these do shows on the roll (its export panel, Help, the visualizer, the overlay image
    // and the audio scan): from the Synth view, the roll comes back first, so the musician sees
    // it happen (hiding the visualizer needs no roll).
    const bool showsInRoll = id == exportSketch || id == help || (id == visualizer && ! roll.isVisualizerShown())
                             || id == importImage || id == clearImage || id == scanAudio || id == clearScan;
    if (showsInRoll && activeTab != Tab::PianoRoll)
        setActiveTab (Tab::PianoRoll);
    switch (id)
    {
        case importMidi: getSketchFileCommands().showImportMidiChooser(); break;
        case mergeMidi: getSketchFileCommands().showMergeMidiChooser(); break;
        case openSketch: getSketchFileCommands().showOpenSketchChooser(); break;
        case saveSketch: getSketchFileCommands().showSaveSketchChooser(); break;
        case exportSketch:
            roll.exportMidiFormat = -1; // follow the output mode
            roll.exportPanelOpen = true;
            roll.repaint();
            break;
        case undo:
        // Goes through the roll's command table, the same one that supplied the key texts and the
        // state of Undo in the menu.
        case redo: roll.commandTable.run (id == undo ? vt::roll::CommandId::undo : vt::roll::CommandId::redo, roll); break;
        case scanAudio:
            environment->chooseFileUnslotted (
                vt::editor::chooserRequest (vt::editor::ChooserKind::scanAudio, environment->musicFolder()),
                whileOpen<const juce::File&> (*this, [] (Editor& e, const juce::File& f) { e.confirmAudioScan (f); }));
            break;
        case clearScan:
            processor.audioScan.clear();
            roll.repaint();
            break;
        case importImage:
            environment->chooseFileUnslotted (
                vt::editor::chooserRequest (vt::editor::ChooserKind::importImage, environment->desktopFolder()),
                whileOpen<const juce::File&> (*this, [] (Editor& e, const juce::File& f) { e.importOverlayImage (f); }));
            break;
        case clearImage:
            // The still image, the frames and their delays are dropped together, so no frame list
            // outlives its picture.
            roll.imageOverlayShown = false;
            roll.imageOverlay = {};
            roll.imageOverlayFrames.clear();
            roll.imageOverlayFrameDelaysMs.clear();
            roll.repaint();
            break;
        case newWorkspace:
            environment->showTwoButtonAlert (
                { FileCommandUi::AlertIcon::warning, "New Workspace",
                  "Are you sure you want to start a new workspace?\n\nThis will clear all notes, pitch curves, and "
                  "automation.\nThis action cannot be undone.",
                  "New Workspace", "Cancel" },
                this, whileOpen<int> (*this, [] (Editor& e, int r) { e.onNewWorkspaceConfirmed (r); }));
            break;
        case visualizer:
            roll.toggleVisualizer();
            roll.repaint();
            break;
        case midiSettings: showRoutingDialog(); break;
        case help:
            roll.helpOverlayOpen = true;
            // Ends a drag in progress before the help covers the roll.
            roll.resetTransientDragState();
            roll.repaint();
            fileButton.repaint();
            roll.drawPendingFrameNow(); // at once, not at the window's next refresh
            break;
        default: break;
    }
    fileButton.repaint();
}

// Second step of a scan. A cancelled chooser is expected as an empty file, and it ends here
// without a message, as does a path that is no existing file.
void VeltrancioAudioProcessorEditor::confirmAudioScan (const juce::File& chosen)
{
    if (chosen.getFullPathName().isEmpty() || ! chosen.existsAsFile())
        return;
    environment->setLastBrowseDirectory (chosen);
    // The tempo is read when the question is asked and carried in the callback, so a host tempo
    // change while the alert is open does not alter the scan.
    const double bpm = vt::editor::scanTempo (processor.hostBpm.load());
    const auto path = chosen.getFullPathName();
    environment->showTwoButtonAlert ({ FileCommandUi::AlertIcon::info, "Scan Audio", vt::editor::scanConfirmationMessage (chosen),
                                       "Scan", "Cancel" },
                                     this, whileOpen<int> (*this, [path, bpm] (Editor& e, int r) {
                                         e.onAudioScanConfirmed (r, path, bpm);
                                     }));
}

void VeltrancioAudioProcessorEditor::onAudioScanConfirmed (int result, const juce::String& path, double bpm)
{
    // Only the first button, Scan, gives 1; Cancel gives 0.
    if (result != 1)
        return;
    processor.audioScan.startScan (path, bpm, 0.0);
    // The repaint below draws once; the timer keeps the roll ticking while the scan goes on.
    pianoRoll->startTimer (PianoRollEditor::timerIntervalMs);
    pianoRoll->repaint();
}

// Returns false when there is no file or no readable picture. A picture refused for its size
// returns true, because the user has already been told by the alert.
bool VeltrancioAudioProcessorEditor::importOverlayImage (const juce::File& chosen)
{
    if (chosen.getFullPathName().isEmpty() || ! chosen.existsAsFile())
        return false;
    environment->setLastBrowseDirectory (chosen);
    // A huge image would be decoded whole on this thread: refuse it before decoding.
    const auto size = vt::editor::probeImageSize (chosen);
    const int limit = vt::editor::maxOverlayImageSide;
    // One side over the limit is enough to refuse, however short the other is.
    if (size.getWidth() > limit || size.getHeight() > limit)
    {
        environment->showAlert (FileCommandUi::AlertIcon::warning, "Image Too Large",
                                "The image is " + juce::String (size.getWidth()) + " x " + juce::String (size.getHeight())
                                    + " pixels; overlay images can be at most " + juce::String (limit) + " pixels on each side.");
        return true;
    }
    auto& roll = *pianoRoll;
    // An animated GIF becomes an animated overlay; one frame, or a file the decoder refuses,
    // is read as a still picture.
    std::vector<ImageOverlayFrame> frames;
    if (chosen.getFileExtension().equalsIgnoreCase (".gif"))
    {
        juce::MemoryBlock data;
        // The order matters: the data is decoded only if it loaded, and the frames are counted
        // only if decoding succeeded. Clearing also removes frames left by a decode that stopped
        // partway.
        if (! chosen.loadFileAsData (data) || ! decodeGifFrames (frames, data.getData(), data.getSize()) || frames.size() < 2)
            frames.clear();
    }
    const auto image = frames.empty() ? vt::editor::limitOverlayImageSize (juce::ImageFileFormat::loadFrom (chosen))
                                      : frames.front().image;
    // Nothing in the roll has been touched yet, so a failed import leaves the earlier overlay as
    // it was.
    if (! image.isValid())
        return false;
    roll.imageOverlay = image;
    roll.imageOverlayFrames.clear();
    roll.imageOverlayFrameDelaysMs.clear();
    // Frames and delays share an index, so both lists must grow together. For a still picture the
    // loop adds nothing and both stay empty.
    for (const auto& f : frames)
    {
        roll.imageOverlayFrames.push_back (f.image);
        roll.imageOverlayFrameDelaysMs.push_back (f.delayMs);
    }
    // Playback restarts with the new list; an index kept from a longer animation could point past
    // its end.
    roll.imageOverlayFrameIndex = 0;
    roll.imageOverlayElapsedMs = 0.0;
    // Counting starts now, so the time before the import is not taken as elapsed animation time.
    roll.imageOverlayLastTickMs = static_cast<double> (roll.getEnvironment().nowMs());
    roll.imageOverlayShown = true;
    // The picture starts at the roll's current scroll position, at pitch 60, unscaled and half
    // transparent.
    roll.imageOverlayBeat = roll.scrollX;
    roll.imageOverlayPitch = 60.0f;
    roll.imageOverlayScaleX = roll.imageOverlayScaleY = 1.0f;
    roll.imageOverlayOpacity = 0.5f;
    // Records the zoom at the moment of import, alongside the scale of 1.
    roll.imageOverlayZoomX = roll.zoomX;
    roll.imageOverlayZoomY = roll.zoomY;
    roll.repaint();
    return true;
}

void VeltrancioAudioProcessorEditor::onNewWorkspaceConfirmed (int result)
{
    if (result != 1)
        return;
    auto& store = processor.sketchStore;
    // The snapshot must come before the clear, or it would hold the emptied sketch instead of the
    // old notes.
    store.pushUndoSnapshot();
    store.clearNotes();
    // A new sketch: Save and Export no longer propose the name of the file the old one came from.
    processor.sketchFileName.clear();
    pianoRoll->syncFromStore();
    pianoRoll->repaint();
}
