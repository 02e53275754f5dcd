#include "model/SketchStore.h"
#include "model/ChopExpansion.h"
#include "model/SketchLimits.h"
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

SketchStore::SketchStore() : SketchStore (vt::sketch_limits::maxSketchBytes) {}

SketchStore::SketchStore (std::size_t bound)
    : sketchBound (bound),
      notesOut (std::make_unique<PlaybackSnapshot>()),
      lanesOut (std::make_unique<LaneSnapshot>())
{
}

SketchStore::~SketchStore() = default;

// ---- helpers (mutex held) ----

const NoteData* SketchStore::findNoteToReadLocked (int id) const noexcept
{
    const auto& shown = notesLocked();
    const auto it = std::find_if (shown.begin(), shown.end(), [id] (const NoteData& n) { return n.id == id; });
    return it == shown.end() ? nullptr : &*it;
}

NoteData* SketchStore::findNoteLocked (int id)
{
    const auto* shown = findNoteToReadLocked (id);
    if (shown == nullptr)
        return nullptr;
    const auto index = static_cast<std::size_t> (shown - notesLocked().data());
    return &editNotesLocked()[index];
}

std::vector<NoteData>& SketchStore::editNotesLocked()
{
    if (noteListPublished)
    {
        // The published list stays as the audio side reads it; the edit changes a copy. A
        // retired playback copy's list that nothing else holds lends its storage, so the
        // copy mostly assigns in place.
        if (nextSnapshot == nullptr)
            nextSnapshot = notesOut.spare();
        std::shared_ptr<std::vector<NoteData>> copy;
        if (nextSnapshot != nullptr && nextSnapshot->noteList != nullptr && nextSnapshot->noteList.use_count() == 1)
            copy = std::move (nextSnapshot->noteList);
        else
            copy = std::make_shared<std::vector<NoteData>>();
        *copy = *noteList;
        noteList = std::move (copy);
        noteListPublished = false;
        noteCopyTaken = true;
    }
    return *noteList;
}

void SketchStore::setNotesLocked (std::vector<NoteData> newNotes)
{
    noteList = std::make_shared<std::vector<NoteData>> (std::move (newNotes));
    noteListPublished = false;
}

void SketchStore::dropUnpublishedCopyLocked() noexcept
{
    if (! noteCopyTaken || noteListPublished)
        return;
    noteCopyTaken = false;
    // The copy's storage goes back to the retired playback copy it was taken from, for the next edit.
    if (nextSnapshot != nullptr && nextSnapshot->noteList == nullptr)
        nextSnapshot->noteList = std::move (noteList);
    noteList = notesOut.latest().noteList;
    noteListPublished = true;
}

int SketchStore::assignNewIdLocked (NoteData& note) noexcept
{
    note.id = nextId++;
    note.playKey = 0;
    return note.id;
}

void SketchStore::setSnapshotPreparer (std::function<void (PlaybackSnapshot&)> preparer)
{
    const EditLock lock (*this);
    snapshotPreparer = std::move (preparer);
}

void SketchStore::markChangedLocked()
{
    // The published copy holds the notes as they were before this change, within the bound.
    const auto& notes = notesLocked();
    const auto noteBytes = vt::sketch_limits::sketchBytes (notes, {});
    if (noteBytes > sketchBound || vt::sketch_limits::sketchBytes ({}, lanes) > sketchBound - noteBytes)
    {
        // Assigned in place, not re-pointed: the caller may still hold the list it changed.
        if (! noteListPublished)
            *noteList = notesOut.latest().notes();
        refusedEdits.fetch_add (1);
        return;
    }
    publishedNoteBytes = noteBytes;

    // Build the audio side's copy here, off the audio thread. It shares the notes list
    // itself; reuse a retired snapshot's other storage when one is free.
    auto snap = std::move (nextSnapshot);
    if (snap == nullptr)
        snap = notesOut.spare();
    if (snap == nullptr)
        snap = std::make_unique<PlaybackSnapshot>();
    // Chopped notes that did not change since the last copy keep their pieces.
    const PlaybackSnapshot& previous = notesOut.latest();
    snap->noteList = noteList;
    noteListPublished = true;
    snap->playsAsStored = std::none_of (notes.begin(), notes.end(), [] (const NoteData& n) { return n.chopOn; });
    if (snap->playsAsStored)
    {
        // Every note plays as itself: the playback list is the notes, one entry each.
        std::vector<NoteData>().swap (snap->expandedNotes);
        snap->playbackOffsets.resize (notes.size() + 1);
        std::iota (snap->playbackOffsets.begin(), snap->playbackOffsets.end(), std::uint32_t { 0 });
    }
    else
    {
        getNotesForPlaybackIncremental (notes, previous.notes(), previous.playback(), previous.playbackOffsets,
                                        snap->expandedNotes, snap->playbackOffsets);
    }
    snap->playbackLookup.reserve (snap->playback().size());
    snap->playbackLookup.build (snap->playback());
    getChopPieceTemplates (notes, previous.notes(), previous.chopPieces, previous.chopPieceOffsets,
                           snap->chopPieces, snap->chopPieceOffsets);
    snap->changeCount = changeCounter.load() + 1;
    // A retired copy comes with the storage it was published with, which the audio side may
    // never have taken: the preparer hands it on, replaces it or lets it go.
    if (snapshotPreparer)
        snapshotPreparer (*snap);
    else
    {
        snap->copyStorage.clear();
        snap->copyStorageGeneration = 0;
    }
    notesOut.publish (std::move (snap));

    // Publish first, then raise the flag: whoever sees the flag sees this copy.
    changed.exchange (true);
    changeCounter.fetch_add (1);
}

namespace
{
template <typename T>
std::size_t vectorBytes (const std::vector<T>& v) { return v.capacity() * sizeof (T); }

std::size_t noteBytes (const NoteData& n)
{
    std::size_t b = sizeof (NoteData) + vectorBytes (n.PP) + vectorBytes (n.PressP) + vectorBytes (n.SlideP)
                    + vectorBytes (n.PanP) + vectorBytes (n.ExprGS) + vectorBytes (n.Chop.CSP) + vectorBytes (n.Chop.CVP)
                    + vectorBytes (n.Chop.CGP) + vectorBytes (n.Chop.CSlice) + vectorBytes (n.Chop.CRG);
    for (const auto& s : n.LFO)
        b += sizeof (LfoSegment) + vectorBytes (s.SP) + vectorBytes (s.DP) + vectorBytes (s.EP) + vectorBytes (s.GP);
    for (const auto& s : n.ExprLFO)
        b += sizeof (ExprLfoSegment) + vectorBytes (s.ESP) + vectorBytes (s.EDP) + vectorBytes (s.EEP) + vectorBytes (s.EAP);
    return b;
}

std::size_t lanesBytes (const std::vector<CCLane>& lanes)
{
    std::size_t b = 0;
    for (const auto& l : lanes)
    {
        b += sizeof (CCLane) + vectorBytes (l.CCP) + static_cast<std::size_t> (l.name.getNumBytesAsUTF8());
        for (const auto& s : l.CCLFO)
            b += sizeof (LfoSegment) + vectorBytes (s.SP) + vectorBytes (s.DP) + vectorBytes (s.EP) + vectorBytes (s.GP);
    }
    return b;
}

/** Lane lists equal apart from the audio side's runtime field. */
bool sameLanes (const std::vector<CCLane>& a, const std::vector<CCLane>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        CCLane x = a[i];
        x.lastSentValue = b[i].lastSentValue;
        if (! (x == b[i]))
            return false;
    }
    return true;
}
} // namespace

std::vector<NoteData> SketchSnapshot::copyNotes() const
{
    std::vector<NoteData> out;
    out.reserve (notes.size());
    for (const auto& n : notes)
        out.push_back (*n);
    return out;
}

std::size_t SketchSnapshot::ownBytes (const SketchSnapshot* neighbour) const
{
    std::size_t b = notes.capacity() * sizeof (notes[0]);
    std::size_t j = 0;
    for (const auto& n : notes)
    {
        bool shared = false;
        if (neighbour != nullptr)
            for (std::size_t k = j; k < neighbour->notes.size() && k < j + 8; ++k)
                if (neighbour->notes[k] == n)
                {
                    shared = true;
                    j = k + 1;
                    break;
                }
        if (! shared)
            b += noteBytes (*n);
    }
    if (lanes != nullptr && (neighbour == nullptr || neighbour->lanes != lanes))
        b += lanesBytes (*lanes);
    return b;
}

SketchSnapshot SketchStore::makeSnapshotLocked (const SketchSnapshot* reference) const
{
    syncLastSentLocked();
    SketchSnapshot snap;
    const auto& notes = notesLocked();
    snap.notes.reserve (notes.size());

    // Walk the reference alongside the notes: a note that is still there and
    // unchanged is shared. A short look-ahead keeps sharing after removals.
    std::size_t j = 0;
    for (const auto& n : notes)
    {
        std::shared_ptr<const NoteData> same;
        if (reference != nullptr)
            for (std::size_t k = j; k < reference->notes.size() && k < j + 8; ++k)
            {
                const auto& candidate = reference->notes[k];
                if (candidate->id == n.id)
                {
                    if (*candidate == n)
                    {
                        same = candidate;
                        j = k + 1;
                    }
                    break;
                }
            }
        snap.notes.push_back (same != nullptr ? std::move (same) : std::make_shared<const NoteData> (n));
    }

    if (reference != nullptr && reference->lanes != nullptr && sameLanes (*reference->lanes, lanes))
        snap.lanes = reference->lanes;
    else
        snap.lanes = std::make_shared<const std::vector<CCLane>> (lanes);
    return snap;
}

void SketchStore::restoreSnapshotLocked (SketchSnapshot&& snapshot)
{
    setNotesLocked (snapshot.copyNotes());
    lanes = snapshot.lanes != nullptr ? *snapshot.lanes : std::vector<CCLane> {};
    markChangedLocked();
    lanesChangedLocked();
}

// ---- notes ----

int SketchStore::insertNote (NoteData note)
{
    note.ensureDefaultPressureCurve();
    note.ensureDefaultSlideCurve();
    note.ensureDefaultPanCurve();
    vt::sketch_limits::trimToLimits (note);
    const EditLock lock (*this);
    const int id = assignNewIdLocked (note);
    editNotesLocked().push_back (std::move (note));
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
    const EditLock lock (*this);
    std::erase_if (editNotesLocked(), [id] (const NoteData& n) { return n.id == id; });
    markChangedLocked();
}

void SketchStore::resizeNote (int id, double newLen)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr)
        return;
    resizeNoteDataLocked (*n, newLen);
    markChangedLocked();
}

void SketchStore::resizeNoteDataLocked (NoteData& note, double newLen)
{
    auto* n = &note;
    // A NaN or infinite request also lands on the minimum instead of poisoning
    // the note (an endless note would never release and cannot be saved).
    newLen = std::isfinite (newLen) ? std::max (newLen, 0.015625) : 0.015625;
    const double oldLen = n->len;
    if (oldLen > 0.0001 && std::isfinite (oldLen))
    {
        const double b = oldLen / newLen; // keeps every point where it sounds in beats
        const auto rescaleT = [b] (double t) { return std::clamp (t * b, 0.0, 1.0); };
        const auto rescalePoint = [&] (PitchPoint& p) {
            p.t = rescaleT (p.t);
            p.hix *= b;
            p.hox *= b;
        };

        for (auto& p : n->PP)
            rescalePoint (p);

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
}

void SketchStore::setGhosted (int id, bool ghosted)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        n->ghosted = ghosted;
        markChangedLocked();
    }
}

void SketchStore::moveNote (int id, int pitch, double start)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        n->nn = std::clamp (pitch, 0, 127);
        n->start = start > 0.0 && std::isfinite (start) ? start : 0.0;
        markChangedLocked();
    }
}

void SketchStore::setChop (int id, const NoteChop& chop)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        n->chopOn = true;
        n->Chop = chop;
        markChangedLocked();
    }
}

std::optional<NoteData> SketchStore::findNote (int id) const
{
    const std::lock_guard lock (mutex);
    for (const auto& n : notesLocked())
        if (n.id == id)
            return n;
    return std::nullopt;
}

std::vector<NoteData> SketchStore::getNotes() const
{
    const std::lock_guard lock (mutex);
    return notesLocked();
}

void SketchStore::copyNotesInto (std::vector<NoteData>& into) const
{
    const std::lock_guard lock (mutex);
    into = notesLocked();
}

std::size_t SketchStore::getNumNotes() const
{
    const std::lock_guard lock (mutex);
    return notesLocked().size();
}

void SketchStore::clearNotes()
{
    const EditLock lock (*this);
    setNotesLocked ({});
    markChangedLocked();
}

void SketchStore::replaceNotes (const std::vector<NoteData>& newNotes)
{
    replaceSketch (std::vector<NoteData> (newNotes.begin(), newNotes.end()), std::nullopt);
}

void SketchStore::replaceSketch (std::vector<NoteData> newNotes, std::optional<std::vector<CCLane>> newLanes)
{
    namespace limits = vt::sketch_limits;
    limits::trimToLimits (newNotes);
    if (newLanes)
        limits::trimToLimits (*newLanes);
    const EditLock lock (*this);
    const auto keptLaneBytes = newLanes ? 0 : limits::sketchBytes ({}, lanes);
    limits::trimToBudget (newNotes, sketchBound - std::min (keptLaneBytes, sketchBound));
    for (auto& n : newNotes)
        assignNewIdLocked (n);
    setNotesLocked (std::move (newNotes));
    if (newLanes)
        setLanesLocked (std::move (*newLanes));
    markChangedLocked();
    if (newLanes)
        lanesChangedLocked();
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

SketchSnapshot SketchStore::captureSketch() const
{
    const std::lock_guard lock (mutex);
    return makeSnapshotLocked (nullptr);
}

void SketchStore::restoreSketch (const SketchSnapshot& snapshot)
{
    const EditLock lock (*this);
    auto copy = snapshot;
    restoreSnapshotLocked (std::move (copy));
}

void SketchStore::holdSettledSketch()
{
    const std::lock_guard lock (mutex);
    settledSketch = makeSnapshotLocked (nullptr);
}

void SketchStore::releaseSettledSketch()
{
    const std::lock_guard lock (mutex);
    settledSketch.reset();
}

bool SketchStore::holdsSettledSketch() const
{
    const std::lock_guard lock (mutex);
    return settledSketch.has_value();
}

void SketchStore::getSettledSketch (std::vector<NoteData>& notesOut, std::vector<CCLane>& lanesOut) const
{
    const std::lock_guard lock (mutex);
    if (! settledSketch)
    {
        notesOut = notesLocked();
        syncLastSentLocked();
        lanesOut = lanes;
        return;
    }
    notesOut = settledSketch->copyNotes();
    lanesOut = settledSketch->lanes != nullptr ? *settledSketch->lanes : std::vector<CCLane> {};
}

bool SketchStore::passHistoryGuard (HistoryStep step)
{
    if (historyGuard == nullptr || insideHistoryGuard)
        return true;
    const juce::ScopedValueSetter<bool> inside (insideHistoryGuard, true);
    // A copy: the guard may be replaced while it runs.
    const auto guard = historyGuard;
    return guard (step);
}

void SketchStore::setHistoryGuard (const void* owner, HistoryGuard guard)
{
    historyGuardOwner = owner;
    historyGuard = std::move (guard);
}

void SketchStore::clearHistoryGuard (const void* owner)
{
    if (owner != historyGuardOwner)
        return;
    historyGuardOwner = nullptr;
    historyGuard = nullptr;
}

void SketchStore::pushUndoSnapshot()
{
    if (! passHistoryGuard (HistoryStep::push))
        return;
    const EditLock lock (*this);
    undoStack.push_back (makeSnapshotLocked (undoStack.empty() ? nullptr : &undoStack.back()));
    undoStack.back().token = ++lastUndoToken;
    while (undoStack.size() > maxUndoSteps)
        undoStack.pop_front();
    redoStack.clear();
}

std::uint64_t SketchStore::getUndoToken() const
{
    const std::lock_guard lock (mutex);
    return undoStack.empty() ? 0 : undoStack.back().token;
}

bool SketchStore::undoBlockedLocked() const noexcept
{
    return undoStack.empty() || (undoFloorToken != 0 && undoStack.back().token == undoFloorToken);
}

bool SketchStore::canUndo() const
{
    const std::lock_guard lock (mutex);
    return ! undoBlockedLocked();
}

void SketchStore::setUndoFloor (std::uint64_t token)
{
    const std::lock_guard lock (mutex);
    undoFloorToken = token;
}

void SketchStore::takeInChange (std::vector<NoteData> notes)
{
    namespace limits = vt::sketch_limits;
    const EditLock lock (*this);
    std::map<int, const NoteData*> held;
    for (const auto& n : notesLocked())
        held.emplace (n.id, &n);
    const auto sameButIds = [] (NoteData a, const NoteData& b) {
        a.id = b.id;
        a.playKey = b.playKey;
        return a == b;
    };
    // Entries under the floor belong to another sketch; the floor's own entry too.
    std::size_t from = 0;
    if (undoFloorToken != 0)
        for (std::size_t i = 0; i < undoStack.size(); ++i)
            if (undoStack[i].token == undoFloorToken)
                from = i + 1;
    // A note held neither now nor by any entry has left the whole history: given back, it
    // joins the entries as a new note does, under the id it had.
    std::set<int> inHistory;
    for (const auto& [id, note] : held)
        inHistory.insert (id);
    const auto collect = [&inHistory] (const SketchSnapshot& entry) {
        for (const auto& n : entry.notes)
            inHistory.insert (n->id);
    };
    for (std::size_t i = from; i < undoStack.size(); ++i)
        collect (undoStack[i]);
    for (const auto& entry : redoStack)
        collect (entry);

    std::set<int> claimed, rejoining;
    const int firstNewId = nextId;
    for (auto& n : notes)
    {
        const bool known = n.id > 0 && n.id < firstNewId && claimed.insert (n.id).second;
        if (! known)
        {
            assignNewIdLocked (n);
            continue;
        }
        if (inHistory.count (n.id) == 0)
        {
            rejoining.insert (n.id);
            n.playKey = 0;
            continue;
        }
        if (const auto it = held.find (n.id); it != held.end() && sameButIds (n, *it->second))
            n = *it->second;
        else
            n.playKey = 0;
    }
    limits::trimToLimits (notes);
    limits::trimToBudget (notes, sketchBound - std::min (limits::sketchBytes ({}, lanes), sketchBound));

    // What each entry gets: the held notes that left without a successor leave it, a note
    // given another form there takes that form where the entry holds it (an entry without it
    // lies before that note, or after it was deleted here and not undone), and the new notes
    // join every entry. One shared copy of each note serves every entry.
    std::set<int> droppedIds;
    for (const auto& [id, note] : held)
        droppedIds.insert (id);
    std::map<int, std::shared_ptr<const NoteData>> reshaped;
    std::vector<std::shared_ptr<const NoteData>> joining, broughtBack;
    for (const auto& n : notes)
    {
        droppedIds.erase (n.id);
        if (n.id >= firstNewId || rejoining.count (n.id) != 0)
            joining.push_back (std::make_shared<const NoteData> (n));
        else if (const auto it = held.find (n.id); it == held.end() || ! (*it->second == n))
        {
            const auto& shared = reshaped.emplace (n.id, std::make_shared<const NoteData> (n)).first->second;
            if (it == held.end())
                broughtBack.push_back (shared);
        }
    }
    setNotesLocked (std::move (notes));
    markChangedLocked();

    const auto carry = [&] (SketchSnapshot& entry) {
        std::vector<std::shared_ptr<const NoteData>> kept;
        kept.reserve (entry.notes.size() + joining.size());
        for (auto& n : entry.notes)
        {
            if (droppedIds.count (n->id) != 0)
                continue;
            if (const auto it = reshaped.find (n->id); it != reshaped.end())
                kept.push_back (it->second);
            else
                kept.push_back (std::move (n));
        }
        kept.insert (kept.end(), joining.begin(), joining.end());
        entry.notes = std::move (kept);
    };
    for (std::size_t i = from; i < undoStack.size(); ++i)
        carry (undoStack[i]);
    for (auto& entry : redoStack)
        carry (entry);

    // A note given back there that an entry near the sketch lacks was deleted before those
    // entries were made (here, or there and taken in): the steps between them and the sketch
    // did not touch it, so they hold it too, and stepping to them keeps it. The walk from the
    // sketch stops, either way, at the first entry holding the note: the step after it is the
    // one that deleted it here, and undoing that still takes only it back.
    const auto holds = [] (const SketchSnapshot& entry, int id) {
        return std::any_of (entry.notes.begin(), entry.notes.end(), [id] (const auto& n) { return n->id == id; });
    };
    for (const auto& note : broughtBack)
    {
        for (std::size_t i = undoStack.size(); i > from && ! holds (undoStack[i - 1], note->id); --i)
            undoStack[i - 1].notes.push_back (note);
        for (auto it = redoStack.rbegin(); it != redoStack.rend() && ! holds (*it, note->id); ++it)
            it->notes.push_back (note);
    }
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

std::size_t SketchStore::getHistoryBytes() const
{
    const std::lock_guard lock (mutex);
    std::size_t bytes = 0;
    const SketchSnapshot* previous = nullptr;
    for (const auto& s : undoStack)
        bytes += s.ownBytes (std::exchange (previous, &s));
    previous = undoStack.empty() ? nullptr : &undoStack.back();
    for (auto it = redoStack.rbegin(); it != redoStack.rend(); ++it)
        bytes += it->ownBytes (std::exchange (previous, &*it));
    return bytes;
}

void SketchStore::undo()
{
    passHistoryGuard (HistoryStep::undo);
    const EditLock lock (*this);
    if (undoBlockedLocked())
        return;
    redoStack.push_back (makeSnapshotLocked (&undoStack.back()));
    while (redoStack.size() > maxUndoSteps)
        redoStack.pop_front();
    auto snapshot = std::move (undoStack.back());
    undoStack.pop_back();
    restoreSnapshotLocked (std::move (snapshot));
}

bool SketchStore::revertToUndoSnapshot (std::uint64_t token)
{
    const EditLock lock (*this);
    if (undoStack.empty() || undoStack.back().token != token)
        return false;
    auto snapshot = std::move (undoStack.back());
    undoStack.pop_back();
    restoreSnapshotLocked (std::move (snapshot));
    return true;
}

bool SketchStore::dropUndoSnapshot (std::uint64_t token)
{
    const std::lock_guard lock (mutex);
    if (undoStack.empty() || undoStack.back().token != token)
        return false;
    undoStack.pop_back();
    return true;
}

bool SketchStore::dropUndoSnapshotIfUnchanged (std::uint64_t token)
{
    const std::lock_guard lock (mutex);
    if (undoStack.empty() || undoStack.back().token != token)
        return false;
    const auto& entry = undoStack.back();
    const auto& notes = notesLocked();
    if (entry.notes.size() != notes.size() || entry.lanes == nullptr || ! sameLanes (*entry.lanes, lanes))
        return false;
    for (std::size_t i = 0; i < notes.size(); ++i)
        if (! (*entry.notes[i] == notes[i]))
            return false;
    undoStack.pop_back();
    return true;
}

void SketchStore::redo()
{
    passHistoryGuard (HistoryStep::redo);
    const EditLock lock (*this);
    if (redoStack.empty())
        return;
    undoStack.push_back (makeSnapshotLocked (&redoStack.back()));
    undoStack.back().token = ++lastUndoToken;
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
        snapshot = &notesOut.held();
        return false;
    }
    // Clear before picking up: an edit published after this point raises the
    // flag again and is taken on the next call.
    const PlaybackSnapshot* const before = &notesOut.held();
    changed.exchange (false);
    snapshot = &notesOut.acquire();
    // The flag may be a leftover of an edit whose copy the previous call already
    // picked up (it publishes before it raises the flag); that is no news. The
    // held copy is never recycled, so the same address means the same copy.
    return snapshot != before;
}
