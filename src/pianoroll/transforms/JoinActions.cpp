// Joining notes: the selection into one gliding note, two notes at a pair of points, and
// the "Join Settings" dialog whose Join button joins with what it shows.
#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/transforms/JoinCurve.h"
#include "pianoroll/transforms/TransformLaunch.h"

#include <algorithm>
#include <map>

void PianoRollEditor::joinSelectedNotes()
{
    if (selectedNoteIds.size() < 2)
        return;
    std::vector<NoteData> members;
    for (const auto& n : sketchStore->getNotes())
        if (selectedNoteIds.count (n.id) > 0)
            members.push_back (n);
    const auto joined = vt::roll::joinNotes (members, joinSettings);
    if (! joined.has_value())
        return; // fewer than two found, or no length: nothing changes, no undo step
    std::set<int> memberIds;
    for (const auto& m : members)
        memberIds.insert (m.id);
    std::vector<NoteData> added { *joined };
    sketchStore->pushUndoSnapshot();
    const auto ids = sketchStore->addNotes (memberIds, added);
    selectedNoteIds = ids;
    selectedPoints.clear();
    activeNoteId = ids.empty() ? -1 : *ids.begin();
    syncFromStore();
    repaint();
}

namespace
{
const NoteData* findIn (const std::vector<NoteData>& notes, int id)
{
    const auto it = std::find_if (notes.begin(), notes.end(), [id] (const NoteData& n) { return n.id == id; });
    return it == notes.end() ? nullptr : &*it;
}

/** The two notes of a point pair that fits (the last point of one, the first of the other),
    earlier part first; nothing when it does not fit. */
std::optional<std::pair<NoteData, NoteData>> fittingPair (const std::vector<NoteData>& notes, std::pair<int, int> p1,
                                                          std::pair<int, int> p2)
{
    if (p1.first == p2.first)
        return std::nullopt;
    const auto* n1 = findIn (notes, p1.first);
    const auto* n2 = findIn (notes, p2.first);
    if (n1 == nullptr || n2 == nullptr)
        return std::nullopt;
    const auto last = [] (const NoteData& n) { return (int) n.PP.size() - 1; };
    if (p1.second == last (*n1) && p2.second == 0 && ! n2->PP.empty())
        return std::pair { *n1, *n2 };
    if (p2.second == last (*n2) && p1.second == 0 && ! n1->PP.empty())
        return std::pair { *n2, *n1 };
    return std::nullopt;
}
} // namespace

void PianoRollEditor::joinNotesAtSelectedPoints()
{
    if (selectedPoints.size() < 2)
        return;
    const auto notesNow = sketchStore->getNotes();
    if (selectedPoints.size() == 2)
        if (const auto pair = fittingPair (notesNow, *selectedPoints.begin(), *std::next (selectedPoints.begin())))
        {
            const auto joined = vt::roll::joinAtPoints (pair->first, pair->second);
            if (! joined.has_value())
                return;
            std::vector<NoteData> added { joined->note };
            sketchStore->pushUndoSnapshot();
            const auto ids = sketchStore->addNotes ({ pair->first.id, pair->second.id }, added);
            const int id = ids.empty() ? -1 : *ids.begin();
            selectedNoteIds = ids;
            activeNoteId = id;
            selectedPoints.clear();
            const auto& curve = added.front().PP;
            for (size_t i = 0; i < curve.size(); ++i)
                if (std::abs (curve[i].t - joined->midpointT) < 0.001)
                {
                    selectedPoints.insert ({ id, (int) i });
                    break;
                }
            syncFromStore();
            repaint();
            return;
        }

    // Any other selection: each note's selected points merge into one point.
    std::map<int, std::vector<int>> byNote;
    for (const auto& [noteId, index] : selectedPoints)
        byNote[noteId].push_back (index);
    std::erase_if (byNote, [] (const auto& entry) { return entry.second.size() < 2; });
    if (byNote.empty())
        return; // nothing to merge: no undo step
    sketchStore->pushUndoSnapshot();
    selectedPoints.clear();
    for (const auto& [noteId, indices] : byNote)
        if (const int merged = sketchStore->mergePitchPoints (noteId, indices); merged >= 0)
            selectedPoints.insert ({ noteId, merged });
    syncFromStore();
    repaint();
}

void PianoRollEditor::showJoinSettingsDialog()
{
    using namespace vt::transforms;
    // Built by hand: the dialog is bound to the roll's settings, which the shared launcher
    // cannot hand it; the steps are the same (an open one goes without its callbacks).
    applyOtherPreviews (*this, TransformKind::join);
    closeTransformDialog (*this, joinSettingsDialog);
    joinSettingsDialog = std::make_unique<JoinSettingsDialog> (joinSettings, transformLook (*this));
    {
        auto& dialog = *joinSettingsDialog;
        dialog.setHasSelection (! selectedNoteIds.empty());
        dialog.onApply = [this] {
            auto* d = joinSettingsDialog.get();
            if (d == nullptr)
                return;
            d->copyRandomiseInto (joinSettings);
            if (joinSettings.randomize)
                joinSettings.seed = juce::Random::getSystemRandom().nextInt();
            if (selectedNoteIds.empty() && activeNoteId >= 0)
                selectedNoteIds.insert (activeNoteId);
            if (selectedNoteIds.size() < 2)
                return;
            joinSelectedNotes();
            d->setHasSelection (! selectedNoteIds.empty());
        };
        // Done: the settings are kept and the dialog goes once the click has returned.
        dialog.onCancel = [this] {
            if (joinSettingsDialog == nullptr)
                return;
            joinSettingsDialog->copyRandomiseInto (joinSettings);
            closeTransformDialog (*this, joinSettingsDialog);
            repaint();
        };
    }
    showTransformDialog (*this, TransformKind::join, *joinSettingsDialog);
    wakeTimer(); // the candidates pulse while the dialog waits
}
