/*
 * Keeps the editable notes and lanes behind one mutex, together with the undo and redo stacks.
 * Methods ending in Locked expect the caller to hold that mutex already. An edit changes the notes
 * and then calls markChangedLocked, which builds a playback copy, publishes it and raises a flag;
 * takeAudioSnapshot reads the flag and picks the copy up without taking the mutex. The edits
 * record no undo step themselves, so pushUndoSnapshot has to be called before the edit it should
 * bring back.
 */
#include "core/model/SketchStore.h"
#include "core/model/ChopExpansion.h"
#include <algorithm>
#include <cmath>

SketchStore::SketchStore()
    : notesOut (std::make_unique<PlaybackSnapshot>()),
      lanesOut (std::make_unique<LaneSnapshot>())
{
}

SketchStore::~SketchStore() = default;

// ---- helpers (mutex held) ----

NoteData* SketchStore::findNoteLocked (int id) noexcept
{
    // The result points into the notes vector, so it must not be used after the lock is released
    // or after notes are added or removed.
    for (auto& n : notes)
        if (n.id == id)
            return &n;
    return nullptr;
}

int SketchStore::assignNewIdLocked (NoteData& note) noexcept
{
    note.id = nextId++;
    note.playKey = 0;
    return note.id;
}

void SketchStore::markChangedLocked()
{
    // Build the audio side's copy here, off the audio thread; reuse a retired
    // snapshot's storage when one is free so a refill mostly copies in place.
    auto snap = notesOut.spare();
    if (snap == nullptr)
        snap = std::make_unique<PlaybackSnapshot>();
    snap->notes = notes;
    // Derived from the copy just made, so both lists in a snapshot describe the same edit.
    getNotesForPlayback (snap->notes, snap->playback);
    // The counter itself moves only after publishing, so the snapshot is stamped with the value
    // about to be reached: at counter 4 it carries 5.
    snap->changeCount = changeCounter.load() + 1;
    notesOut.publish (std::move (snap));

    // Publish first, then raise the flag: whoever sees the flag sees this copy.
    changed.exchange (true);
    changeCounter.fetch_add (1);
}

SketchSnapshot SketchStore::makeSnapshotLocked() const
{
    syncLastSentLocked();
    return SketchSnapshot { notes, lanes };
}

// Puts back the notes with the ids they were saved with. nextId is not rolled back, so a note
// added after an undo does not reuse an id that a restored note may hold.
void SketchStore::restoreSnapshotLocked (SketchSnapshot&& snapshot)
{
    notes = std::move (snapshot.notes);
    lanes = std::move (snapshot.lanes);
    markChangedLocked();
    lanesChangedLocked();
}

// ---- notes ----

int SketchStore::insertNote (NoteData note)
{
    // The curves are filled in on the local copy before locking, which keeps the time under the
    // mutex short.
    note.ensureDefaultPressureCurve();
    note.ensureDefaultSlideCurve();
    note.ensureDefaultPanCurve();
    const std::lock_guard lock (mutex);
    const int id = assignNewIdLocked (note);
    notes.push_back (std::move (note));
    markChangedLocked();
    return id;
}

int SketchStore::addNote (int pitch, double start, double len)
{
    NoteData note;
    note.nn = pitch;
    note.start = start;
    note.len = len;
    return insertNote (std::move (note));
}

void SketchStore::removeNote (int id)
{
    const std::lock_guard lock (mutex);
    // An unknown id removes nothing, yet a new snapshot is still published.
    std::erase_if (notes, [id] (const NoteData& n) { return n.id == id; });
    markChangedLocked();
}

void SketchStore::resizeNote (int id, double newLen)
{
    const std::lock_guard lock (mutex);
    auto* n = findNoteLocked (id);
    if (n == nullptr)
        return;

    // A NaN request also lands on the minimum instead of poisoning the note.
    newLen = std::isnan (newLen) ? 0.015625 : std::max (newLen, 0.015625);
    const double oldLen = n->len;
    // A near-zero old length would give a ratio that pulls the points to the start, so the curves
    // are then left as they are.
    if (oldLen > 0.0001 && std::isfinite (newLen))
    {
        const double b = oldLen / newLen; // keeps every point where it sounds in beats
        const auto rescaleT = [b] (double t) { return std::clamp (t * b, 0.0, 1.0); };
        // hix and hox take the same ratio as t but are not clamped to 0..1.
        const auto rescalePoint = [&] (PitchPoint& p) {
            p.t = rescaleT (p.t);
            p.hix *= b;
            p.hox *= b;
        };

        for (auto& p : n->PP)
            rescalePoint (p);

        // Only an edited curve is rescaled, and only in t. One that was not edited is made afresh,
        // so it keeps the default shape at the new length.
        const auto rescaleExpression = [&] (std::vector<PitchPoint>& curve, bool edited, std::vector<PitchPoint> (*makeDefault)()) {
            if (edited)
                for (auto& p : curve)
                    p.t = rescaleT (p.t);
            else
                curve = makeDefault();
        };
        rescaleExpression (n->PressP, n->prEd, &defaultPressureCurve);
        rescaleExpression (n->SlideP, n->slEd, &defaultSlideCurve);
        rescaleExpression (n->PanP, n->paEd, &defaultPanCurve);

        // Segment ends and the points inside them take the same ratio, so they stay aligned with
        // each other.
        for (auto& seg : n->LFO)
        {
            seg.t0 = rescaleT (seg.t0);
            seg.t1 = rescaleT (seg.t1);
            for (auto& p : seg.GP)
                rescalePoint (p);
        }
        for (auto& seg : n->ExprLFO)
        {
            seg.t0 = rescaleT (seg.t0);
            seg.t1 = rescaleT (seg.t1);
            for (auto& p : seg.EAP)
                rescalePoint (p);
        }
    }
    n->len = newLen;
    markChangedLocked();
}

void SketchStore::setGhosted (int id, bool ghosted)
{
    const std::lock_guard lock (mutex);
    // An unknown id changes nothing and publishes nothing.
    if (auto* n = findNoteLocked (id))
    {
        n->ghosted = ghosted;
        markChangedLocked();
    }
}

void SketchStore::moveNote (int id, int pitch, double start)
{
    const std::lock_guard lock (mutex);
    if (auto* n = findNoteLocked (id))
    {
        n->nn = std::clamp (pitch, 0, 127);
        // A NaN start fails the comparison and becomes 0, just as a negative one does.
        n->start = start > 0.0 ? start : 0.0;
        markChangedLocked();
    }
}

void SketchStore::setChop (int id, const NoteChop& chop)
{
    const std::lock_guard lock (mutex);
    if (auto* n = findNoteLocked (id))
    {
        // Storing chop settings also switches the chop on; no separate call is needed.
        n->chopOn = true;
        n->Chop = chop;
        markChangedLocked();
    }
}

std::optional<NoteData> SketchStore::findNote (int id) const
{
    const std::lock_guard lock (mutex);
    for (const auto& n : notes)
        if (n.id == id)
            return n;
    return std::nullopt;
}

std::vector<NoteData> SketchStore::getNotes() const
{
    const std::lock_guard lock (mutex);
    return notes;
}

std::size_t SketchStore::getNumNotes() const
{
    const std::lock_guard lock (mutex);
    return notes.size();
}

void SketchStore::clearNotes()
{
    const std::lock_guard lock (mutex);
    notes.clear();
    markChangedLocked();
}

void SketchStore::replaceNotes (const std::vector<NoteData>& newNotes)
{
    // Copied before locking to keep the locked part short. The copies then get new ids, so ids the
    // caller holds from newNotes do not identify the stored notes.
    std::vector<NoteData> copies (newNotes.begin(), newNotes.end());
    const std::lock_guard lock (mutex);
    for (auto& n : copies)
        assignNewIdLocked (n);
    notes = std::move (copies);
    markChangedLocked();
}

int SketchStore::getNextId() const
{
    const std::lock_guard lock (mutex);
    return nextId;
}

int SketchStore::getNextLaneId() const
{
    const std::lock_guard lock (mutex);
    return nextLaneId;
}

// ---- undo and redo ----

void SketchStore::pushUndoSnapshot()
{
    const std::lock_guard lock (mutex);
    undoStack.push_back (makeSnapshotLocked());
    while (undoStack.size() > maxUndoSteps)
        undoStack.pop_front();
    // The redo states continue from a state the coming edit leaves behind, so they are dropped.
    redoStack.clear();
}

bool SketchStore::canUndo() const
{
    const std::lock_guard lock (mutex);
    return ! undoStack.empty();
}

bool SketchStore::canRedo() const
{
    const std::lock_guard lock (mutex);
    return ! redoStack.empty();
}

std::size_t SketchStore::getUndoDepth() const
{
    const std::lock_guard lock (mutex);
    return undoStack.size();
}

std::size_t SketchStore::getRedoDepth() const
{
    const std::lock_guard lock (mutex);
    return redoStack.size();
}

void SketchStore::undo()
{
    const std::lock_guard lock (mutex);
    if (undoStack.empty())
        return;
    // The present state must be saved before the restore overwrites it: after an edit from A to B,
    // undo puts B on the redo stack and brings A back.
    redoStack.push_back (makeSnapshotLocked());
    while (redoStack.size() > maxUndoSteps)
        redoStack.pop_front();
    auto snapshot = std::move (undoStack.back());
    undoStack.pop_back();
    restoreSnapshotLocked (std::move (snapshot));
}

void SketchStore::redo()
{
    const std::lock_guard lock (mutex);
    if (redoStack.empty())
        return;
    // Mirrors undo. It pushes directly instead of calling pushUndoSnapshot, which would clear the
    // remaining redo steps and lock the mutex a second time.
    undoStack.push_back (makeSnapshotLocked());
    while (undoStack.size() > maxUndoSteps)
        undoStack.pop_front();
    auto snapshot = std::move (redoStack.back());
    redoStack.pop_back();
    restoreSnapshotLocked (std::move (snapshot));
}

// ---- audio side ----

bool SketchStore::takeAudioSnapshot (const PlaybackSnapshot*& snapshot) noexcept
{
    if (! changed.load())
    {
        // The pointer is set even when nothing changed, so the caller has a snapshot after each
        // call; the return value only tells whether it is a new one.
        snapshot = &notesOut.held();
        return false;
    }
    // Clear before picking up: an edit published after this point raises the
    // flag again and is taken on the next call.
    changed.exchange (false);
    snapshot = &notesOut.acquire();
    return true;
}
