#include "pianoroll/view/NoteTimeIndex.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
NoteData noteAt (double start, double len)
{
    NoteData n;
    n.start = start;
    n.len = len;
    return n;
}

std::vector<size_t> query (const vt::roll::NoteTimeIndex& index, double from, double to)
{
    std::vector<size_t> out;
    index.query (from, to, out);
    return out;
}
} // namespace

TEST (NoteTimeIndex, FindsTheNotesMeetingAStretchInTheirOwnOrder)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Unsorted on purpose: the answer keeps the vector's order, which is the painting order.
    const std::vector<NoteData> notes {
        noteAt (8.0, 1.0),   // 0
        noteAt (0.0, 2.0),   // 1
        noteAt (3.0, 0.5),   // 2
        noteAt (2.5, 0.25),  // 3: ends at 2.75
        noteAt (-40.0, 100.0), // 4: long, spans everything
        noteAt (nan, 1.0),   // 5: unknown start
        noteAt (5.0, -1.0),  // 6: negative length, starts at 5
        noteAt (4.0, 16.0),  // 7: exactly the long threshold, kept in the sorted part
    };
    vt::roll::NoteTimeIndex index;
    index.build (notes);
    EXPECT_EQ (index.size(), notes.size());

    const struct
    {
        double from, to;
        std::vector<size_t> expected;
    } cases[] = {
        { 2.75, 3.0, { 2, 3, 4, 5 } },     // touching ends count on both sides
        { 2.8, 2.9, { 4, 5 } },            // a gap between notes: only the long and the unknown
        { 0.0, 0.1, { 1, 4, 5 } },
        { 5.0, 5.0, { 4, 5, 6, 7 } },      // a zero-width stretch at a start
        { 19.5, 30.0, { 4, 5, 7 } },       // found by its length reaching back 16 beats
        { 70.0, 80.0, { 5 } },             // past everything
        { -100.0, 100.0, { 0, 1, 2, 3, 4, 5, 6, 7 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (query (index, c.from, c.to), c.expected) << c.from << ".." << c.to;
}

TEST (NoteTimeIndex, AppendsAfterWhatTheListHolds)
{
    vt::roll::NoteTimeIndex index;
    index.build ({ noteAt (1.0, 1.0), noteAt (0.0, 0.5) });
    std::vector<size_t> out { 42 };
    index.query (0.0, 0.25, out);
    EXPECT_EQ (out, (std::vector<size_t> { 42, 1 }));
    index.build ({});
    out.clear();
    index.query (0.0, 10.0, out);
    EXPECT_TRUE (out.empty());
}
