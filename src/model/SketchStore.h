#pragma once
#include "model/CCLane.h"
#include "model/NoteData.h"
#include "model/NoteLookup.h"
#include "model/SnapshotPublisher.h"
#include "model/StoreEditTypes.h"
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <vector>

/** The state of the sketch kept by undo and redo: every note (with every
    curve, LFO list and chop) and every lane.

    Notes and lanes are immutable once in a snapshot, so a note (or the lane
    list) that did not change between neighbouring steps is shared instead of
    copied again; restoring still yields exact deep copies. */
struct SketchSnapshot
{
    std::vector<std::shared_ptr<const NoteData>> notes;
    std::shared_ptr<const std::vector<CCLane>> lanes;
    /** Which push made this entry (see SketchStore::getUndoToken). */
    std::uint64_t token = 0;

    std::vector<NoteData> copyNotes() const;
    /** Bytes of note and lane data this step holds on its own (not shared
        with the given neighbour, which may be null). */
    std::size_t ownBytes (const SketchSnapshot* neighbour) const;
};

/** What the audio side plays: an immutable copy of the notes prepared on the
    message thread, with chopped notes already expanded. */
struct PlaybackSnapshot
{
    /** The store's change counter when this copy was made. */
    std::int64_t changeCount = 0;
    /** The sketch's notes as stored (the "audio snapshot"; trigger playback
        schedules copies of these). */
    const std::vector<NoteData>& notes() const noexcept { return *noteList; }
    /** The list behind notes(), set only by the store, never null once published. The store
        keeps this same list as its own notes until its next note edit, which changes a copy:
        a sketch at rest is held once, and a published list never changes. */
    std::shared_ptr<std::vector<NoteData>> noteList = std::make_shared<std::vector<NoteData>>();
    /** `expandChoppedNotes(notes())`: what the sketch plays. Follow notes by
        `playbackKey()`, which is unique within this list. Without a chopped note that is
        notes() itself, so no second copy of the sketch is kept. */
    const std::vector<NoteData>& playback() const noexcept { return playsAsStored ? notes() : expandedNotes; }
    /** The expanded notes when a note is chopped (else empty, see playback()). */
    std::vector<NoteData> expandedNotes;
    bool playsAsStored = true;
    /** Where each note's playback notes start in `playback` (plus the end). */
    std::vector<std::uint32_t> playbackOffsets;
    /** Key and start-order lookups into `playback`, built with it off the audio thread. */
    vt::NoteLookup playbackLookup;
    /** `getChopPieceTemplates(notes)`: the pieces of each chopped note as if it started at
        beat 0, so trigger playback places a chopped copy without cutting on the audio thread. */
    std::vector<NoteData> chopPieces;
    /** Where each note's entries in `chopPieces` start (plus the end); empty without chops. */
    std::vector<std::uint32_t> chopPieceOffsets;
    /** Storage for copies of these notes, prepared off the audio thread when they need more
        room than was prepared before (see SketchStore::setSnapshotPreparer); the audio side
        exchanges it for its own, so the old storage is freed here, off the audio thread. */
    mutable std::vector<std::vector<NoteData>> copyStorage;
    /** Which preparation `copyStorage` comes from (0: none). */
    std::int64_t copyStorageGeneration = 0;
};

/** Immutable copy of the lanes for the audio side, with the live
    last-sent values beside it (the only thing the audio side writes). */
struct LaneSnapshot
{
    /** Counts the lane changes: a copy reused at the same address is still told apart. */
    std::uint64_t version = 0;
    std::vector<CCLane> lanes;
    /** Per lane: (reset generation << 32) | uint32(value). A value from an
        older generation reads as -1 (see resetLaneLastSentValues). */
    std::unique_ptr<std::atomic<std::uint64_t>[]> lastSent;
};

/** The sketch model: notes, CC lanes, undo and redo, id counters, and the
    lock-free hand-over of notes and lanes to the audio thread.

    Threads. The message thread (and other non-real-time threads) calls every
    operation not marked "audio thread"; those take `mutex` for their whole
    work. The audio thread calls only `takeAudioSnapshot`, `sampleLanesAt`,
    `setLaneLastSentValue` and `resetLaneLastSentValues`, which never lock,
    never allocate and never free (one audio-side caller at a time).

    Edit protocol. Once per user action the caller calls `pushUndoSnapshot`;
    then each store operation locks, changes the notes and/or `lanes`, and for a
    note change marks the store changed: it builds the playback copy (the notes
    list itself, shared, plus the chop expansion), publishes it with an atomic
    pointer swap, sets `changed`
    and adds one to `changeCounter`. Lane-only changes republish the lanes and
    set neither. Every edit is therefore visible to the audio thread at its
    next block. Old copies are freed here on the message side, never on the
    audio thread.

    Audio-side contract: one thread at a time calls the four audio operations
    (normally the audio callback); a snapshot pointer from `takeAudioSnapshot`
    stays valid until that thread's next `takeAudioSnapshot`; the store must
    outlive every audio-side call (destroy it after the audio has stopped). */
class SketchStore
{
public:
    SketchStore();
    /** A store whose whole sketch is kept within `sketchBound` bytes as sketch_limits::sketchBytes
        counts it (the default is sketch_limits::maxSketchBytes, what a saved state may hold). */
    explicit SketchStore (std::size_t sketchBound);
    ~SketchStore();
    SketchStore (const SketchStore&) = delete;
    SketchStore& operator= (const SketchStore&) = delete;

    // ---- Notes (message thread) ----

    /** Adds a prepared note with the next id; empty expression curves get
        their defaults. Returns the id. */
    int insertNote (NoteData note);
    /** Adds a default note with pitch, start and length (no range checks) and
        the default expression curves. Returns the id. */
    int addNote (int pitch, double start, double len);
    /** Erases every note with the id; marks changed even when none matched. */
    void removeNote (int id);
    /** Sets the length (at least 1/64 beat) keeping curve points where they
        sound in beats; unedited expression curves return to their defaults. */
    void resizeNote (int id, double newLen);
    void setGhosted (int id, bool ghosted);
    /** Sets the ghost flag of every listed note in one change (nothing marked when none was found). */
    void setGhosted (const std::set<int>& ids, bool ghosted);
    /** Pitch clamped to 0..127; a start that is not above 0 (or not finite) gives 0. */
    void moveNote (int id, int pitch, double start);
    /** Moves several notes under one lock as one change (a group drag step); unknown ids
        are skipped, and nothing is marked when none was found. */
    void moveNotes (const std::vector<NoteMoveTarget>& targets);
    /** Resizes several notes under one lock as one change (a group resize step), each as
        resizeNote does; unknown ids are skipped, nothing is marked when none was found. */
    void resizeNotes (const std::vector<NoteSpanTarget>& targets);
    /** Re-spans several notes under one lock as one change (a group trim step), each as
        retimeNote does; unknown ids are skipped, nothing is marked when none was found. */
    void retimeNotes (const std::vector<NoteSpanTarget>& targets);
    /** Reshapes several notes under one lock as one change (a selection-box drag step);
        unknown ids are skipped, nothing is marked when none was found. */
    void reshapeNotes (const std::vector<NoteShapeTarget>& targets);
    /** Chop on with these settings (a copy); marks changed when found. */
    void setChop (int id, const NoteChop& chop);

    /** A copy of the first note with the id, or nothing. (Safe replacement for
        a pointer into the store: the copy stays valid whatever happens next.) */
    std::optional<NoteData> findNote (int id) const;
    /** Runs `fn(const NoteData&)` on the first note with the id while holding
        the store mutex; returns false when no note has it. `fn` must not call
        the store. Use this to read a few fields without copying the note. */
    template <typename Fn>
    bool readNote (int id, Fn&& fn) const
    {
        const std::lock_guard lock (mutex);
        for (const auto& n : notesLocked())
            if (n.id == id)
            {
                fn (n);
                return true;
            }
        return false;
    }
    /** Offers every note to `fn(NoteData&)`, which returns true when it changed the note,
        all under one lock; the store is marked changed once when any note changed. Recolouring
        many notes this way is one change step the audio side never sees half done. `fn` must
        not call the store. Returns the number of notes changed. */
    template <typename Fn>
    int editEveryNote (Fn&& fn)
    {
        const EditLock lock (*this);
        int changed = 0;
        for (auto& n : editNotesLocked())
            if (fn (n))
                ++changed;
        if (changed > 0)
            markChangedLocked();
        return changed;
    }
    std::vector<NoteData> getNotes() const;
    /** Copies the notes over `into`, reusing its storage (a refresh of a kept copy). */
    void copyNotesInto (std::vector<NoteData>& into) const;
    std::size_t getNumNotes() const;
    void clearNotes();
    /** Replaces all notes by copies of the given ones, each with a fresh id. Notes given
        whole (this, insertNote, addNotes, replaceNotesById, reinsertNotes) are cut to the
        list limits of SketchLimits.h. */
    void replaceNotes (const std::vector<NoteData>& newNotes);
    /** Replaces the notes, and the lanes when given, as one change, taking the lists given.
        Both are cut to the list limits, then kept in order while the whole sketch fits in
        sketch_limits::maxSketchBytes (notes first, then the lanes): a sketch that was saved
        from a store comes back whole. */
    void replaceSketch (std::vector<NoteData> newNotes, std::optional<std::vector<CCLane>> newLanes);

    /** Grows by one each time an edit was undone because it would have taken the sketch past
        its bound (the notes or lanes are left as they were before it); any thread. */
    std::uint64_t getRefusedEditCount() const noexcept { return refusedEdits.load(); }

    // ---- Undo and redo (message thread) ----

    static constexpr std::size_t maxUndoSteps = 100;
    void pushUndoSnapshot();
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    std::size_t getUndoDepth() const;
    std::size_t getRedoDepth() const;
    /** Names the newest undo entry (0 when there is none); every push, and every redo,
        makes an entry with a new token, so a caller can tell whether the entry it pushed
        is still the newest. */
    std::uint64_t getUndoToken() const;
    /** Takes back the newest undo entry when `token` names it: the step a transform pushed at
        launch, now cancelled. `revertToUndoSnapshot` gives the sketch back as the entry holds it;
        `dropUndoSnapshot` leaves the sketch as it is (the transform has put back what it
        changed). Neither leaves a redo step. False, with nothing changed, when the entry is not
        the newest (an edit has pushed its own step since). */
    bool revertToUndoSnapshot (std::uint64_t token);
    bool dropUndoSnapshot (std::uint64_t token);
    /** `dropUndoSnapshot`, only when the entry holds the sketch exactly as it is now (a step
        that would change nothing). */
    bool dropUndoSnapshotIfUnchanged (std::uint64_t token);

    /** Undo stops at the entry `token` names (0: nowhere): it and every older entry stay in
        the history but are not undone while the floor is set (canUndo is false there). The
        entry marks where this sketch began to be shared with another instance: what lies
        under it is another sketch. A floor whose entry has left the history stops nothing. */
    void setUndoFloor (std::uint64_t token);
    /** Takes in the notes as changed elsewhere (a linked instance's edit) as no step of this
        history, as one change. `notes` are the notes as they are to be, in order, each naming
        by its id the note of this store it is: a note held now (kept as held when equal to it,
        else that note as edited there), or a note this store held before and no longer does
        (deleted here, edited or given back there: it comes back in that form, and joins every
        entry as a new note does when none holds it any more); id 0, or an id that names no
        note this store held or one named before in the list, is a new note and gets a fresh id.
        Every undo and redo entry above the undo floor gets each note's change on its own: a
        held note named by none leaves it, a note named in another form takes that form where
        the entry holds it (an entry without it lies before that note and stays without it),
        and a new note joins it. A note given back that is held by no note now joins, besides,
        the entries nearest the sketch that lack it, on either side, up to the first one that
        holds it (those lack it through a deletion older than the steps between). Undoing or
        redoing one of the store's own steps afterwards takes back or makes again only that
        step and keeps the change. Lanes and tokens stay as they are. */
    void takeInChange (std::vector<NoteData> notes);

    /** What is about to happen to the history. */
    enum class HistoryStep
    {
        push,
        undo,
        redo
    };
    /** Asked before each `pushUndoSnapshot`, `undo` and `redo` (message thread, outside the
        lock, and not again while it runs: a step it takes is a plain one). An editor settles
        there what it holds in the sketch without an undo step, such as a dialog's preview.
        For a push it may take the step itself and answer false; the push then does nothing
        more. One guard per store, named by its owner: a later owner replaces an earlier one,
        and `clearHistoryGuard` of an owner whose guard was replaced leaves the new one. */
    using HistoryGuard = std::function<bool (HistoryStep)>;
    void setHistoryGuard (const void* owner, HistoryGuard);
    void clearHistoryGuard (const void* owner);
    /** The sketch as it is now, every note with its id and every lane, for restoreSketch. */
    SketchSnapshot captureSketch() const;
    /** Puts a captured sketch back exactly, in one change; the history stays as it is. */
    void restoreSketch (const SketchSnapshot&);

    /** An editor previewing into the sketch without an undo step holds the sketch as it was
        before the preview: from holdSettledSketch until releaseSettledSketch, getSettledSketch
        gives that one, so a state saved meanwhile never keeps a preview nobody applied. */
    void holdSettledSketch();
    void releaseSettledSketch();
    bool holdsSettledSketch() const;
    /** The notes and lanes to save: the held sketch, else the sketch as it is (any thread). */
    void getSettledSketch (std::vector<NoteData>& notesOut, std::vector<CCLane>& lanesOut) const;

    /** Bytes of note and lane data held by the undo and redo history (shared
        data counted once). */
    std::size_t getHistoryBytes() const;

    // ---- Change tracking (any thread, lock-free) ----

    /** Grows by one per note edit; never reset. */
    std::int64_t getChangeCounter() const noexcept { return changeCounter.load(); }
    /** Grows by one per lane change (lane edits leave the note counter alone). */
    std::int64_t getLaneChangeCounter() const noexcept { return laneChangeCounter.load(); }
    /** Set by every note edit, cleared by `takeAudioSnapshot`. */
    bool isChanged() const noexcept { return changed.load(); }
    int getNextId() const;
    int getNextLaneId() const;

    // ---- Audio side ----

    /** Called with every playback copy before it is published, under the store's lock (on the
        thread that edits); it may fill the copy's `copyStorage`. The copy may be a retired one
        that still holds the storage it was last published with (its `copyStorage` and
        `copyStorageGeneration`), which the preparer keeps, replaces or clears. */
    void setSnapshotPreparer (std::function<void (PlaybackSnapshot&)> preparer);

    /** Audio thread, once per block. When the notes changed since the last
        call, points `snapshot` at the newest published PlaybackSnapshot,
        clears the changed flag and returns true; otherwise points it at the
        snapshot the audio side already holds and returns false. The snapshot
        stays valid until the next call. Lock-free, allocation-free; an edit
        made at any time is picked up no later than the following call. */
    bool takeAudioSnapshot (const PlaybackSnapshot*& snapshot) noexcept;

    /** Audio thread. Samples every lane at a beat into caller-provided storage,
        one entry per lane in list order; returns the number written (at most
        out.size(); lanes beyond it are not sampled). Lock-free and
        allocation-free. */
    int sampleLanesAt (double beat, std::span<LaneSample> out) noexcept;
    /** Audio thread: records the data value sent for the first lane with the id. */
    void setLaneLastSentValue (int laneId, int value) noexcept;
    /** Audio thread: forgets every sent value (all read -1 from now on). */
    void resetLaneLastSentValues() noexcept;

    /** A sensible capacity for the audio side's LaneSample array. */
    static constexpr int maxLaneSamples = 256;

    // ---- Lanes (message thread; never mark the store changed) ----

    /** Lanes = a copy cut to the list limits of SketchLimits.h, and kept in order while the
        sketch fits in its whole bound beside the notes; the next lane id is raised above every
        id given. */
    void setLanes (const std::vector<CCLane>& newLanes);
    std::vector<CCLane> getLanes() const;
    /** A copy of the first lane with the id, or nothing. */
    std::optional<CCLane> findLane (int laneId) const;
    /** Runs `fn(const CCLane&)` on the first lane with the id under the store
        mutex; false when none. `fn` must not call the store. */
    template <typename Fn>
    bool readLane (int laneId, Fn&& fn) const
    {
        const std::lock_guard lock (mutex);
        syncLastSentLocked();
        for (const auto& l : lanes)
            if (l.id == laneId)
            {
                fn (l);
                return true;
            }
        return false;
    }
    /** Runs `fn(CCLane&)` on the first lane with the id under the store mutex
        and hands the result to the audio side; false when none. For direct
        changes of a lane's points or LFO list. `fn` must not call the store. */
    template <typename Fn>
    bool editLane (int laneId, Fn&& fn)
    {
        const std::lock_guard lock (mutex);
        auto* lane = findLaneLocked (laneId);
        if (lane == nullptr)
            return false;
        fn (*lane);
        lanesChangedLocked();
        return true;
    }
    /** Inserts (t, clamp(value, 0, 1)) before the first point not earlier than
        t and shifts the lane LFO anchors at or after it. */
    void addLanePoint (int laneId, double t, double value);
    void removeLane (int laneId);

    // ---- Edit operations (defined in SketchStore*Edits.cpp) ----
    // Declarations of the further note, curve, LFO, chop, tuning, expression
    // and lane edits go here. Their definitions lock `mutex` themselves, change
    // `notes` / `lanes`, and then call the helpers below, still under the lock:
    //   - after changing notes:      markChangedLocked()
    //   - after changing lanes only: lanesChangedLocked()
    //   - before reading or copying lanes' lastSentValue: syncLastSentLocked()
    //   - new note ids:              assignNewIdLocked (note)
    //   - new lane ids:              assignNewLaneIdLocked (lane)

    // Note edits. Each finds the first note with the id, changes it and marks
    // the store changed; an unknown id changes and marks nothing.
    void replaceNote (int id, const NoteData& replacement);
    /** Overwrites every note whose id one of the given notes carries, each keeping its id, in
        one change (the audio thread never sees half of a group edit); unknown ids are
        skipped, nothing is marked when none was found. */
    void replaceNotesById (const std::vector<NoteData>& replacements);
    /** Removes the notes named in idsToRemove, then appends the given notes with
        fresh ids (written back into `newNotes`) and default expression curves;
        returns the new ids. Marks changed once, also for empty inputs. */
    std::set<int> addNotes (const std::set<int>& idsToRemove, std::vector<NoteData>& newNotes);
    /** Moves and resizes a note keeping every curve point at the beat where it
        sounds (points outside the new span stack at its ends). */
    void retimeNote (int id, double newStart, double newLen);
    /** A re-span and a new pitch curve (sorted by time, stable) in one change: a segment
        drag step, which the audio thread must never see half done. */
    void retimeNoteWithPitchCurve (int id, double newStart, double newLen, const std::vector<PitchPoint>& curve);
    /** Many notes re-spanned (expression curves and LFO spans keep their beats) with new
        pitch curves, in one change; each pitch LFO anchor follows its point by time. Ids
        without a note are skipped. */
    void retimeNotesWithPitchCurves (const std::vector<NoteRetimeCurve>& targets);
    /** Puts notes back with their own ids, in order (an id already in the store is skipped;
        the next id moves past them); one change. */
    void reinsertNotes (const std::vector<NoteData>& notesWithIds);
    void setNoteLength (int id, double len);
    void setVelocity (int id, int vel);
    void setReleaseVelocity (int id, int relVel);
    void setNoteColours (int id, std::uint32_t colA, std::uint32_t colB);
    /** The same for every listed note, in one change (one lock, one change step). */
    void setNoteColours (const std::set<int>& ids, std::uint32_t colA, std::uint32_t colB);
    void clearNoteColours (int id);
    /** Sets the opacity (clamped to 0..1; non-finite values are ignored) of every listed note, in one change. */
    void setOpacity (const std::set<int>& ids, float opacity);
    void setDesignDefault (int id, bool on);
    void setExpressionColour (int id, int mode, int gradient);
    void setExpressionLane (int id, int laneId);
    void setLineWidth (int id, float width);
    void setPointColour (int id, std::uint32_t colour);
    void clearPointColour (int id);
    void setGradientStops (int id, const std::vector<GradientStop>& stops);

    // Pitch curve edits. Invalid ids or point indices change nothing. LFO
    // anchors (ai0/ai1) that do not name a point of the curve count as -1.
    /** The curve becomes the given points sorted by t (points with a NaN time
        or value are left out; so are they by the expression curve setters). */
    void setPitchCurve (int id, const std::vector<PitchPoint>& points);
    /** The curve becomes `points` as with setPitchCurve, and the LFO segments become `lfo`,
        whose anchors name points of `from` (the curve they were set on): each anchor follows
        its point by time to the new curve (staying put while the point at its index still has
        that time), and is -1 when its point is gone. */
    void setPitchCurveFollowingAnchors (int id, const std::vector<PitchPoint>& points, const std::vector<PitchPoint>& from,
                                        const std::vector<LfoSegment>& lfo);
    void insertPitchPoint (int id, double t, double value);
    void removePitchPoint (int id, int index);
    /** Returns the point's index after the move (the list re-sorts when the
        point passed a neighbour), or -1 for an unknown id or index. */
    int movePitchPoint (int id, int index, double t, double value);
    void movePitchPointBetweenNeighbours (int id, int index, double t, double value);
    void movePitchPoints (int id, const std::vector<PitchPointMove>& moves);
    void setPitchPointValue (int id, int index, double value);
    void setPitchPointHandles (int id, int index, double hix, double hiy, double hox, double hoy);
    void setPitchPointHandle (int id, int index, bool inHandle, double x, double y);
    void setPitchPointBroken (int id, int index, bool broken);
    void resetPitchPointHandles (int id, int index);
    /** Replaces the listed points (any order, repeats ignored) by one at their
        mean time and value; returns its index, or -1 when fewer than two
        distinct valid indices were given. */
    int mergePitchPoints (int id, std::vector<int> indices);
    void ensurePitchCurveEnds (int id);
    void offsetPitchCurve (int id, double semitones);
    void addPitchLfo (int id, const LfoSegment& segment);
    void removePitchLfo (int id, int index);
    /** Replaces the generated points of one pitch LFO segment (nothing when it is gone). */
    void setPitchLfoGenerated (int id, int index, const std::vector<PitchPoint>& points);

    // Curve gestures of the roll (SketchStoreCurveGestures.cpp).
    /** Adds a clicked point (t clamped 0..1) in time order, after any point of equal t;
        into an empty curve it also puts (0, 0) when t > 0.01 and an automatic end point
        (1, value) when t < 0.99. LFO anchors at or after each insertion shift up. One change. */
    void addPitchPointWithEnds (int id, double t, double value);
    /** Writes re-anchored pitch LFO segments (span, p0 and p1, generated points) in one
        change; a segment the note no longer has is skipped; nothing is marked when nothing
        was written. Non-finite entries are skipped. */
    void applyPitchLfoRegeneration (int id, const std::vector<LfoRegeneration>& segments);
    /** The same for expression LFO segments (v0, v1 and the generated points EAP). */
    void applyExprLfoRegeneration (int id, const std::vector<LfoRegeneration>& segments);
    /** Every pitch point at one value with its time clamped to 0..1 (stable re-sort): a
        level curve. One change; a non-finite value changes nothing. */
    void setPitchCurveLevel (int id, double value);
    /** Writes an expression LFO's generated points into its curve (pressure, slide or pan by
        its type, edited flag set) in place of the points it covers, and removes it. */
    void bakeExprLfo (int id, int segmentIndex);

    // LFO and chop bake and clear.
    void bakePitchLfo (int id, int segmentIndex);
    void clearChop (int id);
    /** Replaces a chopped note by plain notes, one per piece; returns their
        ids (empty, and the note untouched, when nothing could be baked). */
    std::set<int> bakeChop (int id);

    // Tuning, note-on alignment and splitting.
    /** Writes a tuning into one note's pitch curve (root < 0: detect from the
        context). Defined with the tuning model in the generators library, so
        only code that links it can call this; the type is named here only. */
    bool applyTuningToNote (int id, const struct Tuning& tuning, const std::vector<NoteData>& context,
                            double referenceHz, int root);
    /** The same for a set of notes with a known root (pitch class 0..11), under one lock
        and as one change; nothing is copied. Returns the ids whose curves changed. */
    std::set<int> applyTuningToNotes (const std::set<int>& ids, const struct Tuning& tuning, double referenceHz, int root);
    /** A drag step with Tuning Snap on: moveNotes, then the moved notes retuned as
        applyTuningToNotes does, under one lock and as one change. */
    void moveNotesRetuned (const std::vector<NoteMoveTarget>& targets, const struct Tuning& tuning, double referenceHz, int root);
    bool rebasePitchOnCurveStart (int id);
    /** Cuts a note in two at a beat; returns the ids of the halves, or (-1, -1). */
    std::pair<int, int> splitNoteAt (int id, double beat);

    // Expression curves (pressure, slide, pan): values clamped to 0..1 on
    // insert and move; each sets the curve's edited flag.
    void setPressureCurve (int id, const std::vector<PitchPoint>& points);
    void setSlideCurve (int id, const std::vector<PitchPoint>& points);
    void setPanCurve (int id, const std::vector<PitchPoint>& points);
    void insertPressurePoint (int id, double t, double v);
    void insertSlidePoint (int id, double t, double v);
    void insertPanPoint (int id, double t, double v);
    void movePressurePoint (int id, int index, double t, double v);
    void moveSlidePoint (int id, int index, double t, double v);
    void movePanPoint (int id, int index, double t, double v);
    void removePressurePoint (int id, int index);
    void removeSlidePoint (int id, int index);
    void removePanPoint (int id, int index);
    void addExprLfo (int id, const ExprLfoSegment& segment);
    void removeExprLfo (int id, int index);

    // CC lane edits (never mark the store changed).
    int addLane (int cc, const juce::String& name);
    std::vector<LanePointRef> findLanePointsInRange (int laneId, double t0, double t1) const;
    void moveLanePointsWithNotes (int laneId, const std::vector<LanePointRef>& refs, double previousOffset,
                                  double newOffset);
    /** Moves a point, its time kept 0.001 beat inside its neighbours (unchanged when they are
        closer than that) and never below 0; value clamped 0..1. */
    void moveLanePoint (int laneId, int index, double t, double v);
    void removeLanePoint (int laneId, int index);
    void remapLaneLfoAnchors (int laneId, const std::vector<PitchPoint>& newPoints);

    // ---- end of edit operations ----

private:
    // Helpers for every operation; call them with `mutex` held.
    /** The first note with the id, ready to change (see editNotesLocked), or null; the
        notes are copied only when the id is found. */
    NoteData* findNoteLocked (int id);
    /** The first note with the id, to read (nothing is copied), or null. */
    const NoteData* findNoteToReadLocked (int id) const noexcept;
    /** The notes, to read. */
    const std::vector<NoteData>& notesLocked() const noexcept { return *noteList; }
    /** The notes, to change: while the newest published playback copy shares them they are
        copied first (into a retired copy's storage when one is free). */
    std::vector<NoteData>& editNotesLocked();
    /** Makes `newNotes` the notes (nothing published yet). */
    void setNotesLocked (std::vector<NoteData> newNotes);
    /** `mutex` held for one operation that may change the notes. A copy of the notes that the
        operation took (editNotesLocked) but did not publish changed nothing (every change is
        published or refused), so when the lock is let go the copy is dropped and the published
        list shared again: an edit that found nothing to change leaves the sketch held once. */
    class EditLock
    {
    public:
        explicit EditLock (SketchStore& s) : store (s), lock (s.mutex) { store.noteCopyTaken = false; }
        ~EditLock() { store.dropUnpublishedCopyLocked(); }
        EditLock (const EditLock&) = delete;
        EditLock& operator= (const EditLock&) = delete;

    private:
        SketchStore& store;
        const std::lock_guard<std::mutex> lock;
    };
    /** See EditLock. */
    void dropUnpublishedCopyLocked() noexcept;
    /** The moves of moveNotes (nothing marked); true when any note was found. */
    bool moveNotesLocked (const std::vector<NoteMoveTarget>& targets);
    /** The length change of resizeNote on one note (no lock taken, nothing marked). */
    static void resizeNoteDataLocked (NoteData& note, double newLen);
    CCLane* findLaneLocked (int laneId) noexcept;
    /** setLanes with `mutex` held, without publishing the lanes (lanesChangedLocked does). */
    void setLanesLocked (std::vector<CCLane> newLanes);
    /** Marks a note change: publishes the playback copy, sets `changed`,
        increments `changeCounter`. A change that takes the sketch past its bound is refused
        instead: the notes go back to the last published copy and `refusedEdits` grows. */
    void markChangedLocked();
    std::function<void (PlaybackSnapshot&)> snapshotPreparer;
    /** Publishes the lanes to the audio side after a lane change. Last-sent
        values carry over by lane id (and occurrence); new lanes start at -1. A change that
        takes the sketch past its bound is refused as markChangedLocked refuses one. */
    void lanesChangedLocked();
    /** Copies the audio side's live last-sent values into `lanes`. */
    void syncLastSentLocked() const;
    /** Gives the note the next id (and clears its playback key); returns it. */
    int assignNewIdLocked (NoteData& note) noexcept;
    int assignNewLaneIdLocked (CCLane& lane) noexcept;
    /** A snapshot of the current state sharing unchanged notes and lanes
        with `reference` (a neighbouring step, or null). */
    SketchSnapshot makeSnapshotLocked (const SketchSnapshot* reference) const;
    void restoreSnapshotLocked (SketchSnapshot&& snapshot);

    const std::size_t sketchBound;
    /** sketchBytes of `notes` as last published. */
    std::size_t publishedNoteBytes = 0;
    std::atomic<std::uint64_t> refusedEdits { 0 };

    mutable std::mutex mutex;
    /** The notes; the same list as the newest published playback copy's while
        `noteListPublished`, so change them only through editNotesLocked. */
    std::shared_ptr<std::vector<NoteData>> noteList = std::make_shared<std::vector<NoteData>>();
    bool noteListPublished = false;
    /** editNotesLocked copied the notes during the current EditLock. */
    bool noteCopyTaken = false;
    /** A retired playback copy whose list storage editNotesLocked took, kept for the next publish. */
    std::unique_ptr<PlaybackSnapshot> nextSnapshot;
    std::atomic<bool> changed { false };
    std::atomic<std::int64_t> changeCounter { 0 };
    std::atomic<std::int64_t> laneChangeCounter { 0 };
    int nextId = 1;
    std::deque<SketchSnapshot> undoStack;
    std::deque<SketchSnapshot> redoStack;
    std::optional<SketchSnapshot> settledSketch;
    std::uint64_t lastUndoToken = 0;
    /** See setUndoFloor. */
    std::uint64_t undoFloorToken = 0;
    /** The undo stack's newest entry is the floor's (or there is none): undo does nothing. */
    bool undoBlockedLocked() const noexcept;
    HistoryGuard historyGuard;
    const void* historyGuardOwner = nullptr;
    bool insideHistoryGuard = false;
    /** True when the step may go on (see setHistoryGuard). */
    bool passHistoryGuard (HistoryStep);
    mutable std::vector<CCLane> lanes; // lastSentValue is refreshed from the audio side on read
    int nextLaneId = 1;

    // Audio hand-over.
    vt::SnapshotPublisher<PlaybackSnapshot> notesOut;
    vt::SnapshotPublisher<LaneSnapshot> lanesOut;
    std::atomic<std::uint32_t> laneResetGeneration { 0 };

    // Audio side only. The last-sent values belong to the audio side, kept apart from the
    // published lane data, for the lane copy it last took (`audioLanes`): when it takes a
    // newer copy it carries them over itself, so a send recorded while the message thread
    // was preparing that copy is never lost. Lanes beyond maxLaneSamples are never sampled.
    struct AudioLaneSent
    {
        std::int32_t id = 0, cc = 0, ch = 0;
        std::int32_t value = -1;
    };
    const LaneSnapshot& audioLaneSnapshot() noexcept;
    std::uint64_t lanesPublished = 0; // message side, under the mutex
    std::uint64_t audioLanesVersion = ~std::uint64_t { 0 };
    std::array<AudioLaneSent, maxLaneSamples> audioSent {};
    std::array<AudioLaneSent, maxLaneSamples> audioSentNext {};
    std::size_t audioSentCount = 0;
};
