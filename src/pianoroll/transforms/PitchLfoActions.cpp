/*
 * Applies the last used pitch LFO to the selected notes in one go, and handles the segment menu
 * and the LFO commands. The quick LFO first checks whether any note would change, then pushes one
 * undo step and writes to the store note by note. The roll works on `notes`, its own view of the
 * store, so each stage that depends on earlier writes is preceded by syncFromStore.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/CurveEvaluation.h"
#include "model/SketchStore.h"
#include "generators/lfo/LfoPoints.h"
#include "pianoroll/commands/RollCommands.h"
#include "pianoroll/transforms/TransformCommands.h"
#include "pianoroll/transforms/TransformProtocol.h"

// The pitch LFO's popup menu on a segment and the quick LFO, which repeats the last applied
// LFO on the selected notes; and the command rows of the three LFO kinds.

namespace
{
using Roll = PianoRollEditor;

/** The points of a note the quick LFO spans: its selected points when two or more, else all. */
std::pair<int, int> quickRange (const Roll& roll, const NoteData& n)
{
    int first = -1, last = -1, count = 0;
    for (const auto& [noteId, index] : roll.selectedPoints)
        if (noteId == n.id && index >= 0 && index < static_cast<int> (n.PP.size()))
        {
            first = first < 0 ? index : std::min (first, index);
            last = std::max (last, index);
            ++count;
        }
    // A single selected point spans nothing, so the whole curve is used. Selected points 4, 1 and
    // 2 give {1, 4}; an empty curve gives {0, -1}, which is why callers test a < b.
    if (count < 2)
        return { 0, static_cast<int> (n.PP.size()) - 1 };
    return { first, last };
}

// Segments that only touch do not overlap: one from 1 to 2 leaves the range 2 to 3 free.
bool overlapsAny (const NoteData& n, double t0, double t1)
{
    return std::any_of (n.LFO.begin(), n.LFO.end(), [=] (const LfoSegment& s) { return s.t0 < t1 && s.t1 > t0; });
}
} // namespace

// Returns false, with no undo step pushed, when nothing is selected, no LFO was applied yet or no
// selected note can take one.
bool PianoRollEditor::quickLfo()
{
    if (selectedNoteIds.empty() || ! hasLastLfo)
        return false;
    // Done before the notes are read, so that the check sees them as they are once an open
    // transform has been cancelled.
    vt::transforms::cancelForQuickApply (*this, vt::transforms::TransformKind::lfo);
    syncFromStore();
    // Only a quick LFO that changes something leaves an undo step (and clears the redo history).
    bool changes = false;
    for (const auto& n : notes)
        if (selectedNoteIds.count (n.id) != 0)
        {
            // Such a note counts as a change because it is given end points below.
            if (n.PP.size() < 2)
                changes = true;
            else if (const auto [a, b] = quickRange (*this, n); a < b && ! overlapsAny (n, n.PP[static_cast<size_t> (a)].t, n.PP[static_cast<size_t> (b)].t))
                changes = true;
        }
    if (! changes)
        return false;
    sketchStore->pushUndoSnapshot();
    bool gaveEnds = false;
    for (const auto& n : notes)
        if (selectedNoteIds.count (n.id) != 0 && n.PP.size() < 2)
        {
            sketchStore->ensurePitchCurveEnds (n.id);
            gaveEnds = true;
        }
    // Synced after the loop, not inside it, because the loop is walking `notes`.
    if (gaveEnds)
        syncFromStore();
    const auto current = notes;
    for (const auto& n : current)
    {
        if (selectedNoteIds.count (n.id) == 0 || n.PP.size() < 2)
            continue;
        // Worked out again, as notes that were just given end points have a range only now.
        const auto [a, b] = quickRange (*this, n);
        if (a >= b)
            continue;
        // The last LFO supplies the shape; its span, end values and anchors are replaced by those
        // of this note.
        auto s = lastLfo;
        const auto& pa = n.PP[static_cast<size_t> (a)];
        const auto& pb = n.PP[static_cast<size_t> (b)];
        s.t0 = pa.t;
        s.p0 = pa.value;
        s.t1 = pb.t;
        s.p1 = pb.value;
        s.ai0 = a;
        s.ai1 = b;
        // Tested for each note, since the check above only showed that at least one could change.
        if (overlapsAny (n, s.t0, s.t1))
            continue;
        // The LFO rides on the note's existing curve; the lambda holds its own copy of the points.
        s.GP = generateLfoPoints (s, [points = n.PP] (double t) { return evaluatePitchCurve (points, t); });
        sketchStore->addPitchLfo (n.id, s);
    }
    syncFromStore();
    return true;
}

void PianoRollEditor::showPitchLfoMenu (int noteId, int segmentIndex, juce::Point<float> at)
{
    juce::PopupMenu menu;
    menu.addItem (1, "Edit LFO");
    menu.addItem (2, "Bake LFO to Points");
    menu.addSeparator();
    menu.addItem (3, "Delete LFO");
    juce::Component::SafePointer<Roll> safe (this);
    environment->showMenu (*this, menu, at, [safe, noteId, segmentIndex] (int id) {
        if (safe != nullptr)
            safe->onPitchLfoMenuResult (id, noteId, segmentIndex);
    });
}

// Carries out the chosen row. Edit returns early, while bake and delete push an undo step first
// and share the refresh at the end.
void PianoRollEditor::onPitchLfoMenuResult (int itemId, int noteId, int segmentIndex)
{
    switch (itemId)
    {
        case 1:
        {
            // The note may have changed while the menu was open, so it is fetched afresh and the
            // index checked.
            syncFromStore();
            const auto* n = findRollNote (noteId);
            if (n == nullptr || segmentIndex < 0 || segmentIndex >= static_cast<int> (n->LFO.size()) || n->PP.empty())
                return;
            const auto segment = n->LFO[static_cast<size_t> (segmentIndex)];
            const int count = static_cast<int> (n->PP.size());
            int first = -1, last = -1;
            // Finds the first point at or after t0 and the last at or before t1, within 0.001.
            // Points at 0, 1, 2 and 3 with a segment from 1 to 2 give 1 and 2; an end without a
            // match falls back to the curve's own end.
            for (int i = 0; i < count; ++i)
            {
                const double t = n->PP[static_cast<size_t> (i)].t;
                if (first < 0 && t >= segment.t0 - 0.001)
                    first = i;
                if (t <= segment.t1 + 0.001)
                    last = i;
            }
            showPitchLfoDialog (noteId, std::max (first, 0), last < 0 ? count - 1 : last);
            // The launch can be refused, so the segment is loaded only if the dialog is open on
            // this note. The index set here overrides the one the launch found by comparing times.
            if (lfoDialog != nullptr && lfoNoteId == noteId)
            {
                lfoEditIndex = segmentIndex;
                lfoDialog->loadSegment (segment);
            }
            return;
        }
        case 2:
            sketchStore->pushUndoSnapshot();
            sketchStore->bakePitchLfo (noteId, segmentIndex);
            break;
        case 3:
            sketchStore->pushUndoSnapshot();
            sketchStore->removePitchLfo (noteId, segmentIndex);
            break;
        default: return;
    }
    syncFromStore();
    repaint();
}

namespace vt::transforms
{
void installLfoActions (vt::roll::RollCommandTable& table)
{
    using vt::roll::CommandId;
    using Target = vt::roll::CommandTarget;
    // Returns true even when quickLfo finds nothing to change.
    table.setAction (CommandId::quickLfo, [] (Roll& r, const Target&) {
        // With nothing selected the active note is the one to modulate.
        if (r.selectedNoteIds.empty() && r.activeNoteId >= 0)
            r.selectedNoteIds.insert (r.activeNoteId);
        r.quickLfo();
        r.repaint();
        return true;
    });
    // The expression panel's curve: 1 pressure, 2 slide, 3 pan.
    table.setAction (CommandId::expressionLfoDialog, [] (Roll& r, const Target& t) {
        r.showExpressionLfoDialog (t.noteId, r.exprLaneMode, t.first, t.last);
        return true;
    });
    // Here `first` carries the segment's index, not a point's.
    table.setAction (CommandId::expressionLfoEdit, [] (Roll& r, const Target& t) {
        r.editExpressionLfo (t.noteId, t.first);
        return true;
    });
    // For the two lane commands the target's noteId carries the lane's id.
    table.setAction (CommandId::laneLfoDialog, [] (Roll& r, const Target& t) {
        r.showLaneLfoDialog (t.noteId, t.first, t.last);
        return true;
    });
    table.setAction (CommandId::laneLfoMenu, [] (Roll& r, const Target& t) {
        r.showLaneLfoMenu (t.noteId, t.first, r.getEnvironment().mousePosition (r));
        return true;
    });
}
} // namespace vt::transforms
