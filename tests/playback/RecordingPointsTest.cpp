#include "playback/RecordedTakeRing.h"
#include "playback/RecordingPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace vt::recording;

// The worked example: 0.51 at 8.11 is too close in time and value, 0.55 at 8.111 moved enough,
// 0.56 at 8.112 replaces it; the first point is never replaced.
TEST (RecordingPoints, AppendThinsAndReplacesCloseNeighbours)
{
    PointList list;
    list.reserve (maxPointsPerList);
    appendRecordedPoint (list, 8.0, 0.0, 0.015, 0.02);
    appendRecordedPoint (list, 8.001, 0.3, 0.015, 0.02);
    ASSERT_EQ (list.size(), 2u) << "the first point stays";
    list[1] = { 8.1, 0.5 };
    appendRecordedPoint (list, 8.11, 0.51, 0.015, 0.02);
    EXPECT_EQ (list.size(), 2u);
    appendRecordedPoint (list, 8.111, 0.55, 0.015, 0.02);
    ASSERT_EQ (list.size(), 3u);
    appendRecordedPoint (list, 8.112, 0.56, 0.015, 0.02);
    ASSERT_EQ (list.size(), 3u);
    EXPECT_DOUBLE_EQ (list.back().first, 8.112);
    EXPECT_DOUBLE_EQ (list.back().second, 0.56);
}

// A list at its limit halves its density instead of growing: no reallocation, first and last kept.
TEST (RecordingPoints, FullListThinsInsteadOfGrowing)
{
    PointList list;
    list.reserve (64);
    const auto* storage = list.data();
    for (int i = 0; i < 1000; ++i)
        appendRecordedPoint (list, i * 0.02, std::sin (i * 0.05), 0.015, 0.02, 64);
    EXPECT_LE (list.size(), 64u);
    EXPECT_EQ (list.data(), storage);
    EXPECT_DOUBLE_EQ (list.front().first, 0.0);
    EXPECT_DOUBLE_EQ (list.back().first, 999 * 0.02);
}

// Every dropped point lies within the tolerance of the simplified polyline.
TEST (RecordingPoints, SimplifiedCurveStaysWithinTolerance)
{
    PointList input;
    for (int i = 0; i <= 400; ++i)
    {
        const double t = i / 400.0;
        input.emplace_back (t, 2.0 * std::sin (t * 9.0) + (i % 7 == 0 ? 0.004 : 0.0));
    }
    for (const double tol : { 0.002, 0.01, 0.012 })
    {
        const auto out = simplifyRecordedCurve (input, tol);
        ASSERT_GE (out.size(), 2u);
        EXPECT_LT (out.size(), input.size());
        EXPECT_EQ (out.front(), input.front());
        EXPECT_EQ (out.back(), input.back());
        for (const auto& [t, v] : input)
        {
            std::size_t k = 1;
            while (k + 1 < out.size() && out[k].first < t)
                ++k;
            const auto& a = out[k - 1];
            const auto& b = out[k];
            const double dx = b.first - a.first, dy = b.second - a.second;
            const double d = std::abs (dy * (t - a.first) - dx * (v - a.second)) / std::hypot (dx, dy);
            EXPECT_LE (d, tol + 1e-9) << "t " << t << " tolerance " << tol;
        }
    }
    EXPECT_EQ (simplifyRecordedCurve (PointList { { 0.0, 1.0 }, { 1.0, 2.0 } }, 0.01).size(), 2u);
}

// A played MPE note: bend, pressure and slide become curves; a bend that never moved and a
// pressure that stayed low become none.
TEST (RecordingPoints, RecordedNoteTakesOnlyCurvesThatMoved)
{
    RecordedNoteSpec spec;
    spec.note = 62;
    spec.startBeat = 4.0;
    spec.length = 2.0;
    spec.takePressure = spec.takeSlide = spec.takePan = true;
    const PointList pitch { { 4.0, 0.0 }, { 5.0, 3.0 }, { 6.0, 3.0 } };
    const PointList pressure { { 4.0, 0.0 }, { 5.0, 0.8 } };
    const PointList slide { { 4.0, 0.5 }, { 6.0, 0.9 } };
    const PointList pan { { 4.0, 0.5 }, { 6.0, 0.505 } };
    const auto n = buildRecordedNote (spec, pitch, pressure, slide, pan);
    EXPECT_EQ (n.nn, 62);
    ASSERT_EQ (n.PP.size(), 3u);
    EXPECT_DOUBLE_EQ (n.PP[1].t, 0.5);
    EXPECT_DOUBLE_EQ (n.PP[1].value, 3.0);
    EXPECT_TRUE (n.prEd);
    EXPECT_TRUE (n.slEd);
    EXPECT_FALSE (n.paEd) << "pan stayed within 0.01 of the centre";
    EXPECT_TRUE (n.PanP.empty());

    const auto still = buildRecordedNote (spec, PointList { { 4.0, 0.004 } }, PointList { { 4.0, 0.01 } }, {}, {});
    EXPECT_TRUE (still.PP.empty());
    EXPECT_FALSE (still.prEd);
    EXPECT_TRUE (still.PressP.empty());
}

// Takes keep their order and their points through the ring, also when the point ring wraps;
// a take that does not fit is refused, not half written.
TEST (RecordedTakeRing, TakesArriveWholeAndInOrder)
{
    auto ring = std::make_unique<RecordedTakeRing>();
    PointList pitch;
    for (int i = 0; i < 2000; ++i)
        pitch.emplace_back (i * 0.001, (i % 2) * 1.0);
    RecordedNoteSpec spec;
    spec.length = 2.0;
    NoteData out;
    static_assert (200 * 2000 > RecordedTakeRing::pointCapacity, "the point ring wraps");
    for (int round = 0; round < 200; ++round)
    {
        spec.note = round % 128;
        ASSERT_TRUE (ring->pushVoice (spec, pitch, {}, {}, {}));
        ASSERT_TRUE (ring->pushPlain (round % 100, 90, round, 0.5));
        ASSERT_TRUE (ring->pop (out));
        EXPECT_EQ (out.nn, round % 128);
        EXPECT_FALSE (out.PP.empty());
        ASSERT_TRUE (ring->pop (out));
        EXPECT_EQ (out.nn, round % 100);
        EXPECT_DOUBLE_EQ (out.start, round);
        EXPECT_TRUE (out.PP.empty());
    }
    EXPECT_FALSE (ring->pop (out));

    PointList huge (RecordedTakeRing::pointCapacity / 2 + 1, { 0.0, 1.0 });
    EXPECT_TRUE (ring->pushVoice (spec, huge, {}, {}, {}));
    EXPECT_FALSE (ring->pushVoice (spec, huge, {}, {}, {})) << "no room for its points";
    for (int i = 0; i < RecordedTakeRing::headerCapacity - 2; ++i)
        ASSERT_TRUE (ring->pushPlain (60, 100, 0.0, 1.0));
    EXPECT_FALSE (ring->pushPlain (60, 100, 0.0, 1.0)) << "255 takes wait at most";
    EXPECT_EQ (ring->waiting(), RecordedTakeRing::headerCapacity - 1);
}
