// The tuning snap of one note. It is a store operation, but it needs the
// tuning model, which lives with the generators (the model library must not
// depend on them), so it is defined here and writes only through the store's
// own locked point operations.

#include "model/LfoAnchors.h"
#include "model/NoteIdTable.h"
#include "model/SketchStore.h"
#include "generators/Tuning.h"
#include "generators/TuningRoots.h"
#include "generators/TuningSnap.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
// The remainder of a negative number is negative in C++, so 12 is added before the second modulo:
// -1 gives 11.
int pitchClassOf (int pitch)
{
    return ((pitch % 12) + 12) % 12;
}

// The end of a note is exclusive: one that stops exactly at the beat no longer sounds there. The
// target is left out, since the question is whether it has company.
bool otherNoteSoundsAt (const std::vector<NoteData>& context, int targetId, double beat)
{
    return std::any_of (context.begin(), context.end(), [&] (const NoteData& o) {
        return o.id != targetId && o.start <= beat && beat < o.start + o.len;
    });
}
} // namespace

// Retunes one note, taking the root from `root` when that is 0 or more and otherwise from the
// notes of `context`. Returns true only when a curve was written.
bool SketchStore::applyTuningToNote (int id, const Tuning& tuning, const std::vector<NoteData>& context,
                                     double referenceHz, int root)
{
    // A tuning without steps (only from a malformed file) cannot map keys.
    if (tuning.numIntervals < 1)
        return false;

    const auto target = findNote (id);
    if (! target)
        return false;
    const NoteData& note = *target;

    const bool rootDep = tuning.rootDependent;
    // The context may contain the target itself, so ids are compared instead of testing whether
    // the list is empty.
    if (rootDep && std::none_of (context.begin(), context.end(), [id] (const NoteData& o) { return o.id != id; }))
        return false;

    const auto cents = [&] (int pitch, int r) { return tuning.centsFor (pitch, r, referenceHz); };

    int noteRoot = 0;
    if (rootDep)
    {
        // A given root wins, then the lowest note sounding at the start. A note that sounds alone
        // is its own root and so keeps its pitch.
        if (root >= 0)
            noteRoot = pitchClassOf (root);
        else if (otherNoteSoundsAt (context, id, note.start))
            noteRoot = lowestSoundingPitchClassAt (context, note.start);
        else
            noteRoot = pitchClassOf (note.nn);
    }

    if (note.PP.empty())
    {
        const double e = (rootDep && pitchClassOf (note.nn) == noteRoot) ? 0.0 : cents (note.nn, noteRoot) / 100.0;
        // The negated test also stops on a NaN, so none is written. The threshold is in semitones,
        // a hundredth of a cent.
        if (! (std::abs (e) > 0.0001))
            return false;
        // Point times are fractions of the note's length, so 0 and 1 make a flat curve over the
        // whole note.
        insertPitchPoint (id, 0.0, e);
        insertPitchPoint (id, 1.0, e);
        return true;
    }

    const auto& pts = note.PP;
    std::vector<std::optional<int>> known (pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i)
    {
        // The root plays no part without root dependence; the 0 merely keeps the entry from
        // counting as open.
        if (! rootDep)
            known[i] = 0;
        else if (root >= 0)
            known[i] = pitchClassOf (root);
        else
        {
            double h = note.start + pts[i].t * note.len;
            // A point at the end of the note would fall on the beat where the next chord may
            // begin, so it listens slightly earlier, though not before the note's start. With
            // start 4 and length 2, a point at 1.0 listens at 5.99 instead of 6.
            if (pts[i].t >= 0.99)
                h = std::max (h - 0.01, note.start);
            if (otherNoteSoundsAt (context, id, h))
                known[i] = lowestSoundingPitchClassAt (context, h);
        }
    }
    // Points with no other note sounding are still open here; the callback offers the pitch class
    // the point itself sounds.
    const auto roots = vt::fillOpenRoots (known, [&] (int i) {
        return pitchClassOf (vt::nearestInt (note.nn + pts[static_cast<std::size_t> (i)].value));
    });

    // With other than 12 steps and no root, steps do not pair off with keys, so the exact pitch is
    // snapped instead of its nearest key, and the reference shift is added separately.
    const bool useGrid = ! rootDep && tuning.numIntervals != 12;
    const double shift = vt::referenceShiftCents (referenceHz) / 100.0;

    bool changed = false;
    auto tuned = pts;
    for (std::size_t i = 0; i < pts.size(); ++i)
    {
        const double g = note.nn + pts[i].value;
        if (! std::isfinite (g))
            continue;
        const int k = vt::nearestInt (g);
        const int r = roots[i];

        // Curve values are offsets from the note's own key. For key 60 and value 3.9, g is 63.9
        // and k is 64; if the tuning gives -13.7 cents there, the new value is 4 - 0.137 = 3.863.
        double wanted = 0.0;
        if (rootDep && pitchClassOf (k) == r)
            wanted = k - note.nn;
        else if (! useGrid)
            wanted = k - note.nn + cents (k, r) / 100.0;
        else
            wanted = vt::nearestEdoGridPitch (g, tuning.numIntervals) - note.nn + shift;

        if (std::abs (wanted - pts[i].value) > 0.0001)
        {
            tuned[i].t = std::clamp (pts[i].t, 0.0, 1.0);
            tuned[i].value = wanted;
            changed = true;
        }
    }
    // One write of the whole curve: the LFO anchors follow their points should it re-sort.
    if (changed)
        setPitchCurveFollowingAnchors (id, tuned, tuned, note.LFO);
    return changed;
}

namespace
{
/** Retunes one note in place against a fixed root; true when a value changed. */
bool retuneWithRoot (NoteData& note, const Tuning& tuning, double referenceHz, int root)
{
    const bool rootDep = tuning.rootDependent;
    // No chord is searched here, so the caller must have settled the root: a -1 would simply count
    // as pitch class 11.
    const int noteRoot = rootDep ? pitchClassOf (root) : 0;
    const auto cents = [&] (int pitch) { return tuning.centsFor (pitch, noteRoot, referenceHz); };
    if (note.PP.empty())
    {
        const double e = (rootDep && pitchClassOf (note.nn) == noteRoot) ? 0.0 : cents (note.nn) / 100.0;
        if (! (std::abs (e) > 0.0001))
            return false;
        // This edits the note directly instead of going through insertPitchPoint, so the LFO
        // anchors are shifted by hand ahead of each new point.
        vt::anchors::shiftForInsert (note.LFO, 0, 0);
        note.PP.emplace_back (0.0, e);
        vt::anchors::shiftForInsert (note.LFO, 1, 1);
        note.PP.emplace_back (1.0, e);
        return true;
    }
    const bool useGrid = ! rootDep && tuning.numIntervals != 12;
    const double shift = vt::referenceShiftCents (referenceHz) / 100.0;
    bool changed = false;
    // Only values change; times and order stay as they are, so the anchors need no update.
    for (auto& p : note.PP)
    {
        const double g = note.nn + p.value;
        if (! std::isfinite (g))
            continue;
        const int k = vt::nearestInt (g);
        double wanted = 0.0;
        if (rootDep && pitchClassOf (k) == noteRoot)
            wanted = k - note.nn;
        else if (! useGrid)
            wanted = k - note.nn + cents (k) / 100.0;
        else
            wanted = vt::nearestEdoGridPitch (g, tuning.numIntervals) - note.nn + shift;
        if (std::abs (wanted - p.value) > 0.0001)
        {
            p.value = wanted;
            changed = true;
        }
    }
    return changed;
}
} // namespace

std::set<int> SketchStore::applyTuningToNotes (const std::set<int>& ids, const Tuning& tuning, double referenceHz, int root)
{
    std::set<int> changed;
    if (tuning.numIntervals < 1 || ids.empty())
        return changed;
    // One lock spans the whole set, and the change is marked once after the last note. Ids that
    // are not in the store are skipped.
    const EditLock lock (*this);
    // A root-dependent tuning needs some other note to hear the root against.
    if (tuning.rootDependent && notesLocked().size() < 2)
        return changed;
    for (const int id : ids)
        if (auto* n = findNoteLocked (id); n != nullptr && retuneWithRoot (*n, tuning, referenceHz, root))
            changed.insert (id);
    if (! changed.empty())
        markChangedLocked();
    return changed;
}

void SketchStore::moveNotesRetuned (const std::vector<NoteMoveTarget>& targets, const Tuning& tuning, double referenceHz, int root)
{
    const EditLock lock (*this);
    // The moves come first so that the retuning works on the notes as moved, all within the same
    // lock.
    bool any = moveNotesLocked (targets);
    // When the tuning cannot be applied, only the retuning is skipped; the moves stand and are
    // still marked as a change.
    if (tuning.numIntervals >= 1 && ! (tuning.rootDependent && notesLocked().size() < 2))
    {
        // The moved notes, found as the moves found them; each retuned once.
        const auto byId = vt::firstNotesOfTargets (editNotesLocked(), targets);
        for (const auto& [id, n] : byId)
            if (n != nullptr && retuneWithRoot (*n, tuning, referenceHz, root))
                any = true;
    }
    if (any)
        markChangedLocked();
}
