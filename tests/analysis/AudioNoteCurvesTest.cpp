// A converted note's curve holds the note's pitch where the tracker reads an octave, a twelfth
// or a double octave off it at the note's head or tail, and keeps a glide between the two.
// A note cut in two shares its frames at the cut. A note's edge still at its neighbour's pitch
// holds its own; a quiet attack's frames and a spike go, a glide stays.
#include "StageTakes.h"
#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNoteWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
namespace an = vt::audionotes;

constexpr double curveFrameSeconds = 0.0058;

/** A note of `seconds` from 1 s on whose tracked pitch is `pitchAt` (seconds into the note). */
an::FoundNote trackedNote (double seconds, const std::function<double (double)>& pitchAt)
{
    an::FoundNote n;
    n.start = 1.0;
    n.end = 1.0 + seconds;
    for (double t = 0.0; t < seconds; t += curveFrameSeconds)
    {
        n.times.push_back (n.start + t);
        n.pitches.push_back (pitchAt (t));
    }
    return n;
}
} // namespace

// A 0.7 s note at 71 with a little vibrato: its first or last frames read off its key, jumping
// there (the note before ringing on under an octave leap, a release fading under its octave
// below) or gliding there. Jumps by an octave, a twelfth or a double octave hold the note's
// pitch; a glide, and a jump by another interval, stay as tracked.
TEST (ConvertCurves, AnOctaveReadAtAHeadOrTailHoldsTheNotesPitch)
{
    constexpr double key = 71.0, length = 0.7;
    struct Case
    {
        const char* name;
        double headFor, head; // the first `headFor` seconds read `head` semitones off the key
        double tailFor, tail; // the last `tailFor` seconds read `tail` semitones off the key
        bool glides;          // the pitch glides from (or to) the offset instead of jumping
        bool held;
    };
    const Case cases[] {
        { "head an octave under for 104 ms", 0.104, -12.0, 0.0, 0.0, false, true },
        { "head an octave under for 46 ms", 0.046, -12.0, 0.0, 0.0, false, true },
        { "tail an octave under for 150 ms", 0.0, 0.0, 0.15, -12.0, false, true },
        { "tail an octave over for 60 ms", 0.0, 0.0, 0.06, 12.0, false, true },
        { "head a twelfth under", 0.08, -19.0, 0.0, 0.0, false, true },
        { "head two octaves under, tail an octave under", 0.05, -24.0, 0.1, -12.0, false, true },
        { "head gliding up an octave over 100 ms", 0.1, -12.0, 0.0, 0.0, true, false },
        { "tail falling an octave over 150 ms", 0.0, 0.0, 0.15, -12.0, true, false },
        { "head a fourth under", 0.08, -5.0, 0.0, 0.0, false, false },
        { "tail a fifth over", 0.0, 0.0, 0.1, 7.0, false, false },
    };
    for (const auto& c : cases)
    {
        const auto pitchAt = [&c] (double t) {
            double p = key + 0.2 * std::sin (6.283185307179586 * 5.5 * t);
            if (t < c.headFor)
                p += c.glides ? c.head * (1.0 - t / c.headFor) : c.head;
            const double left = length - t;
            if (left < c.tailFor)
                p += c.glides ? c.tail * (1.0 - left / c.tailFor) : c.tail;
            return p;
        };
        std::vector<an::FoundNote> notes { trackedNote (length, pitchAt) };
        const auto tracked = notes[0].pitches;
        an::holdOctaveEdges (notes);
        ASSERT_EQ (notes[0].pitches.size(), tracked.size()) << c.name;
        if (! c.held)
        {
            EXPECT_EQ (notes[0].pitches, tracked) << c.name;
            continue;
        }
        const auto [lowest, highest] = std::minmax_element (notes[0].pitches.begin(), notes[0].pitches.end());
        EXPECT_GT (*lowest, key - 0.5) << c.name;
        EXPECT_LT (*highest, key + 0.5) << c.name;
        // The frames that read the key are left as tracked.
        for (size_t k = 0; k < tracked.size(); ++k)
            if (std::abs (tracked[k] - key) < 1.0)
                EXPECT_EQ (notes[0].pitches[k], tracked[k]) << c.name << ", frame " << k;
    }
}

// A note cut in two keeps its frames before the cut and ends there, and the piece after holds
// the rest with the note's own loudness and key; a cut with nothing on one side cuts nothing.
TEST (ConvertCurves, ANoteCutInTwoSharesItsFramesAtTheCut)
{
    const struct
    {
        double cut;
        bool splits;
    } cases[] = { { 1.2, true }, { 1.0 + 3 * curveFrameSeconds, true }, { 1.0, false }, { 0.9, false }, { 1.5, false }, { 1.7, false } };
    for (const auto& c : cases)
    {
        auto note = trackedNote (0.5, [] (double t) { return 60.0 + t; });
        note.key = 60.0;
        note.level = 0.25f;
        const auto before = note;
        const auto rest = an::splitNoteAt (note, c.cut);
        ASSERT_EQ (rest.has_value(), c.splits) << c.cut;
        if (! c.splits)
        {
            EXPECT_EQ (note.end, before.end) << c.cut;
            EXPECT_EQ (note.times, before.times) << c.cut;
            continue;
        }
        EXPECT_DOUBLE_EQ (note.end, c.cut);
        EXPECT_DOUBLE_EQ (rest->start, c.cut);
        EXPECT_DOUBLE_EQ (rest->end, before.end);
        EXPECT_EQ (note.times.size() + rest->times.size(), before.times.size()) << c.cut;
        EXPECT_LT (note.times.back(), c.cut);
        EXPECT_GE (rest->times.front(), c.cut);
        EXPECT_DOUBLE_EQ (rest->pitches.front(), 60.0 + (rest->times.front() - 1.0)) << "each frame keeps its own pitch";
        EXPECT_EQ (note.pitches.size(), note.times.size());
        EXPECT_EQ (rest->pitches.size(), rest->times.size());
        EXPECT_EQ (rest->key, 60.0);
        EXPECT_EQ (rest->level, 0.25f);
    }
}

// Two notes, C4 from 0.1 s and E4 from 0.5 s, each tracked from 20 ms before it to 20 ms after:
// C4 scoops up from a tone under for its first 30 ms and reads E4 over its last 30 ms; E4's head
// reads as each case says and its tail falls away over its last 30 ms. Where E4 touches C4,
// each note's edge at the other's pitch, or on the way there, goes within 100 ms of that edge;
// frames outside a note always go. The first note's head and the last one's tail stay.
TEST (ConvertCurves, AnEdgeAtItsNeighboursPitchGoesWhereTheNotesTouch)
{
    namespace st = vt::test::stages;
    constexpr double edge = 0.1, touching = 0.01, length = 0.4;
    struct Case
    {
        const char* name;
        double gap;                          ///< between C4's end and E4's start (s)
        std::function<double (double)> head; ///< E4's tracked pitch over the seconds into it
        double firstKept;                    ///< E4's first frame kept, seconds into it
    };
    const auto steadyFrom = [] (double seconds, double pitch) { return [=] (double t) { return t < seconds ? pitch : 64.0; }; };
    const std::vector<Case> cases {
        { "E4 reading C4 for 40 ms", 0.0, steadyFrom (0.04, 60.0), 0.04 },
        { "E4 gliding up from C4 over 60 ms", 0.0, [] (double t) { return std::min (64.0, 60.0 + 4.0 * t / 0.06); }, 0.055 },
        // Never: an edge beside a gap; a frame within 0.4 semitones of the key, nor one beyond
        // it; a frame 100 ms or more into the note.
        { "E4 reading C4 for 40 ms after a 50 ms gap", 0.05, steadyFrom (0.04, 60.0), 0.0 },
        { "E4 reading 0.35 semitones high for 40 ms", 0.0, steadyFrom (0.04, 64.35), 0.0 },
        { "E4 at its key, then reading C4 for 35 ms", 0.0, [] (double t) { return t >= 0.005 && t < 0.04 ? 60.0 : 64.0; }, 0.0 },
        { "E4 reading C4 for 150 ms", 0.0, steadyFrom (0.15, 60.0), edge },
    };
    for (const auto& c : cases)
    {
        const double secondStart = 0.5 + c.gap, secondEnd = secondStart + length;
        std::vector<an::FoundNote> notes {
            st::trackedNote (0.08, 0.52,
                             [] (double t) {
                                 const double into = t - 0.1;
                                 return into < 0.03 ? 58.0 + 2.0 * std::max (0.0, into) / 0.03 : into >= length - 0.03 ? 64.0 : 60.0;
                             }),
            st::trackedNote (secondStart - 0.02, secondEnd + 0.02,
                             [&c, secondEnd] (double t) {
                                 const double left = secondEnd - t;
                                 return left < 0.03 ? 64.0 - 5.0 * (1.0 - std::max (0.0, left) / 0.03) : c.head (std::max (0.0, t - (secondEnd - length)));
                             }),
        };
        notes[0].start = 0.1;
        notes[0].end = 0.5;
        notes[1].start = secondStart;
        notes[1].end = secondEnd;
        const auto tracked = notes;
        an::trimCurves (notes, edge, touching);
        for (const auto& n : notes)
        {
            ASSERT_FALSE (n.times.empty()) << c.name;
            EXPECT_GE (n.times.front(), n.start - 1.0e-9) << c.name;
            EXPECT_LE (n.times.back(), n.end + 1.0e-9) << c.name;
            ASSERT_EQ (n.pitches.size(), n.times.size()) << c.name;
        }
        // C4's scoop stays (no note before it); its tail at E4 goes only where E4 touches it.
        EXPECT_NEAR (notes[0].times.front(), 0.1, 1.0e-9) << c.name;
        EXPECT_DOUBLE_EQ (notes[0].pitches.front(), 58.0) << c.name;
        EXPECT_NEAR (notes[0].times.back(), c.gap < touching ? 0.465 : 0.5, 1.0e-9) << c.name;
        EXPECT_NEAR (notes[1].times.front() - secondStart, c.firstKept, 1.0e-9) << c.name;
        // E4's falling tail stays (no note after it).
        EXPECT_NEAR (notes[1].times.back(), secondEnd, 1.0e-9) << c.name;
        EXPECT_LT (notes[1].pitches.back(), 60.0) << c.name;
        // What stays is as tracked.
        for (size_t i = 0; i < notes.size(); ++i)
            for (size_t k = 0; k < notes[i].times.size(); ++k)
            {
                const auto at = std::find (tracked[i].times.begin(), tracked[i].times.end(), notes[i].times[k]);
                ASSERT_NE (at, tracked[i].times.end()) << c.name;
                EXPECT_EQ (notes[i].pitches[k], tracked[i].pitches[static_cast<size_t> (at - tracked[i].times.begin())]) << c.name;
            }
    }

    // Never: a note left without a frame, though all of it reads its neighbours' pitch.
    std::vector<an::FoundNote> three { st::heldNote (0.1, 0.5, 60.0), st::heldNote (0.5, 0.53, 60.0), st::heldNote (0.53, 0.9, 67.0) };
    three[1].key = 64.0;
    an::trimCurves (three, edge, touching);
    EXPECT_EQ (three[1].times.size(), 1u);
}

// A note tracked from 0.1 s to 0.5 s (its frames as each case says) over frames whose level is
// 0.3 unless the case says otherwise: frames of its attack too quiet to trust go, a spike of a
// frame or two goes, and a curve first tracked late starts from the note's own pitch.
TEST (ConvertCurves, ACurveLosesItsQuietAttackAndItsSpikesAndKeepsItsGlides)
{
    namespace st = vt::test::stages;
    const vt::audionotes::NoteWindows w (st::stageFrameSeconds);
    constexpr double start = 0.1, length = 0.4;
    struct Case
    {
        const char* name;
        std::function<double (double)> pitch, level; ///< over the seconds into the note
        double trackedFrom;                         ///< the first frame tracked, seconds into the note
        double firstKept;                           ///< the first tracked frame kept
        bool added;                                 ///< a frame added at the note's start at its key
        std::function<double (double)> heard;       ///< the curve after, away from its ends
    };
    const auto loud = [] (double) { return 0.3; };
    // Each change falls between two frames.
    const auto quietFor = [] (double seconds, double share) { return [=] (double t) { return t < seconds - 0.0025 ? share * 0.3 : 0.3; }; };
    const auto at = [] (double pitch) { return [=] (double) { return pitch; }; };
    const auto headAt = [] (double seconds, double head) { return [=] (double t) { return t < seconds - 0.0025 ? head : 60.0; }; };
    const auto glide = [] (double t) { return 60.0 + 2.0 * t / length; };
    const std::vector<Case> cases {
        { "an attack at a twentieth of the level reading a fifth up", headAt (0.02, 67.0), quietFor (0.02, 0.05), 0.0, 0.02, false, at (60.0) },
        { "first tracked 60 ms in", at (60.0), loud, 0.06, 0.06, true, at (60.0) },
        { "a spike of two frames an octave up", [] (double t) { return t >= 0.1975 && t < 0.2075 ? 72.0 : 60.0; }, loud, 0.0, 0.0, false, at (60.0) },
        // A climb too steep to trust goes only up to 100 ms into the curve.
        { "a swell climbing 12 dB every 60 ms for 200 ms", at (60.0), [] (double t) { return 0.3 * std::pow (10.0, -0.6 * std::max (0.0, 0.2 - t) / 0.06); }, 0.0, 0.1, true, at (60.0) },
        // Never: a glide moved; an attack at full level, or at 40 % of it, dropped, nor a quiet
        // stretch that holds its level; a frame added to a curve tracked from the start.
        { "a glide up a tone", glide, loud, 0.0, 0.0, false, glide },
        { "an attack at full level a tone under", headAt (0.02, 58.0), loud, 0.0, 0.0, false, headAt (0.02, 58.0) },
        { "an attack at 40 % of the level a fifth up", headAt (0.02, 67.0), quietFor (0.02, 0.4), 0.0, 0.0, false, headAt (0.02, 67.0) },
        { "quiet for 150 ms", headAt (0.15, 62.0), quietFor (0.15, 0.05), 0.0, 0.0, false, headAt (0.15, 62.0) },
    };
    for (const auto& c : cases)
    {
        const auto frames = st::trackedFrames (0.6, [] (double) { return 60.0; }, [&] (double t) { return t < start - 0.0025 || t >= start + length ? 0.0 : c.level (t - start); });
        auto note = st::trackedNote (start + c.trackedFrom, start + length, [&] (double t) { return c.pitch (t - start); });
        note.start = start;
        std::vector<an::FoundNote> notes { note };
        an::steadyCurves (notes, frames, w.edge, w.rise);
        const auto& curve = notes[0].pitches;
        const auto& times = notes[0].times;
        ASSERT_EQ (curve.size(), times.size()) << c.name;
        ASSERT_GT (times.size(), 4u) << c.name;
        const size_t first = c.added ? 1 : 0;
        if (c.added)
        {
            EXPECT_DOUBLE_EQ (times.front(), start) << c.name;
            EXPECT_NEAR (curve.front(), 60.0, 1.0e-9) << c.name;
        }
        EXPECT_NEAR (times[first] - start, c.firstKept, 1.0e-9) << c.name;
        EXPECT_EQ (times.size() - first, note.times.size() - static_cast<size_t> (std::lround ((c.firstKept - c.trackedFrom) / st::stageFrameSeconds))) << c.name;
        for (size_t k = first + 2; k + 2 < curve.size(); ++k)
            EXPECT_NEAR (curve[k], c.heard (times[k] - start), 1.0e-9) << c.name << ", at " << times[k] - start << " s";
    }
}
