/*
 * Edits whole notes in the store: replaces, adds, re-times and reinserts them, and sets length,
 * velocity, colours and other display values. A method holds an EditLock for its scope, finds
 * notes by id through the Locked helpers, writes to them and ends in markChangedLocked; an unknown
 * id leaves the notes as they are. The re-timing methods share retimeNoteData, which rewrites
 * curve times, stored as fractions of the note, so that points stay on their beats. Where pitch
 * points are then replaced, the LFO anchors, which are indices into those points, are repaired
 * last.
 */
#include "model/SketchStore.h"

#include "model/LfoAnchors.h"
#include "model/SketchLimits.h"

#include <algorithm>
#include <cmath>

namespace
{
// In beats. Being above zero, it also keeps the division by L2 in Retime valid.
constexpr double minNoteLength = 1.0 / 64.0;

double clampedLength (double len) noexcept
{
    // NaN or infinity lands on the minimum instead of poisoning the note.
    return std::isfinite (len) ? std::max (len, minNoteLength) : minNoteLength;
}

// Maps a fraction of the old span (s, L) to a fraction of the new span (s2, L2),
// so that the point keeps sounding at the same beat.
struct Retime
{
    // Starts and lengths in beats. L2 must be above zero, which clampedLength ensures in
    // retimeNoteData.
    double s, L, s2, L2;

    double operator() (double t) const noexcept
    {
        // At t 0.5, a note at beat 4 with length 2 sounds its point at beat 5; if the length grows
        // to 4, the point maps to (4 + 1 - 4) / 4 = 0.25.
        const double mapped = (s + t * L - s2) / L2;
        // NaN is caught first because std::clamp would pass it through. Points outside the new
        // span gather at its edge: when length 2 is cut to 1, t 0.75 gives 1.5 and ends at 1.
        return std::isnan (mapped) ? 0.0 : std::clamp (mapped, 0.0, 1.0);
    }
};

// The map never decreases as t grows, so finite times that were in order stay in order and need no
// sort afterwards.
void retimePoints (std::vector<PitchPoint>& points, const Retime& map, bool scaleHandles)
{
    // Horizontal handle offsets are distances, so they need the ratio of the lengths but not the
    // shift of the start: from length 2 to 4, k is 0.5 and an offset of 0.2 becomes 0.1. The
    // vertical offsets hiy and hoy do not depend on the length and stay.
    const double k = map.L / map.L2;
    for (auto& p : points)
    {
        p.t = map (p.t);
        if (scaleHandles)
        {
            p.hix *= k;
            p.hox *= k;
        }
    }
}
} // namespace

void SketchStore::replaceNote (int id, const NoteData& replacement)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        // The stored note keeps its own id, whatever id the replacement carries, so lookups by
        // that id still find it.
        const auto keepId = n->id;
        *n = replacement;
        n->id = keepId;
        n->playKey = 0;
        markChangedLocked();
    }
}

void SketchStore::replaceNotesById (const std::vector<NoteData>& replacements)
{
    const EditLock lock (*this);
    bool any = false;
    // Here the id inside each replacement selects the note. Ids without a match are skipped, and
    // if none matches no change is marked.
    for (const auto& r : replacements)
        if (auto* n = findNoteLocked (r.id))
        {
            *n = r;
            n->playKey = 0;
            vt::sketch_limits::trimToLimits (*n);
            any = true;
        }
    if (any)
        markChangedLocked();
}

// Removes and adds under one lock and returns the ids of the added notes. The loop works on the
// caller's own elements, so newNotes comes back with the new ids, default curves and trimming
// applied.
std::set<int> SketchStore::addNotes (const std::set<int>& idsToRemove, std::vector<NoteData>& newNotes)
{
    std::set<int> added;
    const EditLock lock (*this);
    auto& notes = editNotesLocked();

    if (! idsToRemove.empty())
        std::erase_if (notes, [&] (const NoteData& n) { return idsToRemove.count (n.id) != 0; });

    notes.reserve (notes.size() + newNotes.size());
    for (auto& n : newNotes)
    {
        assignNewIdLocked (n);
        n.ensureDefaultPressureCurve();
        n.ensureDefaultSlideCurve();
        n.ensureDefaultPanCurve();
        vt::sketch_limits::trimToLimits (n);
        // Stores a copy, so it has to follow the id, the default curves and the trimming.
        notes.push_back (n);
        added.insert (n.id);
    }
    markChangedLocked();
    return added;
}

namespace
{
/** Moves and resizes a note keeping every curve point at the beat where it sounds. */
void retimeNoteData (NoteData& n, double newStart, double newLen)
{
    // A start that is negative or not finite becomes beat 0.
    const double s2 = std::isfinite (newStart) ? std::max (newStart, 0.0) : 0.0;
    const double L2 = clampedLength (newLen);
    const double L = n.len;

    // With an old length near zero or not finite, a fraction gives no usable beat. The curves then
    // keep their fractions and only start and length change.
    if (L > 0.0001 && std::isfinite (L))
    {
        // Built from the old start and length, so n.start and n.len may be overwritten only after
        // all curves have been mapped.
        const Retime map { n.start, L, s2, L2 };
        retimePoints (n.PP, map, true);
        retimePoints (n.PressP, map, false);
        retimePoints (n.SlideP, map, false);
        retimePoints (n.PanP, map, false);
        // Segment spans and their generated points are fractions of the whole note, not of the
        // segment, so the same map serves both.
        for (auto& seg : n.LFO)
        {
            seg.t0 = map (seg.t0);
            seg.t1 = map (seg.t1);
            retimePoints (seg.GP, map, true);
        }
        for (auto& seg : n.ExprLFO)
        {
            seg.t0 = map (seg.t0);
            seg.t1 = map (seg.t1);
            retimePoints (seg.EAP, map, true);
        }
    }

    n.start = s2;
    n.len = L2;
}
} // namespace

void SketchStore::retimeNote (int id, double newStart, double newLen)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr)
        return;
    retimeNoteData (*n, newStart, newLen);
    markChangedLocked();
}

void SketchStore::retimeNotes (const std::vector<NoteSpanTarget>& targets)
{
    const EditLock lock (*this);
    bool any = false;
    for (const auto& t : targets)
        if (auto* n = findNoteLocked (t.id))
        {
            retimeNoteData (*n, t.start, t.length);
            any = true;
        }
    if (any)
        markChangedLocked();
}

// The given curve is taken as fractions of the new span, so it is stored without mapping and
// replaces the points that retimeNoteData has just moved.
void SketchStore::retimeNoteWithPitchCurve (int id, double newStart, double newLen, const std::vector<PitchPoint>& curve)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr)
        return;
    retimeNoteData (*n, newStart, newLen);
    n->PP.clear();
    for (const auto& p : curve)
        if (! std::isnan (p.t) && ! std::isnan (p.value))
            n->PP.push_back (p);
    // A stable sort keeps points that share a time in the order given, which preserves the
    // direction of a step. NaN times were dropped above because they would break the ordering.
    std::stable_sort (n->PP.begin(), n->PP.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
    vt::anchors::clearInvalid (n->LFO, n->PP.size());
    markChangedLocked();
}

void SketchStore::retimeNotesWithPitchCurves (const std::vector<NoteRetimeCurve>& targets)
{
    const EditLock lock (*this);
    for (const auto& target : targets)
        if (auto* n = findNoteLocked (target.id))
        {
            retimeNoteData (*n, target.start, target.length);
            // Taken after the re-timing, so the old points already use fractions of the new span
            // and remapByTime can compare their times with those of the new curve.
            const auto before = std::move (n->PP);
            n->PP.clear();
            for (const auto& p : target.curve)
                if (std::isfinite (p.t) && std::isfinite (p.value))
                    n->PP.push_back (p);
            std::stable_sort (n->PP.begin(), n->PP.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
            vt::anchors::remapByTime (n->LFO, before, n->PP);
        }
    markChangedLocked();
}

// Puts notes back under the ids they carry, where addNotes would assign new ones. A note whose id
// is not positive or is already in use is skipped.
void SketchStore::reinsertNotes (const std::vector<NoteData>& notesWithIds)
{
    const EditLock lock (*this);
    auto& notes = editNotesLocked();
    for (const auto& note : notesWithIds)
    {
        if (note.id <= 0 || findNoteLocked (note.id) != nullptr)
            continue;
        notes.push_back (note);
        notes.back().playKey = 0;
        vt::sketch_limits::trimToLimits (notes.back());
        // Keeps later ids unique: reinserting id 12 while nextId is 9 raises nextId to 13.
        nextId = std::max (nextId, note.id + 1);
    }
    markChangedLocked();
}

// Unlike retimeNote, this leaves the curve fractions alone, so the curves stretch with the note: a
// point at 0.5 moves from 1 beat after the start to 2 when the length goes from 2 to 4.
void SketchStore::setNoteLength (int id, double len)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        n->len = clampedLength (len);
        markChangedLocked();
    }
}

void SketchStore::setVelocity (int id, int vel)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        // The floor is 1 because a MIDI note-on with velocity 0 means note-off. A release velocity
        // may be 0.
        n->vel = std::clamp (vel, 1, 127);
        markChangedLocked();
    }
}

void SketchStore::setReleaseVelocity (int id, int relVel)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        n->relVel = std::clamp (relVel, 0, 127);
        markChangedLocked();
    }
}

void SketchStore::setNoteColours (int id, std::uint32_t colA, std::uint32_t colB)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        n->customColours = true;
        n->colA = colA;
        n->colB = colB;
        n->desDef = false;
        markChangedLocked();
    }
}

void SketchStore::setNoteColours (const std::set<int>& ids, std::uint32_t colA, std::uint32_t colB)
{
    const EditLock lock (*this);
    for (auto& n : editNotesLocked())
        if (ids.count (n.id) > 0)
        {
            n.customColours = true;
            n.colA = colA;
            n.colB = colB;
            n.desDef = false;
        }
    markChangedLocked();
}

// Only the flags are cleared; colA and colB keep their last values.
void SketchStore::clearNoteColours (int id)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        n->customColours = false;
        n->desDef = false;
        markChangedLocked();
    }
}

void SketchStore::setGhosted (const std::set<int>& ids, bool ghosted)
{
    const EditLock lock (*this);
    bool changedAny = false;
    for (const int id : ids)
        if (auto* n = findNoteLocked (id))
        {
            n->ghosted = ghosted;
            changedAny = true;
        }
    if (changedAny)
        markChangedLocked();
}

void SketchStore::setOpacity (const std::set<int>& ids, float opacity)
{
    // std::clamp would let NaN through, so such a value is refused before the lock is taken.
    if (! std::isfinite (opacity))
        return;
    const EditLock lock (*this);
    bool changedAny = false;
    for (const int id : ids)
        if (auto* n = findNoteLocked (id))
        {
            n->opac = std::clamp (opacity, 0.0f, 1.0f);
            changedAny = true;
        }
    if (changedAny)
        markChangedLocked();
}

void SketchStore::setDesignDefault (int id, bool on)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        n->desDef = on;
        markChangedLocked();
    }
}

void SketchStore::setExpressionColour (int id, int mode, int gradient)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        n->exprCol = mode;
        n->exprGrad = gradient;
        markChangedLocked();
    }
}

void SketchStore::setExpressionLane (int id, int laneId)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        n->exprCCLane = laneId;
        markChangedLocked();
    }
}

void SketchStore::setLineWidth (int id, float width)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        // Every width below zero (or none at all) means the default width, stored as -1.
        n->lineW = width >= 0.0f && std::isfinite (width) ? width : -1.0f;
        markChangedLocked();
    }
}

void SketchStore::setPointColour (int id, std::uint32_t colour)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        n->customPointColour = true;
        n->ptCol = colour;
        markChangedLocked();
    }
}

void SketchStore::clearPointColour (int id)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        n->customPointColour = false;
        markChangedLocked();
    }
}

void SketchStore::setGradientStops (int id, const std::vector<GradientStop>& stops)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        n->ExprGS = stops;
        // The index is reset along with the new stops. A later setExpressionColour overwrites it
        // but leaves ExprGS in place.
        n->exprGrad = -1;
        markChangedLocked();
    }
}
