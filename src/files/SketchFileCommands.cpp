/*
 * Carries a file the user picked into the processor's sketch, or the sketch out to a file. Each
 * show... function passes a chooser request to the UI with a guarded callback, which leads to the
 * handler that does the work. Opening restores a whole processor state, while import and merge
 * share addNotesFromFile and change only notes. The processor's sketchFileName ties the commands
 * together: opening and saving set it, and the proposed names are built from it.
 */
#include "files/SketchFileCommands.h"

#include "core/SketchFileName.h"
#include "core/VeltrancioAudioProcessor.h"
#include "files/FileChooserRequests.h"
#include "files/NoteFileReader.h"
#include "files/SafeFileWrite.h"
#include "files/SketchFile.h"

#include <utility>

// Both are kept as references, so the processor and the UI must outlive this object.
SketchFileCommands::SketchFileCommands (VeltrancioAudioProcessor& p, FileCommandUi& u) : processor (p), ui (u) {}

SketchFileCommands::~SketchFileCommands() = default;

/** Wraps a member callback so that it does nothing once this object is gone. */
template <typename Fn>
auto SketchFileCommands::guarded (Fn&& fn)
{
    // The lambda holds only a weak_ptr, so it does not keep `alive` going: the flag expires with
    // this object. The wrapped functions capture `this`, which is why the test must come before
    // the call.
    return [weak = std::weak_ptr<bool> (alive), fn = std::forward<Fn> (fn)] (auto&&... args) {
        if (weak.lock() != nullptr)
            fn (std::forward<decltype (args)> (args)...);
    };
}

void SketchFileCommands::showOpenSketchChooser()
{
    ui.chooseFile ({ "Open Sketch", ui.getLastBrowseDirectory(), "*.vt", false, false },
                   guarded ([this] (const juce::File& f) { openSketchFile (f); }));
}

void SketchFileCommands::openSketchFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;
    // Remembered before the checks below, so the next chooser starts here even when this file is
    // refused.
    ui.setLastBrowseDirectory (file);

    // Opening restores the instrument settings too; the render is using the instrument.
    if (processor.offlineRenderActive.load())
    {
        ui.showAlert (FileCommandUi::AlertIcon::warning, "Open Sketch",
                      "A sketch cannot be opened while audio is being rendered.");
        return;
    }

    juce::MemoryBlock bytes;
    if (! vt::files::readSketchFile (file, bytes))
    {
        ui.showAlert (FileCommandUi::AlertIcon::warning, "Open Sketch", "Failed to read file:\n" + file.getFullPathName());
        return;
    }
    // The snapshot must come before the state is replaced, or undo would return to the sketch just
    // opened.
    processor.sketchStore.pushUndoSnapshot();
    processor.setStateInformation (bytes.getData(), static_cast<int> (bytes.getSize()));
    // Set after the state is restored, so that the opened file's name wins over a name held in the
    // state.
    processor.sketchFileName = file.getFileName();
    if (onSketchChanged)
        onSketchChanged();
}

juce::String SketchFileCommands::proposedName() const
{
    // Only the last extension goes: "take.2.vt" gives "take.2". A dot at index 0 does not count as
    // one, so ".vt" is kept whole rather than cut to an empty name.
    if (const auto& file = processor.sketchFileName; file.isNotEmpty())
        return file.lastIndexOfChar ('.') > 0 ? file.upToLastOccurrenceOf (".", false, false) : file;
    // Unlike a file's name, the instance name is free text, so it is made legal first; the result
    // can be empty.
    const auto instance = vt::state::legalFileName (processor.instanceName);
    return instance.isNotEmpty() ? instance : juce::String ("Untitled");
}

juce::File SketchFileCommands::proposedFile (const juce::String& extension)
{
    // The remembered folder may have been removed or never set.
    auto folder = ui.getLastBrowseDirectory();
    if (! folder.isDirectory())
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The extension is appended, not swapped in: for "take.2" and ".mid" the result is
    // "take.2.mid", where withFileExtension would give "take.mid".
    return folder.getChildFile (proposedName() + extension);
}

// For a sketch with a file name, proposedFile ({}) serves only to find the folder; its sibling
// then takes the stored name unchanged.
juce::File SketchFileCommands::proposedSaveFile()
{
    // An opened sketch keeps its own name, extension and all.
    if (processor.sketchFileName.isNotEmpty())
        return proposedFile ({}).getSiblingFile (processor.sketchFileName);
    return proposedFile (".vt");
}

void SketchFileCommands::showSaveSketchChooser()
{
    ui.chooseFile ({ "Save Sketch", proposedSaveFile(), "*.vt", true, true },
                   guarded ([this] (const juce::File& f) { saveSketchFile (f); }));
}

void SketchFileCommands::saveSketchFile (const juce::File& chosen)
{
    if (chosen.getFullPathName().isEmpty())
        return;
    ui.setLastBrowseDirectory (chosen);

    const auto target = vt::files::withSketchExtension (chosen);
    // The chooser warned about the name the user typed; adding ".vt" may name another file.
    if (target != chosen && target.exists())
    {
        // `target` is captured by value because the answer may come after this function has
        // returned.
        ui.confirm ("Save Sketch", "\"" + target.getFileName() + "\" already exists. Do you want to replace it?",
                    "Replace", "Cancel", guarded ([this, target] (bool replace) {
                        if (replace)
                            writeSketch (target);
                    }));
        // From here the write belongs to the callback; falling through would overwrite the file
        // before the user agreed.
        return;
    }
    writeSketch (target);
}

void SketchFileCommands::writeSketch (const juce::File& target)
{
    // A sketch file does not name itself: it goes by its own name wherever it is copied or
    // moved. The instance's state keeps the name from here on.
    const auto previousName = std::exchange (processor.sketchFileName, juce::String());
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // An empty state counts as a failure and is caught before the target is touched.
    const bool written = state.getSize() > 0 && vt::files::replaceFileContents (target, state);
    // On failure the old name comes back, so the sketch stays tied to the file it had before.
    processor.sketchFileName = written ? target.getFileName() : previousName;
    if (! written)
        ui.showAlert (FileCommandUi::AlertIcon::warning, "Save Sketch",
                      "Failed to save sketch to:\n" + target.getFullPathName());
}

void SketchFileCommands::showImportMidiChooser()
{
    ui.chooseFile (vt::files::makeImportMidiChooser (ui.getLastBrowseDirectory()),
                   guarded ([this] (const juce::File& f) { importMidiFile (f); }));
}

void SketchFileCommands::showMergeMidiChooser()
{
    ui.chooseFile (vt::files::makeMergeMidiChooser (ui.getLastBrowseDirectory()),
                   guarded ([this] (const juce::File& f) { mergeMidiFile (f); }));
}

void SketchFileCommands::importMidiFile (const juce::File& file) { addNotesFromFile (file, true); }

void SketchFileCommands::mergeMidiFile (const juce::File& file) { addNotesFromFile (file, false); }

// `replace` separates import (true, the notes take the place of the sketch's) from merge (false,
// they join them).
void SketchFileCommands::addNotesFromFile (const juce::File& file, bool replace)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;
    ui.setLastBrowseDirectory (file);

    auto read = vt::files::readNoteFile (file);
    // Built once for both alerts below: 1 gives "1 note was skipped", 3 gives "3 notes were
    // skipped".
    const auto skippedText = read.skipped == 0 ? juce::String()
                                               : juce::String ((juce::int64) read.skipped)
                                                     + (read.skipped == 1 ? " note was" : " notes were")
                                                     + " skipped: a value was not a number.";
    // Leaving before the snapshot keeps a file without notes from adding an undo step that changes
    // nothing.
    if (read.notes.empty())
    {
        ui.showAlert (FileCommandUi::AlertIcon::info, replace ? "Import" : "Merge",
                      "No notes found in: " + file.getFileName() + (skippedText.isEmpty() ? "" : "\n" + skippedText));
        return;
    }

    // One undo step and one store call: the audio thread sees the sketch before or after,
    // never a half-imported file.
    processor.sketchStore.pushUndoSnapshot();
    if (replace)
    {
        // Imported notes get their default curves before the store sees them, so the replacement
        // is complete in one call.
        for (auto& n : read.notes)
        {
            n.ensureDefaultPressureCurve();
            n.ensureDefaultSlideCurve();
            n.ensureDefaultPanCurve();
        }
        processor.sketchStore.replaceNotes (read.notes);
    }
    else
    {
        processor.sketchStore.addNotes ({}, read.notes);
    }
    if (onSketchChanged)
        onSketchChanged();
    // Skipped notes do not undo the import; the alert follows the change and only reports it.
    if (skippedText.isNotEmpty())
        ui.showAlert (FileCommandUi::AlertIcon::info, replace ? "Import" : "Merge",
                      juce::String ((juce::int64) read.notes.size()) + " notes read from " + file.getFileName() + ". " + skippedText);
}
