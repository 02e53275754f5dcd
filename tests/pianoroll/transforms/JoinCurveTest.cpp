/*
 * Checks how several notes become one note with a single pitch curve, calling the join functions
 * directly. joinNotes turns its members into time-ordered events and glides to whichever member
 * sounds, while joinAtPoints links two notes through a midpoint. Resulting curve times are
 * fractions of the joined length, and values are semitones above the first note's pitch. Both
 * return an optional, so the tests assert that it holds a value before reading it.
 */
#include "pianoroll/transforms/JoinCurve.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
NoteData note (int pitch, double start, double len, std::vector<PitchPoint> curve = {})
{
    NoteData n;
    n.nn = pitch;
    n.start = start;
    n.len = len;
    n.PP = std::move (curve);
    return n;
}

using Curve = std::vector<std::pair<double, double>>;

// The size check guards the indexing below. A failed ASSERT leaves only this helper, so the
// calling test carries on with its next case.
void expectCurve (const std::vector<PitchPoint>& got, const Curve& want, const char* what)
{
    ASSERT_EQ (got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i)
    {
        EXPECT_NEAR (got[i].t, want[i].first, 1e-9) << what << " point " << i;
        EXPECT_NEAR (got[i].value, want[i].second, 1e-9) << what << " point " << i;
    }
}
} // namespace

TEST (JoinCurve, GlidesFollowTheNewestSoundingMember)
{
    struct Case
    {
        const char* name;
        std::vector<NoteData> members;
        double length;
        Curve want;
    };
    // By default a glide takes half a beat and arrives as the new member starts. Back to back, it
    // leaves at beat 0.5 and arrives at beat 1, which over 2 beats is t 0.25 and 0.5. In the gap
    // case the old pitch is held until beat 1.5. In the overlap case the short note ends at 1.5,
    // so the glide back to the held note leaves at beat 1, just as the first glide arrives, and
    // there is no hold at 4.
    const Case cases[] = {
        { "back to back", { note (60, 0, 1), note (64, 1, 1) }, 2.0, { { 0, 0 }, { 0.25, 0 }, { 0.5, 4 }, { 1, 4 } } },
        { "gap", { note (60, 0, 1), note (64, 2, 1) }, 3.0, { { 0, 0 }, { 0.5, 0 }, { 2.0 / 3.0, 4 }, { 1, 4 } } },
        { "overlap", { note (60, 0, 2), note (64, 1, 0.5) }, 2.0, { { 0, 0 }, { 0.25, 0 }, { 0.5, 4 }, { 0.75, 0 }, { 1, 0 } } },
        { "same pitch", { note (60, 0, 1), note (60, 1, 1) }, 2.0, { { 0, 0 }, { 1, 0 } } },
        { "given out of order", { note (64, 1, 1), note (60, 0, 1) }, 2.0, { { 0, 0 }, { 0.25, 0 }, { 0.5, 4 }, { 1, 4 } } },
    };
    for (const auto& c : cases)
    {
        const auto joined = vt::roll::joinNotes (c.members, JoinSettings {});
        ASSERT_TRUE (joined.has_value()) << c.name;
        EXPECT_EQ (joined->nn, 60) << c.name;
        EXPECT_DOUBLE_EQ (joined->start, 0.0) << c.name;
        EXPECT_DOUBLE_EQ (joined->len, c.length) << c.name;
        expectCurve (joined->PP, c.want, c.name);
    }
}

TEST (JoinCurve, RandomGlideLengthsRepeatForTheSameSeedAndIndex)
{
    JoinSettings s;
    s.randomize = true;
    s.seed = 42;
    // The lengths depend on seed and index alone, so joining again with the same settings repeats
    // the same curve. These numbers pin the generator's output.
    EXPECT_NEAR (vt::roll::joinTransitionFor (s, 0), 0.79488, 1e-5);
    EXPECT_NEAR (vt::roll::joinTransitionFor (s, 1), 0.68216, 1e-5);
    s.randomize = false;
    EXPECT_DOUBLE_EQ (vt::roll::joinTransitionFor (s, 1), 0.5);

    // The glide into the second of two back-to-back notes is event 1.
    s.randomize = true;
    const auto joined = vt::roll::joinNotes ({ note (60, 0, 1), note (64, 1, 1) }, s);
    ASSERT_TRUE (joined.has_value());
    ASSERT_GE (joined->PP.size(), 2u);
    // The glide arrives at beat 1 and lasts 0.68216 beats, so it leaves at beat 0.31784, which is
    // t 0.15892 of the 2-beat note.
    EXPECT_NEAR (joined->PP[1].t, (1.0 - 0.68216) / 2.0, 1e-5);
}

TEST (JoinCurve, MemberPointsMarkTheirOwnArrivalAndPointEventsAreFound)
{
    // The second member's first point sits at its start: no extra arrival point.
    const std::vector<NoteData> members { note (60, 0, 1), note (62, 1, 1, { { 0.0, 1.0 }, { 1.0, 1.0 } }) };
    // The second member's value is its pitch above the first note plus its own curve: 62 - 60 + 1
    // = 3.
    const auto joined = vt::roll::joinNotes (members, JoinSettings {});
    ASSERT_TRUE (joined.has_value());
    expectCurve (joined->PP, { { 0, 0 }, { 0.25, 0 }, { 0.5, 3 }, { 1, 3 } }, "own point");

    const auto events = vt::roll::joinEvents (members);
    ASSERT_EQ (events.size(), 6u);
    EXPECT_EQ (events[1].kind, vt::roll::JoinEvent::start) << "at one beat the start comes before the end and the point";
    EXPECT_EQ (events[2].kind, vt::roll::JoinEvent::end);
    EXPECT_EQ (events[3].kind, vt::roll::JoinEvent::point);
    // The second member's points lie at beats 1 and 2. 1.04 is within 0.05 of the first, 1.06 is
    // not.
    EXPECT_TRUE (vt::roll::hasPitchPointEventNear (events, 1.04, 0.05));
    EXPECT_FALSE (vt::roll::hasPitchPointEventNear (events, 1.06, 0.05));
    EXPECT_FALSE (vt::roll::hasPitchPointEventNear (events, 0.0, 0.05)) << "starts and ends are not points";
}

TEST (JoinCurve, TheJoinedNoteTakesTheFirstLookAndIsNeverGhosted)
{
    auto a = note (60, 0, 1);
    a.ghosted = true;
    a.vel = 90;
    a.customColours = true;
    a.colA = 0xff112233;
    auto b = note (64, 1, 1);
    b.relVel = 20;
    b.LFO.push_back ({});
    b.chopOn = true;
    // The members are deliberately out of time order: b is second in the list but starts last, at
    // beat 1, so the release must come from b and not from the list's last note.
    const auto joined = vt::roll::joinNotes ({ a, b, note (67, 0.5, 1) }, JoinSettings {});
    ASSERT_TRUE (joined.has_value());
    EXPECT_FALSE (joined->ghosted);
    EXPECT_EQ (joined->vel, 90);
    EXPECT_TRUE (joined->customColours);
    EXPECT_EQ (joined->colA, 0xff112233u);
    EXPECT_EQ (joined->relVel, 20) << "release of the latest start";
    EXPECT_TRUE (joined->LFO.empty());
    EXPECT_FALSE (joined->chopOn);
    EXPECT_FALSE (vt::roll::joinNotes ({ a }, JoinSettings {}).has_value());
    // Two zero-length members at one beat span no time, so there is no length to scale the curve
    // by and the join gives nothing.
    EXPECT_FALSE (vt::roll::joinNotes ({ note (60, 1, 0), note (62, 1, 0) }, JoinSettings {}).has_value());
}

TEST (JoinCurve, TwoPointJoinMeetsHalfwayAndALongerFirstNoteKeepsItsEnd)
{
    const auto first = note (60, 0, 1, { { 0.0, 0.0 }, { 1.0, 2.0 } });
    const auto second = note (62, 2, 1, { { 0.0, -2.0 }, { 1.0, 1.0 } });
    // The first curve ends at 62 on beat 1 and the second begins at 60 on beat 2. Both points give
    // way to one at beat 1.5 and pitch 61, which is t 0.5 and value 1 over the 3-beat result.
    const auto j = vt::roll::joinAtPoints (first, second);
    ASSERT_TRUE (j.has_value());
    EXPECT_DOUBLE_EQ (j->note.start, 0.0);
    EXPECT_DOUBLE_EQ (j->note.len, 3.0);
    EXPECT_NEAR (j->midpointT, 0.5, 1e-12);
    expectCurve (j->note.PP, { { 0, 0 }, { 0.5, 1.0 }, { 1, 3 } }, "midpoint");

    // Overlap: the first note runs past the second; its end still bounds the join.
    const auto longFirst = note (60, 0, 4, { { 0.0, 0.0 }, { 0.25, 0.0 } });
    const auto inside = note (60, 1, 1, { { 0.0, 0.0 }, { 1.0, 5.0 } });
    // The length runs to the later end, max (0 + 4, 1 + 1) = 4, and the curve times are fractions
    // of that.
    const auto o = vt::roll::joinAtPoints (longFirst, inside);
    ASSERT_TRUE (o.has_value());
    EXPECT_DOUBLE_EQ (o->note.len, 4.0);
    for (const auto& p : o->note.PP)
        EXPECT_TRUE (p.t >= 0.0 && p.t <= 1.0) << p.t;
}
