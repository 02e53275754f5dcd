// A converted note's curve holds the note's pitch where the tracker reads an octave, a twelfth
// or a double octave off it at the note's head or tail, and keeps a glide between the two.
// A note cut in two shares its frames at the cut.
#include "analysis/AudioNoteCurves.h"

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
