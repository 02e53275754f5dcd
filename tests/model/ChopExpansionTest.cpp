/*
 * Checks how chopped notes are cut into separate pieces for playback. Each chopped note is split
 * along slice boundaries or rhythm gates within its range, with a head before the range and a tail
 * after it where there is room, and its velocity, pitch and expression curves are carried over to
 * the pieces. Unchopped notes pass through unchanged. The same expansion is reached through a full
 * build, a refill of an existing list, an append and an incremental rebuild that reuses earlier
 * pieces, and the results have to agree.
 */
#include "model/ChopExpansion.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <set>

namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

/** The example note: id 3 at beat 4, length 2, two slices with a 0.1 gap. */
NoteData exampleNote()
{
    NoteData n;
    n.id = 3;
    n.start = 4.0;
    n.len = 2.0;
    n.vel = 90;
    n.chopOn = true;
    // Boundaries are fractions of the chopped range, not beats, so the middle one lies at beat 5.
    n.Chop.CSlice = { 0.0, 0.5, 1.0 };
    n.Chop.gap = 0.1;
    return n;
}

void expectInsideNote (const NoteData& source, const std::vector<NoteData>& pieces)
{
    // The tolerance of 1e-9 absorbs rounding from turning fractions into beats. Velocity may not
    // drop to 0, since MIDI reads a note-on with velocity 0 as a note-off.
    for (const auto& p : pieces)
    {
        EXPECT_TRUE (std::isfinite (p.start) && std::isfinite (p.len));
        EXPECT_GE (p.start, source.start - 1e-9);
        EXPECT_GT (p.len, 0.0);
        EXPECT_LE (p.start + p.len, source.start + source.len + 1e-9);
        EXPECT_LE (p.PP.size(), 257u);
        EXPECT_GE (p.vel, 1);
        EXPECT_LE (p.vel, 127);
    }
}

TEST (ChopExpansion, UnchoppedListComesBackEqual)
{
    std::vector<NoteData> notes (3);
    for (int i = 0; i < 3; ++i)
        notes[static_cast<std::size_t> (i)].id = i + 1;
    notes[1].Chop.CSlice = { 0.0, 0.5, 1.0 }; // settings without chopOn do nothing
    EXPECT_EQ (expandChoppedNotes (notes), notes);

    // A default chop (no boundaries) or a single boundary passes the note whole,
    // without a head even when the range starts late.
    auto chopped = notes;
    chopped[0].chopOn = true;
    chopped[2].chopOn = true;
    chopped[2].Chop.CSlice = { 0.5 };
    chopped[2].Chop.rs = 0.3;
    EXPECT_EQ (expandChoppedNotes (chopped), chopped);
}

TEST (ChopExpansion, ExampleNoteGivesTwoPieces)
{
    // Each slice spans half of the two beats, and the gap shortens it from 1.0 to 0.9 without
    // moving its start. The ids are -(3 * 100 + slice number), counted from 1.
    const auto out = expandChoppedNotes (std::vector { exampleNote() });
    ASSERT_EQ (out.size(), 2u);
    EXPECT_DOUBLE_EQ (out[0].start, 4.0);
    EXPECT_DOUBLE_EQ (out[0].len, 0.9);
    EXPECT_EQ (out[0].id, -301);
    EXPECT_DOUBLE_EQ (out[1].start, 5.0);
    EXPECT_DOUBLE_EQ (out[1].len, 0.9);
    EXPECT_EQ (out[1].id, -302);
    for (const auto& p : out)
    {
        EXPECT_EQ (p.vel, 90);
        EXPECT_FALSE (p.chopOn);
        EXPECT_TRUE (p.PP.empty());
        EXPECT_TRUE (vt::chop::isPieceKey (playbackKey (p)));
        EXPECT_EQ (vt::chop::pieceSourceKey (playbackKey (p)), 3);
    }
    EXPECT_EQ (vt::chop::pieceSlot (out[1].playKey), vt::chop::sliceSlot (1));
}

TEST (ChopExpansion, HeadAndTailPieces)
{
    auto n = exampleNote();
    // The head fills the first quarter, 0.25 * 2 = 0.5 beats, and gets no gap. The boundaries are
    // squeezed into the rest of the note: 0.5 becomes 0.25 + 0.5 * 0.75 = 0.625, which is beat
    // 5.25.
    n.Chop.rs = 0.25;
    auto out = expandChoppedNotes (std::vector { n });
    ASSERT_EQ (out.size(), 3u);
    EXPECT_EQ (out[0].id, -3900);
    EXPECT_DOUBLE_EQ (out[0].start, 4.0);
    EXPECT_DOUBLE_EQ (out[0].len, 0.5);
    EXPECT_DOUBLE_EQ (out[1].start, 4.5);
    EXPECT_DOUBLE_EQ (out[2].start, 5.25);

    n.Chop.rs = 0.0;
    // A remainder of 0.001 of the note is too little for a tail, while 0.01 gives one of 0.02
    // beats.
    n.Chop.re = 0.999;
    EXPECT_EQ (expandChoppedNotes (std::vector { n }).size(), 2u); // no tail
    n.Chop.re = 0.99;
    out = expandChoppedNotes (std::vector { n });
    ASSERT_EQ (out.size(), 3u);
    EXPECT_EQ (out[2].id, -3901);
    EXPECT_NEAR (out[2].len, 0.02, 1e-12);
    EXPECT_NEAR (out[2].start, 4.0 + 0.99 * 2.0, 1e-12);
}

TEST (ChopExpansion, RhythmGatesAndFallbackToSlices)
{
    auto n = exampleNote();
    n.Chop.mode = 1;
    EXPECT_EQ (expandChoppedNotes (std::vector { n }).size(), 2u); // no gates: slices
    // Gates are pairs of start and end fractions: the first lasts 0.25 * 2 = 0.5 beats, the second
    // starts at 4 + 0.5 * 2 = 5. The third spans only 0.0005 and is dropped.
    n.Chop.CRG = { { 0.0, 0.25 }, { 0.5, 0.75 }, { 0.8, 0.8005 } };
    n.Chop.gap = 0.0;
    const auto out = expandChoppedNotes (std::vector { n });
    ASSERT_EQ (out.size(), 2u); // the third gate is shorter than 0.001
    EXPECT_DOUBLE_EQ (out[0].start, 4.0);
    EXPECT_DOUBLE_EQ (out[0].len, 0.5);
    EXPECT_DOUBLE_EQ (out[1].start, 5.0);
    EXPECT_EQ (out[1].id, -302);
}

TEST (ChopExpansion, SkippedSliceStillUsesItsNumber)
{
    auto n = exampleNote();
    // The first slice is too short to play but still uses up number 1, so the survivors are 2 and
    // 3. Numbering only the surviving slices would shift their ids.
    n.Chop.CSlice = { 0.0, 0.0005, 0.5, 1.0 };
    const auto out = expandChoppedNotes (std::vector { n });
    ASSERT_EQ (out.size(), 2u);
    EXPECT_EQ (out[0].id, -302);
    EXPECT_EQ (out[1].id, -303);
}

TEST (ChopExpansion, VelocityCurveScalesAndRounds)
{
    auto n = exampleNote();
    n.vel = 101;
    // The factor is read at the middle of the whole slice, 0.25 and 0.75, not at the middle of the
    // part that sounds, which would give 0.225 and a velocity of 23.
    n.Chop.CVP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 1.0) };
    auto out = expandChoppedNotes (std::vector { n });
    ASSERT_EQ (out.size(), 2u);
    EXPECT_EQ (out[0].vel, 25); // 101 * 0.25 = 25.25
    EXPECT_EQ (out[1].vel, 76); // 101 * 0.75 = 75.75

    n.vel = 10;
    n.Chop.CVP = { PitchPoint (0.0, 0.25), PitchPoint (1.0, 0.25) };
    out = expandChoppedNotes (std::vector { n });
    EXPECT_EQ (out[0].vel, 3); // 2.5 rounds away from zero

    n.vel = 300; // out-of-range source velocity: pieces stay within 1..127
    n.Chop.CVP = { PitchPoint (0.0, 1.0) };
    out = expandChoppedNotes (std::vector { n });
    EXPECT_EQ (out[0].vel, 127);

    n.Chop.CVP = { PitchPoint (0.0, 0.0) };
    for (const auto& p : expandChoppedNotes (std::vector { n }))
        EXPECT_EQ (p.vel, 1); // never 0

    n.vel = 100;
    // A factor that is not a number leaves the source velocity alone; converting NaN to an integer
    // is undefined in C++.
    n.Chop.CVP = { PitchPoint (0.0, nan), PitchPoint (1.0, 9.0) };
    for (const auto& p : expandChoppedNotes (std::vector { n }))
        EXPECT_EQ (p.vel, 100);
}

TEST (ChopExpansion, PitchOfPieces)
{
    auto n = exampleNote();
    // The bend covers the whole note, but the first piece sounds only up to 0.9 / 2 = 0.45 of it,
    // so its own curve ends at 5.4.
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 12.0) };

    // A straight bend needs two points per piece whatever "Follow Curve" says.
    auto out = expandChoppedNotes (std::vector { n });
    ASSERT_EQ (out.size(), 2u);
    ASSERT_EQ (out[0].PP.size(), 2u);
    EXPECT_DOUBLE_EQ (out[0].PP[0].value, 0.0);
    EXPECT_NEAR (out[0].PP[1].value, 12.0 * 0.45, 1e-9); // end of the sounding part

    // A curved bend is sampled with "Follow Curve" on, a glide with it off.
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.25, 10.0), PitchPoint (1.0, 12.0) };
    out = expandChoppedNotes (std::vector { n });
    EXPECT_GE (out[0].PP.size(), 9u);
    EXPECT_LE (out[0].PP.size(), 257u);
    EXPECT_NEAR (out[0].PP.back().value, n.pitchOffsetAtFraction (0.45), 1e-9);
    n.Chop.curve = false;
    out = expandChoppedNotes (std::vector { n });
    EXPECT_EQ (out[0].PP.size(), 2u);

    // An LFO with generated points over a piece forces sampling.
    n.Chop.curve = true;
    n.PP.clear();
    LfoSegment lfo;
    // The LFO lies entirely within the first slice, so only that piece needs sampling; the second
    // gets by with two points.
    lfo.t0 = 0.1, lfo.t1 = 0.2;
    lfo.GP = { PitchPoint (0.1, 0.0), PitchPoint (0.15, 1.0), PitchPoint (0.2, 0.0) };
    n.LFO = { lfo };
    out = expandChoppedNotes (std::vector { n });
    EXPECT_GE (out[0].PP.size(), 9u);
    EXPECT_EQ (out[1].PP.size(), 2u);
}

TEST (ChopExpansion, ExpressionCurvesAreRebasedToTheSoundingPart)
{
    auto n = exampleNote();
    // Only the points up to 0.45 matter for the first piece. Positions are divided by 0.45, which
    // moves the point at 0.2 to about 0.444, and a new end point takes the value the source curve
    // has at 0.45.
    n.PressP = { PitchPoint (0.0, 0.0), PitchPoint (0.2, 0.4), PitchPoint (1.0, 1.0) };
    n.SlideP.clear();
    const auto out = expandChoppedNotes (std::vector { n });
    const auto& p = out[0].PressP;
    ASSERT_EQ (p.size(), 3u);
    EXPECT_DOUBLE_EQ (p.front().t, 0.0);
    EXPECT_DOUBLE_EQ (p.front().value, 0.0);
    EXPECT_NEAR (p[1].t, 0.2 / 0.45, 1e-12);
    EXPECT_NEAR (p.back().value, interpolatePoints (n.PressP, 0.45), 1e-12);
    EXPECT_TRUE (out[0].SlideP.empty());

    EXPECT_TRUE (resamplePointsInRange ({}, 0.0, 1.0).empty());
    // A range only 0.00005 wide yields no points, which also avoids dividing positions by almost
    // nothing.
    EXPECT_TRUE (resamplePointsInRange (n.PressP, 0.5, 0.50005).empty());
}

TEST (ChopExpansion, PieceKeysNeverCollide)
{
    // 150 slices on neighbouring notes: the traditional ids collide, the
    // playback keys do not; nor do they meet a whole note's id.
    std::vector<NoteData> notes;
    // The two large ids are there because multiplying them for a traditional id leaves the 32-bit
    // range. Among the small ones, slice 101 of note 1 would be -(100 + 101) = -201, the same as
    // slice 1 of note 2.
    for (int id : { 1, 2, 3, std::numeric_limits<std::int32_t>::max(), 5'000'000 })
    {
        NoteData n;
        n.id = id;
        n.len = 4.0;
        n.chopOn = true;
        n.Chop.rs = 0.1;
        n.Chop.re = 0.9;
        for (int i = 0; i <= 150; ++i)
            n.Chop.CSlice.push_back (i / 150.0);
        notes.push_back (n);
    }
    NoteData whole;
    // This unchopped note carries the traditional id of note 3's first slice, so its key has to
    // stay apart from that piece's key as well.
    whole.id = -301;
    notes.push_back (whole);

    const auto out = expandChoppedNotes (notes);
    std::set<std::int64_t> keys;
    for (const auto& p : out)
        EXPECT_TRUE (keys.insert (playbackKey (p)).second) << playbackKey (p);
    EXPECT_EQ (keys.size(), out.size());
    // Each of the five chopped notes gives 150 slices plus a head and a tail, and the whole note
    // adds one: 5 * 152 + 1 = 761.
    EXPECT_EQ (out.size(), 5u * 152u + 1u);
}

TEST (ChopExpansion, ContradictorySettingsStaySafe)
{
    struct Case
    {
        const char* name;
        void (*apply) (NoteData&);
    };
    const Case cases[] = {
        { "range reversed", [] (NoteData& n) { n.Chop.rs = 0.8; n.Chop.re = 0.2; } },
        { "range out of bounds", [] (NoteData& n) { n.Chop.rs = -3.0; n.Chop.re = 7.0; } },
        { "range NaN", [] (NoteData& n) { n.Chop.rs = nan; n.Chop.re = nan; } },
        { "boundaries unsorted", [] (NoteData& n) { n.Chop.CSlice = { 0.9, 0.1, 0.5, 0.3 }; } },
        { "boundaries out of range", [] (NoteData& n) { n.Chop.CSlice = { -2.0, 0.5, 4.0, nan }; } },
        { "gates reversed", [] (NoteData& n) { n.Chop.mode = 1; n.Chop.CRG = { { 0.6, 0.2 }, { 1.5, -0.5 }, { nan, 0.3 } }; } },
        { "huge slice count", [] (NoteData& n) { n.Chop.CSlice.resize (200'000); for (std::size_t i = 0; i < n.Chop.CSlice.size(); ++i) n.Chop.CSlice[i] = double (i) / 199'999.0; } },
        { "huge overlapping gates", [] (NoteData& n) { n.Chop.mode = 1; n.Chop.CRG.assign (100'000, ChopGate { 0.0, 1.0 }); } },
        { "gap NaN and negative", [] (NoteData& n) { n.Chop.gap = nan; n.Chop.CGP = { PitchPoint (0, -4), PitchPoint (1, nan) }; } },
        { "zero length", [] (NoteData& n) { n.len = 0.0; } },
        { "NaN length", [] (NoteData& n) { n.len = nan; } },
        { "negative length", [] (NoteData& n) { n.len = -2.0; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NoteData n = exampleNote();
        // The range is narrowed before the case is applied, so cases that leave it alone are also
        // checked with a head and a tail present.
        n.Chop.rs = 0.2;
        n.Chop.re = 0.8;
        n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.3, 5.0), PitchPoint (1.0, -3.0) };
        n.PressP = defaultPressureCurve();
        c.apply (n);
        const auto out = expandChoppedNotes (std::vector { n });
        ASSERT_FALSE (out.empty());
        // Written as a negated comparison so that NaN lands here together with zero and negative
        // lengths; len <= 0.0 would be false for NaN.
        if (! (n.len > 0.0))
        {
            // Nothing to cut: the note plays whole (compared field-wise: NaN != NaN).
            ASSERT_EQ (out.size(), 1u);
            EXPECT_TRUE (out[0].chopOn);
            EXPECT_EQ (out[0].id, n.id);
            EXPECT_EQ (out[0].PP, n.PP);
            continue;
        }
        expectInsideNote (n, out);
        // The cap applies to slices or gates; the two extra places are for the head and the tail.
        EXPECT_LE (out.size(), std::size_t (vt::chop::maxRangesPerNote + 2));

        // Head and tail never overlap each other or the chopped part.
        const NoteData* head = nullptr;
        const NoteData* tail = nullptr;
        for (const auto& p : out)
        {
            if (vt::chop::pieceSlot (p.playKey) == vt::chop::headSlot)
                head = &p;
            if (vt::chop::pieceSlot (p.playKey) == vt::chop::tailSlot)
                tail = &p;
        }
        for (const auto& p : out)
        {
            if (head != nullptr && &p != head)
            {
                EXPECT_GE (p.start, head->getEnd() - 1e-9);
            }
            if (tail != nullptr && &p != tail)
            {
                EXPECT_LE (p.getEnd(), tail->start + 1e-9);
            }
        }
    }
}

TEST (ChopExpansion, GetNotesForPlaybackRefillsTheOutList)
{
    std::vector<NoteData> out (5); // stale content is replaced
    const std::vector<NoteData> notes { exampleNote(), NoteData {} };
    getNotesForPlayback (notes, out);
    EXPECT_EQ (out, expandChoppedNotes (notes));
    getNotesForPlayback (notes, out);
    EXPECT_EQ (out, expandChoppedNotes (notes));
    getNotesForPlayback ({}, out);
    EXPECT_TRUE (out.empty());

    // Unlike the refill above, appending keeps what the list already holds: one existing note plus
    // two pieces makes three.
    std::vector<NoteData> appended { NoteData {} };
    appendPlaybackNotes (exampleNote(), appended);
    EXPECT_EQ (appended.size(), 3u);
}

TEST (ChopExpansion, LegacyIdsClampInsteadOfOverflowing)
{
    EXPECT_EQ (vt::chop::legacyPieceId (7, vt::chop::headSlot), -7900);
    EXPECT_EQ (vt::chop::legacyPieceId (7, vt::chop::sliceSlot (0)), -701);
    EXPECT_EQ (vt::chop::legacyPieceId (7, vt::chop::tailSlot), -7901);
    // 5'000'000 * 1000 + 900 does not fit into 32 bits, so the id stops at the lowest value
    // instead of wrapping round to one that may belong to another note.
    EXPECT_EQ (vt::chop::legacyPieceId (5'000'000, vt::chop::headSlot), std::numeric_limits<std::int32_t>::min());
    // A negative source id has to survive being packed together with the slot, and a plain
    // negative id such as -301 must not be taken for a packed key.
    EXPECT_EQ (vt::chop::pieceSourceKey (vt::chop::pieceKey (-5, 3)), -5);
    EXPECT_EQ (vt::chop::pieceSlot (vt::chop::pieceKey (-5, 3)), 3);
    EXPECT_FALSE (vt::chop::isPieceKey (-301));
}
} // namespace

namespace
{
TEST (ChopExpansion, IncrementalRebuildMatchesAFullOne)
{
    std::vector<NoteData> notes;
    for (int i = 0; i < 6; ++i)
    {
        NoteData n = exampleNote();
        n.id = i + 1;
        n.start = i;
        n.chopOn = i % 2 == 0;
        n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.3, 4.0), PitchPoint (1.0, 1.0) };
        notes.push_back (n);
    }
    std::vector<NoteData> out;
    std::vector<std::uint32_t> offsets;
    // With empty previous lists there is nothing to reuse, so this call cuts every note and fills
    // the offsets that the next call relies on.
    getNotesForPlaybackIncremental (notes, {}, {}, {}, out, offsets);
    EXPECT_TRUE (out == expandChoppedNotes (notes));
    // There is one entry more than there are notes, and the last one is the total: three notes cut
    // in two and three left whole make 9.
    ASSERT_EQ (offsets.size(), notes.size() + 1);
    EXPECT_EQ (offsets.back(), out.size());

    // Change one chopped note, remove one, add one: the reused pieces and the
    // freshly cut ones together equal a full expansion.
    auto edited = notes;
    // The edit comes before the erase, while index 2 still means the note with id 3. Afterwards
    // the later notes sit one place further forward, so reuse cannot go by position alone, and the
    // appended note has id 3 too, so the id alone does not settle it either.
    edited[2].Chop.CSlice = { 0.0, 0.2, 1.0 };
    edited.erase (edited.begin() + 1);
    edited.push_back (exampleNote());
    std::vector<NoteData> out2;
    std::vector<std::uint32_t> offsets2;
    getNotesForPlaybackIncremental (edited, notes, out, offsets, out2, offsets2);
    EXPECT_TRUE (out2 == expandChoppedNotes (edited));

    // Offsets that do not fit the previous list are not trusted.
    std::vector<NoteData> out3;
    // Six notes call for seven offsets. Two cannot describe the previous list, so the result has
    // to be right without reusing it, even though the notes themselves are unchanged.
    std::vector<std::uint32_t> bogus { 0, 1 };
    getNotesForPlaybackIncremental (notes, notes, out, bogus, out3, offsets2);
    EXPECT_TRUE (out3 == expandChoppedNotes (notes));
}
} // namespace
