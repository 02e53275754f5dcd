#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"

#include <map>
#include <vector>

// Tuning Snap keeps edited notes on the selected tuning. The calls come from the edits
// themselves (a point added or dragged, a note placed, moved, pasted or placed from a
// pattern), after their undo step; the roll picks the retuned curves up at its next sync.
// The tuning list is the one cached when the panel opened: no edit reads the disk.

bool PianoRollEditor::loadSelectedTuning()
{
    if (! tuningListBuilt)
        rebuildTuningList();
    if (tuningIndex < 0 || tuningIndex >= static_cast<int> (tuningList.size()))
    {
        tuningLoaded = false;
        return false;
    }
    currentTuning = tuningList[static_cast<size_t> (tuningIndex)];
    tuningLoaded = true;
    return true;
}

void PianoRollEditor::applyTuningSnapToNotes (const std::set<int>& noteIds)
{
    if (! tuningSnapOn || noteIds.empty())
        return;
    if (! tuningLoaded && ! loadSelectedTuning())
        return;
    // The pitch LFOs of the retuned notes follow their moved anchors.
    for (const int id : sketchStore->applyTuningToNotes (noteIds, currentTuning, tuningReferenceHz,
                                                         juce::jlimit (0, 11, static_cast<int> (scaleRoot))))
        regeneratePitchLfos (id);
}

void PianoRollEditor::applyTuningSnapToNote (int noteId)
{
    applyTuningSnapToNotes ({ noteId });
}

void PianoRollEditor::moveNotesWithTuningSnap (const std::vector<NoteMoveTarget>& targets)
{
    if (! (tuningSnapOn && (tuningLoaded || loadSelectedTuning())))
    {
        sketchStore->moveNotes (targets);
        return;
    }
    // The curves of the notes under pitch LFOs, to tell which ones the retuning moved.
    std::map<int, std::vector<PitchPoint>> underLfo;
    for (const auto& target : targets)
        sketchStore->readNote (target.id, [&underLfo] (const NoteData& n) {
            if (! n.LFO.empty())
                underLfo.emplace (n.id, n.PP);
        });
    sketchStore->moveNotesRetuned (targets, currentTuning, tuningReferenceHz, juce::jlimit (0, 11, static_cast<int> (scaleRoot)));
    for (const auto& entry : underLfo)
    {
        bool moved = false;
        sketchStore->readNote (entry.first, [&moved, &entry] (const NoteData& n) { moved = n.PP != entry.second; });
        if (moved)
            regeneratePitchLfos (entry.first);
    }
}
