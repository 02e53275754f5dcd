/*
 * Checks that the hash of a note list reacts to what the list holds: each tested field of a note,
 * the order of the notes and their count. The tests share one pattern: hash a base list, alter a
 * copy in one place, and expect another hash, while an unaltered copy must hash the same. A
 * fixture note with filled curves, LFOs and chop lists gives the edits elements to change. The
 * last test repeats the pattern over a long list, so that a value's position in the hashed data
 * varies too.
 */
#include "core/model/NoteContentHash.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
// The edits below index straight into these lists, for example PP[2], ExprGS[1], LFO[0].GP[1] and
// Chop.CSlice[1]. Shortening one here makes those edits run out of bounds, and a value changed
// here must still differ from what its edit writes.
NoteData richNote()
{
    NoteData n;
    n.id = 7;
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.5, 1.0), PitchPoint (1.0, -0.5) };
    n.PressP = defaultPressureCurve();
    n.SlideP = defaultSlideCurve();
    n.PanP = defaultPanCurve();
    n.ExprGS = { { 0.0f, 0xff000000 }, { 1.0f, 0xffffffff } };
    LfoSegment lfo;
    lfo.GP = { PitchPoint (0.2, 0.1), PitchPoint (0.4, -0.1) };
    lfo.SP = { PitchPoint (0.0, 0.0) };
    n.LFO = { lfo };
    ExprLfoSegment expr;
    expr.EAP = { PitchPoint (0.1, 0.5) };
    n.ExprLFO = { expr };
    n.Chop.CSlice = { 0.0, 0.5, 1.0 };
    n.Chop.CRG = { { 0.0, 0.25 } };
    n.Chop.CVP = { PitchPoint (0.0, 1.0) };
    return n;
}
} // namespace

TEST (NoteContentHash, EveryFieldCounts)
{
    const std::vector<NoteData> base { richNote(), richNote() };
    const auto baseHash = noteContentHash (base);
    // The copy keeps its lists in other heap memory, so equal hashes mean that values are hashed,
    // not addresses.
    EXPECT_EQ (noteContentHash (std::vector<NoteData> (base)), baseHash) << "a copy hashes alike";

    // Each edit must really alter the note, or its check fails whatever the hash does. Moving a
    // point from the front of SlideP to the end of PressP keeps the joined sequence the same: a b
    // | c d becomes a b c | d. Only a hash that marks where a curve ends tells them apart.
    const std::vector<std::pair<const char*, std::function<void (NoteData&)>>> edits {
        { "nn", [] (NoteData& n) { ++n.nn; } },
        { "start", [] (NoteData& n) { n.start += 1.0e-12; } },
        { "len", [] (NoteData& n) { n.len = 2.0; } },
        { "vel", [] (NoteData& n) { n.vel = 1; } },
        { "relVel", [] (NoteData& n) { n.relVel = 1; } },
        { "id", [] (NoteData& n) { n.id = 8; } },
        { "pitch value", [] (NoteData& n) { n.PP[1].value = 1.5; } },
        { "pitch handle", [] (NoteData& n) { n.PP[1].hoy = 0.25; } },
        { "pitch broken", [] (NoteData& n) { n.PP[1].broken = true; } },
        { "pitch org", [] (NoteData& n) { n.PP[2].org = true; } },
        { "a point moved to the next curve", [] (NoteData& n) { n.PressP.push_back (n.SlideP.front()); n.SlideP.erase (n.SlideP.begin()); } },
        { "pan", [] (NoteData& n) { n.PanP[0].value = 0.1; } },
        { "edited flags", [] (NoteData& n) { n.slEd = true; } },
        { "runtime note-off", [] (NoteData& n) { n.noteOffBeat = 3.0; } },
        { "curve origin", [] (NoteData& n) { n.curveOrigin = 0.5; } },
        { "ghosted", [] (NoteData& n) { n.ghosted = true; } },
        { "colours", [] (NoteData& n) { n.colB = 0xff000001; } },
        { "expression colour", [] (NoteData& n) { n.exprCol = 3; } },
        { "gradient stop", [] (NoteData& n) { n.ExprGS[1].c = 0xfffffffe; } },
        { "linked lane", [] (NoteData& n) { n.exprCCLane = 2; } },
        { "line width", [] (NoteData& n) { n.lineW = 0.5f; } },
        { "opacity", [] (NoteData& n) { n.opac = 0.5f; } },
        { "point colour", [] (NoteData& n) { n.ptCol = 0xff123456; } },
        { "pitch LFO points", [] (NoteData& n) { n.LFO[0].GP[1].value = 0.2; } },
        { "pitch LFO shape", [] (NoteData& n) { n.LFO[0].SP[0].t = 0.1; } },
        { "pitch LFO setting", [] (NoteData& n) { n.LFO[0].perp = true; } },
        { "expression LFO target", [] (NoteData& n) { n.ExprLFO[0].type = ExprLfoTarget::pan; } },
        { "expression LFO points", [] (NoteData& n) { n.ExprLFO[0].EAP[0].value = 0.6; } },
        { "chop on", [] (NoteData& n) { n.chopOn = true; } },
        { "chop range", [] (NoteData& n) { n.Chop.re = 0.9; } },
        { "chop slice", [] (NoteData& n) { n.Chop.CSlice[1] = 0.4; } },
        { "chop gate", [] (NoteData& n) { n.Chop.CRG[0].e = 0.3; } },
        { "chop velocity curve", [] (NoteData& n) { n.Chop.CVP[0].value = 0.5; } },
        { "chop mode", [] (NoteData& n) { n.Chop.mode = 1; } },
        { "play key", [] (NoteData& n) { n.playKey = -5; } },
    };
    for (const auto& [name, edit] : edits)
        for (const size_t which : { size_t (0), size_t (1) })
        {
            // A fresh copy each time keeps edits from piling up, so a failure points at one field
            // of one note.
            auto changed = base;
            edit (changed[which]);
            EXPECT_NE (noteContentHash (changed), baseHash) << name << " on note " << which;
        }

    // Order and count are part of the content.
    auto swapped = base;
    // The two base notes are equal, so swapping them would change nothing until one gets its own
    // nn.
    swapped[0].nn = 50;
    auto reordered = swapped;
    std::swap (reordered[0], reordered[1]);
    EXPECT_NE (noteContentHash (swapped), noteContentHash (reordered));
    EXPECT_NE (noteContentHash ({ richNote() }), baseHash);
    EXPECT_NE (noteContentHash ({}), noteContentHash ({ NoteData() }));
}

TEST (NoteContentHash, ANaNIsStableAndSignedZerosDiffer)
{
    std::vector<NoteData> a { richNote() };
    a[0].PP[1].value = std::numeric_limits<double>::quiet_NaN();
    // With a comparison a NaN would never equal itself and every check would see a change.
    EXPECT_EQ (noteContentHash (a), noteContentHash (std::vector<NoteData> (a)));
    // Copied after the NaN is set, so both lists carry it and differ only in the sign of start.
    // Since 0.0 == -0.0, the hashes can differ only if the sign bit is read.
    auto b = a;
    a[0].start = 0.0;
    b[0].start = -0.0;
    EXPECT_NE (noteContentHash (a), noteContentHash (b));
}

TEST (NoteContentHash, NoWordIsLostAnywhereInALongList)
{
    // Every value of every pitch point of a long list, each at its own place in the stream.
    std::vector<NoteData> notes (30, richNote());
    // Lengths cycle from 1 to 5: note 0 keeps one point, note 4 keeps its three and gains two
    // filler points. That makes 90 points in all, and 630 single changes with seven fields each.
    for (size_t i = 0; i < notes.size(); ++i)
        notes[i].PP.resize (1 + i % 5, PitchPoint (0.25, 0.5));
    const auto base = noteContentHash (notes);
    for (size_t i = 0; i < notes.size(); ++i)
        for (size_t j = 0; j < notes[i].PP.size(); ++j)
            for (int field = 0; field < 7; ++field)
            {
                auto changed = notes;
                auto& p = changed[i].PP[j];
                // Fields 0 to 5 pick a double from this array and 6 sets the flag, so a new entry
                // here also needs both bounds moved. The pointers reach into the copy, leaving the
                // base list untouched.
                double* const values[] = { &p.t, &p.value, &p.hix, &p.hiy, &p.hox, &p.hoy };
                if (field < 6)
                    *values[field] += 1.0;
                else
                    p.broken = true;
                // ASSERT ends the test at the first lost value rather than reporting hundreds.
                ASSERT_NE (noteContentHash (changed), base) << "note " << i << ", point " << j << ", field " << field;
            }
}
