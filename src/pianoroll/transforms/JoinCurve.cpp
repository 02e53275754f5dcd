/*
 * Builds one note out of several, with pitch values measured from the first member's note number.
 * The main path turns starts, ends and pitch points into a time-ordered event list, then walks it
 * to write a single curve. It relies on members sorted by start, which joinNotes ensures before
 * calling the rest. Joining at points bypasses the events and splices two curves around one
 * averaged point, but shares the rebasing, the shell and the expression merge.
 */
#include "pianoroll/transforms/JoinCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vt::roll
{
namespace
{
// Measured in beats when events are ordered, but as a fraction of the joined length when
// near-duplicate curve points are thinned out.
constexpr double sameTime = 0.001;
constexpr double samePitch = 0.01;

struct JoinCurvePoint
{
    PitchPoint point;
    bool fromMember = false;
};

double clampInside (double t) noexcept { return std::clamp (t, 0.001, 0.999); }

/** Earlier first; events within 0.001 beat of each other: lower kind first. */
bool comesBefore (const JoinEvent& a, const JoinEvent& b) noexcept
{
    if (std::abs (a.time - b.time) > sameTime)
        return a.time < b.time;
    return a.kind < b.kind;
}

/** The joined note takes the look of the earliest member and the release of the latest. */
NoteData joinedShell (const NoteData& first, const NoteData& last, double start, double length)
{
    NoteData n;
    n.nn = first.nn;
    n.start = start;
    n.len = length;
    n.vel = first.vel;
    n.customColours = first.customColours;
    n.colA = first.colA;
    n.colB = first.colB;
    n.lineW = first.lineW;
    n.customPointColour = first.customPointColour;
    n.ptCol = first.ptCol;
    n.exprCol = first.exprCol;
    n.exprGrad = first.exprGrad;
    n.ExprGS = first.ExprGS;
    n.exprCCLane = first.exprCCLane;
    // In joinNotes this is the member that starts last, which need not be the one that ends last.
    n.relVel = last.relVel;
    return n;
}

void mergeExpression (NoteData& joined, const std::vector<NoteData>& members)
{
    // A merge without a result leaves both curve and flag alone; the default calls below run in
    // either case.
    if (auto c = mergePressureCurveForJoin (joined.start, joined.len, members))
    {
        joined.PressP = std::move (*c);
        joined.prEd = true;
    }
    if (auto c = mergeSlideCurveForJoin (joined.start, joined.len, members))
    {
        joined.SlideP = std::move (*c);
        joined.slEd = true;
    }
    if (auto c = mergePanCurveForJoin (joined.start, joined.len, members))
    {
        joined.PanP = std::move (*c);
        joined.paEd = true;
    }
    joined.ensureDefaultPressureCurve();
    joined.ensureDefaultSlideCurve();
    joined.ensureDefaultPanCurve();
}

/** A member's point re-timed onto the joined note (handle times scaled with it). */
PitchPoint rebased (const PitchPoint& p, const NoteData& member, double offset, double start, double length, bool clampTime)
{
    PitchPoint q = p;
    // Goes from a fraction of the member to a beat, then to a fraction of the joined note. With a
    // member at beat 2 of length 2 in a joined note from 0 to 8, t 0.5 is beat 3 and becomes
    // 0.375, and a handle time of -0.2 becomes -0.05.
    q.t = (member.len * p.t + member.start - start) / length;
    if (clampTime)
        q.t = std::clamp (q.t, 0.0, 1.0);
    q.value = offset + p.value;
    q.hix = p.hix * member.len / length;
    q.hox = p.hox * member.len / length;
    return q;
}
} // namespace

std::vector<JoinEvent> joinEvents (const std::vector<NoteData>& members)
{
    std::vector<JoinEvent> events;
    if (members.empty())
        return events;
    const int base = members.front().nn;
    for (int i = 0; i < (int) members.size(); ++i)
    {
        const auto& m = members[(size_t) i];
        const double d = m.nn - base;
        events.push_back ({ m.start, d, JoinEvent::start, i, -1 });
        events.push_back ({ m.start + m.len, d, JoinEvent::end, i, -1 });
        for (int j = 0; j < (int) m.PP.size(); ++j)
            events.push_back ({ m.start + m.len * m.PP[(size_t) j].t, d + m.PP[(size_t) j].value, JoinEvent::point, i, j });
    }
    // Sorted by time first (a strict order), then settled by kind within 0.001 beat. The
    // insertion pass never needs a transitive order, so events in a dense run stay valid.
    std::stable_sort (events.begin(), events.end(), [] (const JoinEvent& a, const JoinEvent& b) { return a.time < b.time; });
    // Closeness is not transitive: at 0, 0.0007 and 0.0014 each neighbour pair counts as
    // simultaneous but the outer two do not. std::stable_sort requires a consistent order, so
    // comesBefore must not be its comparator.
    for (size_t i = 1; i < events.size(); ++i)
        for (size_t k = i; k > 0 && comesBefore (events[k], events[k - 1]); --k)
            std::swap (events[k], events[k - 1]);
    return events;
}

double joinTransitionFor (const JoinSettings& s, int eventIndex)
{
    if (! s.randomize)
        return s.transitionLength;
    // Hashing the event index with the seed makes the length repeatable: the same settings and
    // event give the same result, whatever was asked before. The unsigned arithmetic wraps by
    // design of the type.
    std::uint32_t h = static_cast<std::uint32_t> (eventIndex) * 0x9E3779B1u ^ static_cast<std::uint32_t> (s.seed);
    h ^= h >> 16;
    h *= 0x45D9F3Bu;
    h ^= h >> 16;
    h *= 0x45D9F3Bu;
    h ^= h >> 16;
    // The low 16 bits give a share from 0 to 1, both included. With limits 0.1 and 0.5, a share of
    // 0.25 yields 0.2.
    const double r = static_cast<double> (h & 0xFFFFu) / 65535.0;
    return s.randomMin + (s.randomMax - s.randomMin) * r;
}

bool hasPitchPointEventNear (const std::vector<JoinEvent>& events, double time, double tolerance)
{
    return std::any_of (events.begin(), events.end(),
                        [&] (const JoinEvent& e) { return e.kind == JoinEvent::point && std::abs (e.time - time) < tolerance; });
}

std::vector<PitchPoint> joinedPitchCurve (const std::vector<NoteData>& members, const JoinSettings& settings)
{
    if (members.size() < 2)
        return {};
    const double S = members.front().start;
    double end = S;
    for (const auto& m : members)
        end = std::max (end, m.start + m.len);
    const double L = end - S;
    // Written as a negation so that a NaN length is refused along with zero and negative ones.
    if (! (L > 0.0))
        return {};
    const auto norm = [S, L] (double beat) { return (beat - S) / L; };
    const int base = members.front().nn;
    const auto events = joinEvents (members);
    // Point times in order, so each "point nearby" question is a binary search.
    std::vector<double> pointTimes;
    for (const auto& e : events)
        if (e.kind == JoinEvent::point)
            pointTimes.push_back (e.time);
    std::sort (pointTimes.begin(), pointTimes.end());
    const auto pointNear = [&pointTimes] (double time, double tolerance) {
        // The first point later than time - tolerance is the only one to test, since the others
        // after it are further on. For points at 1 and 2, asking at 1.96 with tolerance 0.05 finds
        // 2, which is below 2.01.
        const auto it = std::upper_bound (pointTimes.begin(), pointTimes.end(), time - tolerance);
        return it != pointTimes.end() && *it < time + tolerance;
    };

    std::vector<JoinCurvePoint> out;
    const auto glide = [&out] (double t, double v) { out.push_back ({ PitchPoint (t, v), false }); };
    // The pitch the curve has reached so far, from which the next glide leaves.
    double K = members.front().PP.empty() ? 0.0 : members.front().PP.front().value;
    bool first = true;
    // Members sounding now, in order of their start events; the last one decides the pitch.
    std::vector<int> active;

    for (int j = 0; j < (int) events.size(); ++j)
    {
        const auto& e = events[(size_t) j];
        const auto& m = members[(size_t) e.member];
        if (e.kind == JoinEvent::start)
        {
            const double d = m.nn - base;
            active.push_back (e.member);
            if (first)
            {
                // A first member with points needs no glide point here, as its own points open the
                // curve.
                if (m.PP.empty())
                {
                    glide (norm (e.time), d);
                    K = d;
                }
                first = false;
                continue;
            }
            if (std::abs (d - K) <= samePitch)
                continue;
            const double R = joinTransitionFor (settings, j);
            // The old pitch is held until R beats before the new note. With S 0, L 8, a start at
            // beat 4 and R 0.5, the hold point lies at 0.4375 and the new pitch at 0.5.
            const double hold = std::max (e.time - R, S);
            if (norm (hold) > 0.001 && norm (hold) < 0.999 && ! pointNear (hold, std::max (R / 2.0, 0.005)))
                glide (norm (hold), K);
            // The arrival point is left out when the member's own first point lies within 0.05
            // beat of its start and can take that role.
            if (m.PP.empty() || std::abs (m.start + m.len * m.PP.front().t - e.time) >= 0.05)
                glide (clampInside (norm (e.time)), d);
            K = d;
        }
        else if (e.kind == JoinEvent::end)
        {
            if (const auto it = std::find (active.begin(), active.end(), e.member); it != active.end())
                active.erase (it);
            if (active.empty())
                continue; // a gap follows: the pitch holds
            // The pitch returns to the latest-started member still sounding. If 60 lasts from beat
            // 0 to 4 and 64 from 1 to 2, the end at beat 2 glides from 4 back to 0.
            const double P = members[(size_t) active.back()].nn - base;
            if (std::abs (P - K) <= samePitch)
                continue;
            const double R = joinTransitionFor (settings, j);
            const double hold = std::max (e.time - R, S);
            if (! pointNear (hold, 0.05))
                glide (clampInside (norm (hold)), K);
            if (! pointNear (e.time, 0.05))
                glide (clampInside (norm (e.time)), P);
            // Only the latest-started sounding member contributes its points; those of the notes
            // beneath it are dropped.
            K = P;
        }
        else if (! active.empty() && active.back() == e.member)
        {
            auto p = rebased (m.PP[(size_t) e.pointIndex], m, m.nn - base, S, L, true);
            K = p.value;
            out.push_back ({ p, true });
        }
    }
    glide (1.0, K);
    // Sorting is needed because a hold point is dated before its event and can fall behind points
    // already written.
    std::stable_sort (out.begin(), out.end(), [] (const JoinCurvePoint& a, const JoinCurvePoint& b) { return a.point.t < b.point.t; });

    // Near-duplicates: a glide point gives way to the point after it; a member point keeps its
    // place against a glide point after it; two member points both stay.
    std::vector<PitchPoint> curve;
    curve.reserve (out.size());
    for (size_t i = 0; i < out.size(); ++i)
    {
        const bool closeToNext = i + 1 < out.size() && out[i + 1].point.t - out[i].point.t < sameTime;
        // A glide at 0.5 before a member point at 0.5004 is dropped here. In the reverse order the
        // member point is written and the glide is skipped by the extra increment below.
        if (closeToNext && ! out[i].fromMember)
            continue;
        curve.push_back (out[i].point);
        if (closeToNext && ! out[i + 1].fromMember)
            ++i;
    }
    return curve;
}

std::optional<NoteData> joinNotes (std::vector<NoteData> members, const JoinSettings& settings)
{
    if (members.size() < 2)
        return std::nullopt;
    // The members were passed by value, so the caller's order is untouched.
    std::stable_sort (members.begin(), members.end(), [] (const NoteData& a, const NoteData& b) { return a.start < b.start; });
    const double S = members.front().start;
    double end = S;
    for (const auto& m : members)
        end = std::max (end, m.start + m.len);
    const double L = end - S;
    if (! (L > 0.0) || ! std::isfinite (L))
        return std::nullopt;
    auto joined = joinedShell (members.front(), members.back(), S, L);
    joined.PP = joinedPitchCurve (members, settings);
    mergeExpression (joined, members);
    return joined;
}

std::optional<PointJoin> joinAtPoints (const NoteData& first, const NoteData& second)
{
    if (first.PP.empty() || second.PP.empty())
        return std::nullopt;
    const double S = first.start;
    const double L = std::max (first.start + first.len, second.start + second.len) - S;
    if (! (L > 0.0) || ! std::isfinite (L))
        return std::nullopt;
    const double offset = second.nn - first.nn;
    const auto& a = first.PP.back();
    const auto& b = second.PP.front();
    const double mid = ((first.start + first.len * a.t) + (second.start + second.len * b.t)) / 2.0;
    const double midT = std::clamp ((mid - S) / L, 0.0, 1.0);

    PointJoin result { joinedShell (first, second, S, L), midT };
    auto& curve = result.note.PP;
    for (size_t i = 0; i + 1 < first.PP.size(); ++i)
        curve.push_back (rebased (first.PP[i], first, 0.0, S, L, true));
    // One point replaces the two selected ones, which both loops leave out. If 60 ends at beat 2
    // and 64 runs from 3 to 5, with the points at those edges and values 0, it lands at beat 2.5,
    // t 0.5, with value 2.
    curve.emplace_back (midT, (a.value + offset + b.value) / 2.0);
    for (size_t i = 1; i < second.PP.size(); ++i)
        curve.push_back (rebased (second.PP[i], second, offset, S, L, true));
    // Overlapping notes can interleave their points, so the spliced curve has to be put back in
    // time order.
    std::stable_sort (curve.begin(), curve.end(), [] (const PitchPoint& p, const PitchPoint& q) { return p.t < q.t; });
    mergeExpression (result.note, { first, second });
    return result;
}
} // namespace vt::roll
