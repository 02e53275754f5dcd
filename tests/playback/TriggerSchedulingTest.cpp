#include "playback/TriggerScheduling.h"

#include "model/ChopExpansion.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace vt::trigger;

namespace
{
NoteData note (int id, double start, double len)
{
    NoteData n;
    n.id = id;
    n.start = start;
    n.len = len;
    return n;
}

TriggerVoice voiceAt (double start, double cueBeat, double loopLength, double loopBackOffset)
{
    TriggerVoice v;
    v.active = true;
    v.start = start;
    v.cueBeat = cueBeat;
    v.loopLength = loopLength;
    v.loopBackOffset = loopBackOffset;
    return v;
}

struct Copy
{
    double start, off, origin;
    int pass;
};

std::vector<Copy> schedule (const std::vector<NoteData>& notes, const TriggerVoice& v, double B, double L, bool loop = true)
{
    ReusableNoteList out;
    scheduleVoiceNotes (out, notes, v, 3, B, L, loop);
    std::vector<Copy> copies;
    for (const auto& n : out.notes())
    {
        EXPECT_EQ (triggerVoiceOfNoteKey (n.id), 3);
        copies.push_back ({ n.start, n.noteOffBeat, n.curveOrigin, (int) ((std::uint32_t) n.id >> 23) });
    }
    return copies;
}
} // namespace

TEST (TriggerScheduling, KeysPackIdVoiceAndPassAndStayPositive)
{
    const auto key = makeTriggerNoteKey (0x12345, 5, 3);
    EXPECT_EQ (key & 0xFFFFF, 0x12345);
    EXPECT_EQ (triggerVoiceOfNoteKey (key), 5);
    EXPECT_EQ (key >> 23, 3);
    EXPECT_GT (makeTriggerNoteKey (-1, 7, 1000000), 0) << "a long hold never makes a negative key";
}

// Cue at 4, loop 4 with loop-back 1, started at 100: the first pass plays 4..8 at 100..104, every
// later pass 5..8 in three beats; a note across the cue start keeps its curve origin.
TEST (TriggerScheduling, LoopBackPassesFollowTheWorkedExample)
{
    const auto v = voiceAt (100.0, 4.0, 4.0, 1.0);
    const std::vector<NoteData> notes { note (1, 3.5, 1.0), note (2, 5.0, 1.0), note (3, 4.0, 0.5) };

    const auto first = schedule (notes, v, 100.0, 0.5);
    ASSERT_EQ (first.size(), 2u); // the notes at cue beats 3.5 and 4.0 sound in [100, 100.5)
    EXPECT_DOUBLE_EQ (first[0].start, 100.0);
    EXPECT_DOUBLE_EQ (first[0].origin, 99.5) << "its curves continue from their 0.5-beat point";
    EXPECT_DOUBLE_EQ (first[0].off, 100.5) << "released at its own end, inside the window ending at 104";

    const auto second = schedule (notes, v, 104.0, 0.5);
    ASSERT_EQ (second.size(), 1u);
    EXPECT_DOUBLE_EQ (second[0].start, 104.0) << "cue beat 5 at the start of the second pass";
    EXPECT_EQ (second[0].pass, 1);
    EXPECT_DOUBLE_EQ (second[0].off, 105.0);

    const auto third = schedule (notes, v, 107.0, 0.25);
    ASSERT_EQ (third.size(), 1u);
    EXPECT_DOUBLE_EQ (third[0].start, 107.0);
    EXPECT_EQ (third[0].pass, 2);
    EXPECT_DOUBLE_EQ (third[0].off, 108.0);

    EXPECT_TRUE (schedule (notes, v, 104.0, 0.5, false).empty()) << "no repeats without loop while held";

    const auto cut = schedule ({ note (4, 7.5, 2.0) }, v, 103.5, 0.5);
    ASSERT_EQ (cut.size(), 1u);
    EXPECT_DOUBLE_EQ (cut[0].off, 104.0) << "a note that outlasts the window is released at its end";
}

// A long block over a short loop schedules at most five passes per note.
TEST (TriggerScheduling, AtMostFivePassesPerNoteAndBlock)
{
    const auto v = voiceAt (0.0, 0.0, 0.25, 0.0);
    const auto copies = schedule ({ note (1, 0.0, 0.25) }, v, 0.0, 10.0);
    EXPECT_EQ (copies.size(), 1u + 5u);
}

// Voices that have not started yet, inactive voices and notes with a non-finite beat give nothing.
TEST (TriggerScheduling, NothingFromFutureVoicesOrNonFiniteNotes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE (schedule ({ note (1, 0.0, 1.0) }, voiceAt (10.0, 0.0, 4.0, 0.0), 5.0, 1.0).empty());
    auto idle = voiceAt (0.0, 0.0, 4.0, 0.0);
    idle.active = false;
    EXPECT_TRUE (schedule ({ note (1, 0.0, 1.0) }, idle, 0.0, 1.0).empty());
    EXPECT_TRUE (schedule ({ note (1, nan, 1.0), note (2, 0.0, nan) }, voiceAt (0.0, 0.0, 4.0, 0.0), 0.0, 1.0).empty());
    EXPECT_TRUE (schedule ({ note (1, 0.0, 1.0) }, voiceAt (0.0, 0.0, 4.0, 0.0), nan, 1.0).empty());
}

// The window end from the notes: whole bars of 4 beats, at least 4, at most 64.
TEST (TriggerScheduling, WindowEndFromTheNotes)
{
    EXPECT_DOUBLE_EQ (windowEndFromNotes (std::vector<NoteData> { note (1, 8.5, 0.5), note (2, 20.0, 1.0) }, 8.0), 24.0);
    EXPECT_DOUBLE_EQ (windowEndFromNotes (std::vector<NoteData> {}, 8.0), 12.0);
    EXPECT_DOUBLE_EQ (windowEndFromNotes (std::vector<NoteData> { note (1, 70.0, 20.0) }, 8.0), 72.0);

    TriggerCue cue;
    cue.beat = 2.0;
    cue.endBeat = 5.0;
    cue.loopDur = 8.0;
    EXPECT_DOUBLE_EQ (polyLoopLength (cue, {}), 3.0) << "poly gives the end beat precedence";
    cue.endBeat = -1.0;
    EXPECT_DOUBLE_EQ (polyLoopLength (cue, {}), 8.0);
    cue.loopBack = 3.0;
    EXPECT_DOUBLE_EQ (loopBackOffset (cue), 1.0);
    cue.loopBack = 1.0;
    EXPECT_DOUBLE_EQ (loopBackOffset (cue), 0.0);
}

// Rebuilding the list block after block reuses the copies' storage.
TEST (TriggerScheduling, ReusableListKeepsItsCopies)
{
    NoteData curved = note (1, 0.0, 1.0);
    curved.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.5, 2.0), PitchPoint (1.0, 0.0) };
    ReusableNoteList list;
    list.reserve (4);
    list.append (curved);
    const auto* storage = list.notes()[0].PP.data();
    list.clear();
    EXPECT_TRUE (list.empty());
    list.append (curved);
    EXPECT_EQ (list.notes()[0].PP.data(), storage);
    EXPECT_EQ (list.notes()[0].PP, curved.PP);
}

namespace
{
/** A note with a bent pitch curve and a pressure curve, chopped by `setUp`. */
NoteData choppedNote (int id, double start, double len, void (*setUp) (NoteChop&))
{
    auto n = note (id, start, len);
    n.nn = 60 + id;
    n.vel = 90;
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.37, 1.3), PitchPoint (1.0, -0.4) };
    n.PressP = { PitchPoint (0.0, 0.2), PitchPoint (0.61, 0.9), PitchPoint (1.0, 0.1) };
    n.chopOn = true;
    setUp (n.Chop);
    return n;
}
} // namespace

// Copies of chopped notes take the pieces cut on the message thread; they must be exactly the
// pieces that cutting each copy would give (starts to the last bit, keys, curves, velocities),
// over first passes, loop-back repeats and a note that starts before the cue.
TEST (TriggerScheduling, ChoppedCopiesTakeTheSamePiecesAsCuttingEachCopy)
{
    const std::vector<NoteData> notes {
        choppedNote (1, 0.3, 1.7, [] (NoteChop& c) { c.CSlice = { 0.0, 0.25, 0.5, 0.75, 1.0 }; }),
        choppedNote (2, 1.1, 0.9, [] (NoteChop& c) { c.CSlice = { 0.0, 0.3, 1.0 }; c.rs = 0.2; c.re = 0.7; c.CVP = { PitchPoint (0.0, 0.2), PitchPoint (1.0, 1.0) }; }),
        choppedNote (3, 2.05, 1.3, [] (NoteChop& c) { c.mode = 1; c.CRG = { { 0.0, 0.2 }, { 0.5, 0.6 }, { 0.8, 1.0 } }; }),
        choppedNote (4, 2.5, 1.0, [] (NoteChop& c) { c.CSlice = { 0.5 }; }), // one boundary: plays whole
        note (5, 0.7, 0.6),
    };
    std::vector<NoteData> pieces;
    std::vector<std::uint32_t> offsets;
    getChopPieceTemplates (notes, {}, {}, {}, pieces, offsets);
    ASSERT_EQ (offsets.size(), notes.size() + 1);
    EXPECT_EQ (offsets[4], offsets[3]) << "a chop that cuts nothing leaves its note whole";
    EXPECT_EQ (offsets[5], offsets[4]) << "an unchopped note has no pieces";

    struct Case
    {
        const char* what;
        TriggerVoice voice;
        double blockStart, blockLength;
    };
    const Case cases[] {
        { "first pass", voiceAt (10.123, 0.0, 4.0, 0.0), 10.123, 4.0 },
        { "cue inside the first note", voiceAt (7.77, 0.9, 3.0, 0.0), 7.77, 3.0 },
        { "loop-back repeats", voiceAt (3.31, 0.5, 3.1, 1.3), 9.9, 2.7 },
        { "five passes of a short loop", voiceAt (0.0, 2.0, 0.8, 0.0), 1.0, 12.0 },
    };
    for (const auto& c : cases)
    {
        ReusableNoteList plain, withPieces;
        scheduleVoiceNotes (plain, notes, c.voice, 2, c.blockStart, c.blockLength, true);
        scheduleVoiceNotes (withPieces, notes, c.voice, 2, c.blockStart, c.blockLength, true, { pieces, offsets });
        std::vector<NoteData> expected;
        getNotesForPlayback (plain.notes(), expected);
        ASSERT_GT (expected.size(), plain.size()) << c.what << ": some copy was cut";
        ASSERT_EQ (withPieces.size(), expected.size()) << c.what;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE (withPieces.notes()[i] == expected[i]) << c.what << ", played note " << i << " starts at "
                                                               << withPieces.notes()[i].start << " instead of " << expected[i].start;
    }

    // A table made for another note list is not used: the copies then play whole.
    ReusableNoteList mismatched;
    scheduleVoiceNotes (mismatched, notes, cases[0].voice, 2, 10.123, 4.0, true, { pieces, std::span (offsets).first (3) });
    EXPECT_TRUE (std::all_of (mismatched.notes().begin(), mismatched.notes().end(), [] (const NoteData& n) { return n.playKey == 0; }));
}

// The templates are rebuilt from the previous ones for notes that did not change, and no
// table is kept when nothing is chopped.
TEST (TriggerScheduling, ChopPieceTemplatesReuseUnchangedNotes)
{
    std::vector<NoteData> notes { choppedNote (1, 0.0, 2.0, [] (NoteChop& c) { c.CSlice = { 0.0, 0.5, 1.0 }; }),
                                  choppedNote (2, 3.0, 1.0, [] (NoteChop& c) { c.CSlice = { 0.0, 0.25, 1.0 }; }) };
    std::vector<NoteData> first, again;
    std::vector<std::uint32_t> firstOffsets, againOffsets;
    getChopPieceTemplates (notes, {}, {}, {}, first, firstOffsets);
    const auto previous = notes;
    notes[1].Chop.CSlice = { 0.0, 0.2, 0.4, 1.0 };
    notes[0].start = 50.0; // moved: its pieces stay the same, they are cut at beat 0
    getChopPieceTemplates (notes, previous, first, firstOffsets, again, againOffsets);
    std::vector<NoteData> fresh;
    std::vector<std::uint32_t> freshOffsets;
    getChopPieceTemplates (notes, {}, {}, {}, fresh, freshOffsets);
    EXPECT_EQ (againOffsets, freshOffsets);
    EXPECT_TRUE (again == fresh);
    EXPECT_EQ (freshOffsets, (std::vector<std::uint32_t> { 0, 2, 5 }));

    for (auto& n : notes)
        n.chopOn = false;
    getChopPieceTemplates (notes, {}, {}, {}, fresh, freshOffsets);
    EXPECT_TRUE (fresh.empty());
    EXPECT_TRUE (freshOffsets.empty());
}
