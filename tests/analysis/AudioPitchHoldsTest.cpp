// The frames the pitch path left unvoiced where one candidate pitch held steadily: which are
// voiced, at which pitch, and which are left alone.
#include "analysis/AudioPitchHolds.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace
{
using vt::audionotes::heldCandidatePitches;
using vt::audionotes::PitchCandidate;

// Each frame owns holdStride consecutive slots in the flat candidate array, so frame t begins at
// index t * 6 (frame 25 at 150). A seventh offer in one frame would land in the next frame's
// slots.
constexpr int holdFrames = 200, holdStride = 6;
// At 5.8 ms a frame, the spans in the table below convert directly: 8 frames last about 46 ms, 12
// about 70 ms and 35 about 203 ms.
constexpr double holdSecondsPerFrame = 0.0058;

// Covers the frames from `from` up to but not including `to`, so a default span covers none.
struct HoldSpan
{
    int from = 0, to = 0;
    float pitch = 0.0f, weight = 0.0f;
};

// The arguments of one heldCandidatePitches call, starting with nothing voiced and no frame
// holding a candidate.
struct HoldTrack
{
    std::vector<bool> voiced = std::vector<bool> (holdFrames, false);
    std::vector<float> pathPitch = std::vector<float> (holdFrames, 0.0f);
    std::vector<PitchCandidate> candidates = std::vector<PitchCandidate> (static_cast<size_t> (holdFrames * holdStride));
    std::vector<int> counts = std::vector<int> (holdFrames, 0);

    // Writes the candidate at the slot given by each frame's count, then raises that count, so
    // overlapping spans sit side by side instead of overwriting one another.
    void offer (const HoldSpan& s)
    {
        for (int t = s.from; t < s.to; ++t)
            candidates[static_cast<size_t> (t * holdStride + counts[static_cast<size_t> (t)]++)] = { s.pitch, s.weight };
    }
    // Puts the span on the path and offers it as well, so that a voiced frame also has its own
    // pitch among its candidates.
    void voice (const HoldSpan& s)
    {
        for (int t = s.from; t < s.to; ++t)
        {
            voiced[static_cast<size_t> (t)] = true;
            pathPitch[static_cast<size_t> (t)] = s.pitch;
        }
        offer (s);
    }
};

TEST (HeldCandidatePitches, VoicesAHeldPitchOnlyWhereItIsTheNotesOwn)
{
    struct Case
    {
        const char* name;
        std::vector<int> strokes;
        std::vector<HoldSpan> offered, path;
        HoldSpan expected; ///< the frames voiced, at their pitch; empty: none
    };
    // Cases come in near pairs that differ in one condition. A late gain in weight is voiced only
    // from the stronger part (frame 40, though offered from 24), while the detached note includes
    // its faint first four frames. That note averages (4 x 0.2 + 16 x 0.45) / 20 = 0.4 in weight;
    // the one rejected as faint on average reaches only 6.5 / 30, about 0.22.
    const Case cases[] {
        { "a slap's pitch, weak but held after its stroke", { 20 }, { { 25, 60, 45.1f, 0.3f } }, {}, { 25, 60, 45.1f } },
        { "held over octaves, the upper one holding as long", { 20 }, { { 25, 60, 33.1f, 0.3f }, { 26, 60, 45.1f, 0.2f } }, {}, { 26, 60, 45.1f } },
        { "weak and held for less than a short note", { 20 }, { { 25, 35, 45.1f, 0.3f } }, {}, {} },
        { "starting too long after its stroke", { 20 }, { { 45, 90, 45.1f, 0.3f } }, {}, {} },
        { "a slow low attack, offered weakly from its stroke, gaining weight late", { 20 }, { { 24, 40, 39.3f, 0.1f }, { 40, 90, 39.2f, 0.3f } }, {}, { 40, 90, 39.2f } },
        { "offered weakly only long after its stroke", { 20 }, { { 40, 45, 39.3f, 0.1f }, { 45, 90, 39.2f, 0.3f } }, {}, {} },
        { "gaining weight late where the path voices a note later", { 20 }, { { 24, 40, 52.3f, 0.1f }, { 40, 90, 52.2f, 0.3f } }, { { 90, 150, 53.0f, 0.9f } }, {} },
        { "the undertone of the note the path hears next", { 20 }, { { 25, 60, 45.1f, 0.3f } }, { { 60, 100, 57.1f, 0.9f } }, {} },
        { "a subharmonic just after a note far above", { 20 }, { { 25, 60, 33.0f, 0.4f } }, { { 0, 19, 69.0f, 0.9f } }, {} },
        { "a soft entry with no stroke, held strongly", {}, { { 40, 70, 66.0f, 0.6f } }, { { 0, 30, 62.0f, 0.9f } }, { 40, 70, 66.0f } },
        { "the release of the note before, at its pitch", {}, { { 40, 70, 66.0f, 0.6f } }, { { 0, 40, 66.0f, 0.9f } }, {} },
        { "with no stroke and only weakly held", {}, { { 40, 70, 66.0f, 0.3f } }, {}, {} },
        { "a run's step held 70 ms between two notes", {}, { { 36, 48, 64.0f, 0.7f } }, { { 0, 30, 62.0f, 0.9f }, { 54, 100, 66.0f, 0.9f } }, { 36, 48, 64.0f } },
        { "a run's step held 70 ms just after a note", {}, { { 36, 48, 64.0f, 0.7f } }, { { 0, 30, 62.0f, 0.9f } }, { 36, 48, 64.0f } },
        { "a run's step held 70 ms just before a note", {}, { { 36, 48, 64.0f, 0.7f } }, { { 54, 100, 66.0f, 0.9f } }, { 36, 48, 64.0f } },
        { "held 70 ms far from any note", {}, { { 80, 92, 64.0f, 0.7f } }, { { 0, 30, 62.0f, 0.9f }, { 150, 200, 66.0f, 0.9f } }, {} },
        { "held 45 ms between two notes", {}, { { 36, 44, 64.0f, 0.7f } }, { { 0, 30, 62.0f, 0.9f }, { 50, 100, 66.0f, 0.9f } }, {} },
        { "a section's detached note, offered steadily but less surely", {}, { { 40, 44, 66.0f, 0.2f }, { 44, 60, 66.0f, 0.45f } }, {}, { 40, 60, 66.0f } },
        { "a detached note offered less surely below G3", {}, { { 40, 44, 50.0f, 0.2f }, { 44, 60, 50.0f, 0.45f } }, {}, {} },
        { "offered less surely and wavering", {}, { { 40, 44, 66.0f, 0.2f }, { 44, 52, 66.0f, 0.45f }, { 52, 60, 66.45f, 0.45f } }, {}, {} },
        { "offered less surely for longer than a short note", {}, { { 40, 44, 66.0f, 0.2f }, { 44, 100, 66.0f, 0.45f } }, {}, {} },
        { "offered less surely and faint on average", {}, { { 40, 44, 66.0f, 0.2f }, { 44, 46, 66.0f, 0.45f }, { 46, 70, 66.0f, 0.2f } }, {}, {} },
        { "offered less surely an octave over the note just before", {}, { { 40, 44, 66.0f, 0.2f }, { 44, 60, 66.0f, 0.45f } }, { { 0, 30, 54.0f, 0.9f } }, {} },
        { "offered less surely an ensemble's octave under the note just after", {}, { { 40, 44, 56.6f, 0.2f }, { 44, 60, 56.6f, 0.45f } }, { { 70, 100, 68.0f, 0.9f } }, {} },
        { "offered less surely at the pitch of the note just after", {}, { { 40, 44, 66.0f, 0.2f }, { 44, 60, 66.0f, 0.45f } }, { { 70, 100, 66.0f, 0.9f } }, {} },
    };
    for (const auto& c : cases)
    {
        // A new track for each case, since the counts and voiced frames of the last one would
        // otherwise carry over.
        HoldTrack track;
        for (const auto& s : c.path)
            track.voice (s);
        for (const auto& s : c.offered)
            track.offer (s);
        const auto held = heldCandidatePitches (track.voiced, track.pathPitch, track.candidates, holdStride, track.counts, c.strokes, holdSecondsPerFrame);
        // Stops here on a wrong size, because the loop below indexes every frame.
        ASSERT_EQ (held.size(), static_cast<size_t> (holdFrames)) << c.name;
        for (int t = 0; t < holdFrames; ++t)
        {
            // An expected span of {} has from and to both 0, so no frame is inside and the whole
            // result must be 0. Frames the path already voiced must read 0 too: the result carries
            // only the newly voiced ones.
            const bool inside = t >= c.expected.from && t < c.expected.to;
            EXPECT_FLOAT_EQ (held[static_cast<size_t> (t)], inside ? c.expected.pitch : 0.0f) << c.name << ", frame " << t;
        }
    }
}

TEST (HeldCandidatePitches, LeavesMismatchedInputAlone)
{
    // The same span and stroke as the first case above, which is voiced when the input is
    // consistent, so zeros here come from the mismatch and not from a weak candidate.
    HoldTrack track;
    track.offer ({ 25, 60, 45.1f, 0.3f });
    // Two of the strokes lie outside the track, at -5 and 210, and must not be used as frame
    // indices.
    const std::vector<int> strokes { 20, -5, holdFrames + 10 };
    auto shortCounts = track.counts;
    shortCounts.pop_back();
    // One input is broken in each call: counts one frame short, no candidates at all, then a frame
    // length of zero.
    for (const auto& held : { heldCandidatePitches (track.voiced, track.pathPitch, track.candidates, holdStride, shortCounts, strokes, holdSecondsPerFrame),
                              heldCandidatePitches (track.voiced, track.pathPitch, {}, holdStride, track.counts, strokes, holdSecondsPerFrame),
                              heldCandidatePitches (track.voiced, track.pathPitch, track.candidates, holdStride, track.counts, strokes, 0.0) })
    {
        // The result keeps one entry per voiced flag even when the input is refused, so a caller
        // can index it by frame without checking first.
        ASSERT_EQ (held.size(), static_cast<size_t> (holdFrames));
        EXPECT_TRUE (std::all_of (held.begin(), held.end(), [] (float p) { return p == 0.0f; }));
    }
}
} // namespace
