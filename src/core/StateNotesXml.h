#pragma once
#include "model/CCLane.h"
#include "model/NoteData.h"

#include "core/StateXmlReader.h"
#include "core/StateXmlWriter.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <vector>

/** The sketch content of the state document: the notes with every curve, LFO and chop
    ("Notes"), and the CC lanes ("CCLanes"). Pure conversions between model values and
    XML; the readers validate and clamp everything they read, so that a hand-edited or
    damaged document yields notes and lanes the rest of the plug-in can play safely. */
namespace vt::state
{
/** A "Note" element with every saved field of the note (ids and run-time fields are not saved). */
void writeNote (xml::Writer&, const NoteData&);

/** The "Notes" element: one "Note" per note, in list order. */
void writeNotes (xml::Writer&, const std::vector<NoteData>&);

/** One note read from an element (whatever its tag), clamped into playable ranges:
    pitch 0..127, velocity 1..127, release velocity 0..127, start >= 0, length >= 1/64,
    finite curve points with note-curve times in 0..1, a consistent chop and anchors that
    point into their curves. The pitch curve is sorted, the automatic end point of older
    documents is marked, and empty pressure, slide and pan curves get their defaults.
    The id is left at 0. */
NoteData readNote (const xml::Element&);

/** Every child of "Notes", whatever its tag, read as a note. */
std::vector<NoteData> readNotes (const xml::Element& notesElement);

/** The "CCLanes" element: one "CCLane" per lane, in list order. */
void writeLanes (xml::Writer&, const std::vector<CCLane>&);

/** One lane read from a "CCLane" element: channel 1..16, controller -2..127, default value
    0..1, finite points. A lane without an "id" attribute reads with id 0 (to be renumbered). */
CCLane readLane (const xml::Element&);

/** The "CCLane" children of "CCLanes" (others skipped), not yet renumbered. */
std::vector<CCLane> readLanes (const xml::Element& lanesElement);

/** Gives every lane without a usable id (missing, not positive, too large, or already used by
    an earlier lane) a fresh id above every id in use, and moves the notes' lane references
    (`exprCCLane`) that named such a lane to its new id. The first lane with an id keeps it. */
void renumberLanes (std::vector<CCLane>& lanes, std::vector<NoteData>& notes);

/** Older documents predate the automatic pitch end point: when no point is marked, the curve
    has two or more points and ends in a bare (1, 0) after a non-zero point, that last point
    is marked as the automatic end point. PP must be sorted. */
void migratePitchEndPoint (std::vector<PitchPoint>& PP);
} // namespace vt::state
