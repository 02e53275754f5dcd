#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "files/NoteFileReader.h"
#include "pianoroll/tools/FileDropPlacement.h"

// Files dragged onto the roll: note files show a ghost of their notes where they would land
// and are inserted on the drop as one undo step; images become the overlay and audio files
// ask to be scanned, the File menu's way.

using vt::roll::DroppedFileKind;

namespace
{
/** The file's notes, moved to start at beat 0, or why there are none. */
vt::files::NoteReadResult readDroppedNotes (const juce::String& path)
{
    auto read = vt::files::readNoteFile (juce::File (path));
    vt::roll::moveNotesToBeatZero (read.notes);
    return read;
}
} // namespace

bool PianoRollEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& f : files)
        if (vt::roll::droppedFileKind (f) != DroppedFileKind::other)
            return true;
    return false;
}

void PianoRollEditor::placeFileDrag (int x, int y)
{
    fileDragX = static_cast<float> (x);
    fileDragY = static_cast<float> (y);
    fileDragBeat = snapBeatToGridNonNegative (xToBeat (fileDragX), false);
    fileDragPitchOffset = vt::roll::dropPitchShift (juce::jlimit (0, 127, yToPitch (fileDragY)), fileDragLowestPitch);
}

void PianoRollEditor::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    fileDragOver = true;
    fileDragHasNotes = false;
    fileDragNotes.clear();
    const auto path = vt::roll::firstDroppedFile (files, DroppedFileKind::notes);
    if (path.isNotEmpty())
    {
        auto read = readDroppedNotes (path);
        if (! read.notes.empty())
        {
            fileDragNotes = std::move (read.notes);
            fileDragHasNotes = true;
            fileDragLowestPitch = vt::roll::lowestNotePitch (fileDragNotes);
        }
    }
    placeFileDrag (x, y);
    repaint();
}

void PianoRollEditor::fileDragMove (const juce::StringArray&, int x, int y)
{
    placeFileDrag (x, y);
    repaint();
}

void PianoRollEditor::fileDragExit (const juce::StringArray&)
{
    fileDragOver = false;
    fileDragHasNotes = false;
    fileDragNotes.clear();
    fileDragPitchOffset = 0;
    repaint();
}

void PianoRollEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    // The ghost's notes and place, when it showed one; the drag state ends here.
    const bool hadGhost = fileDragOver && fileDragHasNotes && ! fileDragNotes.empty();
    auto notesToDrop = std::move (fileDragNotes);
    const double ghostBeat = fileDragBeat;
    const int ghostShift = fileDragPitchOffset;
    fileDragOver = false;
    fileDragHasNotes = false;
    fileDragNotes.clear();
    fileDragPitchOffset = 0;
    repaint();

    for (const auto& f : files)
        if (vt::roll::droppedFileKind (f) == DroppedFileKind::image && onDropImage && onDropImage (juce::File (f)))
            return;
    const auto audio = vt::roll::firstDroppedFile (files, DroppedFileKind::audio);
    if (audio.isNotEmpty() && onDropAudio)
    {
        onDropAudio (juce::File (audio));
        return;
    }
    const auto path = vt::roll::firstDroppedFile (files, DroppedFileKind::notes);
    if (path.isEmpty())
        return;

    double beat = ghostBeat;
    int shift = ghostShift;
    if (! hadGhost)
    {
        auto read = readDroppedNotes (path);
        const auto name = juce::File (path).getFileName();
        if (read.failed())
        {
            environment->showAlert ("Drop File", "Could not read " + name + ": " + read.error);
            return;
        }
        if (read.notes.empty())
        {
            environment->showAlert ("Drop File", "No notes found in: " + name);
            return;
        }
        notesToDrop = std::move (read.notes);
        fileDragLowestPitch = vt::roll::lowestNotePitch (notesToDrop);
        placeFileDrag (x, y);
        beat = fileDragBeat;
        shift = fileDragPitchOffset;
        fileDragPitchOffset = 0;
    }

    // One undo step and one store call, however many notes.
    auto placed = vt::roll::placedDroppedNotes (notesToDrop, beat, shift);
    sketchStore->pushUndoSnapshot();
    sketchStore->addNotes ({}, placed);
    syncFromStore();
    repaint();
}
