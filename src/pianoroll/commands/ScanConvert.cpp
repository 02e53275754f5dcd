// Converting the audio scan's spectrogram into notes, away from the message thread.
#include "analysis/AudioScan.h"
#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"

void PianoRollEditor::convertScanToNotes()
{
    // A call while the worker is still busy cancels that scan instead of starting a second one.
    if (noteScanWorker != nullptr && noteScanWorker->isBusy())
    {
        noteScanWorker->stop();
        return;
    }
    ScanRequest request;
    if (audioScan == nullptr || ! refreshScanRequest (*audioScan, request))
        return;
    if (noteScanWorker == nullptr)
        noteScanWorker = std::make_unique<NoteScanWorker>();
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    noteScanWorker->start (std::move (request), {}, [safe] (std::vector<NoteData> notes) {
        // The result is handed to the message thread and the roll is checked only there, since it
        // may have been deleted while the worker ran.
        juce::MessageManager::callAsync ([safe, notes = std::move (notes)]() mutable {
            if (safe != nullptr)
                safe->onScanNotesReady (std::move (notes));
        });
    });
}

void PianoRollEditor::onScanNotesReady (std::vector<NoteData> scanned)
{
    // An empty result returns before the snapshot, so it leaves no undo step that changes nothing.
    if (scanned.empty())
    {
        repaint(); // the panel's button reads "Convert to Notes" again
        return;
    }
    // The snapshot must come before addNotes, or undo would keep the new notes.
    sketchStore->pushUndoSnapshot();
    selectedNoteIds = sketchStore->addNotes ({}, scanned);
    syncFromStore();
    repaint();
}
