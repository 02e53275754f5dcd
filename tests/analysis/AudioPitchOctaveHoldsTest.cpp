// The frames the pitch path left unvoiced where a pitch and the octave below it share the
// weight: which are voiced at the upper pitch, and which are left alone.
#include "analysis/AudioPitchOctaveHolds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using vt::audionotes::octaveSplitPitches;
using vt::audionotes::PitchCandidate;

// The pair under test lasts 60 of these frames, about 348 ms.
constexpr int splitFrames = 160, splitStride = 6;
constexpr double splitSecondsPerFrame = 0.0058;

// Covers the frames from `from` up to but not including `to`.
struct SplitSpan
{
    int from = 0, to = 0;
    float pitch = 0.0f, weight = 0.0f;
    int every = 1; ///< offered in one frame of each `every`
};

// The arguments of one octaveSplitPitches call. Nothing here writes `held`, so each case passes it
// as all zeros.
struct SplitTrack
{
    std::vector<bool> voiced = std::vector<bool> (splitFrames, false);
    std::vector<float> pathPitch = std::vector<float> (splitFrames, 0.0f);
    std::vector<float> held = std::vector<float> (splitFrames, 0.0f);
    std::vector<PitchCandidate> candidates = std::vector<PitchCandidate> (static_cast<size_t> (splitFrames * splitStride));
    std::vector<int> counts = std::vector<int> (splitFrames, 0);

    // The gaps are counted from the start of the span: with `every` at 3, a span from 40 to 100 is
    // offered at 40, 43, 46 and so on, 20 frames out of 60. The other frames keep their count, so
    // they have no empty candidate.
    void offer (const SplitSpan& s)
    {
        for (int t = s.from; t < s.to; ++t)
            if ((t - s.from) % s.every == 0)
                candidates[static_cast<size_t> (t * splitStride + counts[static_cast<size_t> (t)]++)] = { s.pitch, s.weight };
    }
    // The path's pitch is offered as a candidate too, at the span's weight.
    void voice (const SplitSpan& s)
    {
        for (int t = s.from; t < s.to; ++t)
        {
            voiced[static_cast<size_t> (t)] = true;
            pathPitch[static_cast<size_t> (t)] = s.pitch;
        }
        offer (s);
    }
};
} // namespace

TEST (OctaveSplitPitches, VoicesAKeyWhoseWeightTheOctaveBelowSharesOnlyWhereItIsANote)
{
    struct Case
    {
        std::string name;
        std::vector<int> strokes, softStrokes;
        std::vector<SplitSpan> offered, path;
        float expected; ///< the pitch of frames [40, 100); 0: none voiced anywhere
    };
    // The two lie 11.99 semitones apart, so the octave has to be matched with some tolerance.
    // Together they weigh 0.35, against 0.16 in the case with too little weight.
    const SplitSpan key { 40, 100, 51.02f, 0.15f }, below { 40, 100, 39.03f, 0.2f };
    // A stroke at frame 30 comes 10 frames (58 ms) before the pair and one at frame 5 comes 35
    // frames (203 ms) before it, which is too long. Most rejected cases change a single thing
    // about the accepted ones, so a failure points at the condition that broke.
    const std::vector<Case> cases {
        { "a low reed's key and the octave below, after a soft stroke", {}, { 30 }, { key, below }, {}, 51.02f },
        { "the same after a hard stroke, the note before a step below", { 30 }, {}, { key, below }, { { 0, 40, 49.0f, 0.9f } }, 51.02f },
        { "no stroke before the pair (a room's tail settling)", {}, {}, { key, below }, {}, 0.0f },
        { "the stroke too long before", { 5 }, {}, { key, below }, {}, 0.0f },
        { "the path held the key just before (its release)", { 30 }, {}, { key, below }, { { 0, 38, 51.0f, 0.9f } }, 0.0f },
        { "the path comes in at the octave below as the pair ends", { 30 }, {}, { key, below }, { { 100, 140, 39.0f, 0.9f } }, 0.0f },
        { "the melody either side a twelfth above (a subharmonic)", { 30 }, {}, { key, below }, { { 0, 38, 70.0f, 0.9f }, { 100, 140, 70.0f, 0.9f } }, 0.0f },
        { "too little weight between them", { 30 }, {}, { { 40, 100, 51.02f, 0.08f }, { 40, 100, 39.03f, 0.08f } }, {}, 0.0f },
        { "the key offered in one frame of three", { 30 }, {}, { { 40, 100, 51.02f, 0.4f, 3 }, below }, {}, 0.0f },
        { "a fifth apart, no octave", { 30 }, {}, { key, { 40, 100, 44.0f, 0.2f } }, {}, 0.0f },
    };
    for (const auto& c : cases)
    {
        SplitTrack track;
        for (const auto& s : c.offered)
            track.offer (s);
        for (const auto& s : c.path)
            track.voice (s);
        // Hard and soft strokes go in as separate lists; the first two cases show that either kind
        // can open the note.
        const auto out = octaveSplitPitches (track.voiced, track.pathPitch, track.held, track.candidates, splitStride, track.counts, c.strokes, c.softStrokes,
                                             splitSecondsPerFrame);
        ASSERT_EQ (out.size(), static_cast<size_t> (splitFrames)) << c.name;
        // Keeps only the first frame that differs, so a broken case reports one line instead of up
        // to 160. Frames outside [40, 100) are checked against 0, including those the path voiced.
        int wrong = -1;
        for (int t = 0; t < splitFrames && wrong < 0; ++t)
            if (std::abs (out[static_cast<size_t> (t)] - (t >= 40 && t < 100 ? c.expected : 0.0f)) > 1.0e-4f)
                wrong = t;
        EXPECT_EQ (wrong, -1) << c.name << ": frame " << wrong << " reads " << (wrong >= 0 ? out[static_cast<size_t> (wrong)] : 0.0f);
    }
}
