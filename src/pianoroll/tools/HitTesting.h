#pragma once
#include "model/NoteData.h"
#include "pianoroll/view/RollGeometry.h"

#include <set>
#include <span>
#include <utility>

/** What lies under the pointer, as pure functions of the notes, the view and the selection.
    Every per-move scan first culls by the note's time span (widened by the largest
    tolerance) and by the pitch bounds of its curve, so hovering stays cheap with thousands
    of notes. None allocates. */
namespace vt::roll
{
using NoteList = std::span<const NoteData>;
using NoteAndIndex = std::pair<int, int>;
inline constexpr NoteAndIndex noHit { -1, -1 };

struct SelectionView
{
    int activeNoteId = -1;
    const std::set<int>* selectedNoteIds = nullptr;

    bool contains (int id) const noexcept
    {
        return id == activeNoteId || (selectedNoteIds != nullptr && selectedNoteIds->count (id) > 0);
    }
    bool any() const noexcept
    {
        return activeNoteId >= 0 || (selectedNoteIds != nullptr && ! selectedNoteIds->empty());
    }
};

/** Where a note is drawn: left edge, width, row top and row height in pixels. */
struct NoteFrame
{
    float x = 0.0f, w = 0.0f, rowTop = 0.0f, r = 0.0f;
    float right() const noexcept { return x + w; }
    float centre() const noexcept { return rowTop + r * 0.5f; }
    /** The y of a pitch offset in semitones. */
    float yOf (double value) const noexcept { return centre() - r * static_cast<float> (value); }
    float xOf (double t) const noexcept { return x + w * static_cast<float> (t); }
    /** The pointer's fraction of the note, 0..1 (0 for a note without width). */
    double fractionAt (float px) const noexcept;
};

NoteFrame noteFrame (const RollGeometry&, const NoteData&) noexcept;

/** clamp(0.15 w, 3, 6) pixels: how near an edge the pointer must be. */
float edgeTolerance (float noteWidth) noexcept;
/** max(8, r / 2): the band around a drawn curve that counts as the note. */
float curveTolerance (float rowHeight) noexcept;

int noteIdAt (NoteList, const RollGeometry&, float x, float y, bool curveOnly, bool includeGhosts, int activeNoteId) noexcept;
int noteStartEdgeAt (NoteList, const RollGeometry&, float x, float y, SelectionView) noexcept;
int noteEndEdgeAt (NoteList, const RollGeometry&, float x, float y) noexcept;
int endKnobAt (NoteList, const RollGeometry&, float x, float y, SelectionView) noexcept;
NoteAndIndex pitchPointAt (NoteList, const RollGeometry&, float x, float y, SelectionView) noexcept;
/** The point whose in (tested first) or out handle is within 8 px; -1 none. */
int bezierHandleAt (const NoteData&, const RollGeometry&, float x, float y, bool& isInHandle) noexcept;
NoteAndIndex pitchSegmentAt (NoteList, const RollGeometry&, float x, float y) noexcept;
NoteAndIndex lfoSegmentAt (NoteList, const RollGeometry&, float x, float y) noexcept;
/** The pitch segment whose plain curve passes within 12 px of the pointer inside an LFO span
    (within 6 rows of the note); ghost notes take part. */
NoteAndIndex lfoEdgeAt (NoteList, const RollGeometry&, float x, float y) noexcept;
bool isNoteAt (NoteList, int pitch, double beat) noexcept;
bool playheadHitTest (const RollGeometry&, double playStartBeat, float x, float y) noexcept;

/** The grid step for a zoom: quad 1/32 .. 4 beats, triplet 1/12 .. 4 beats. */
double gridStepForZoom (float pixelsPerBeat, bool triplet) noexcept;
/** The nearest grid line (halves away from zero); unchanged when off or bypassed. */
double snapBeatToGrid (double beat, float pixelsPerBeat, bool snapOn, bool triplet, bool bypass) noexcept;
} // namespace vt::roll
