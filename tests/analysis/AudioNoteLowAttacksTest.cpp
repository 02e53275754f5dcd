// A low note whose pitch the tracker finds well after its attack starts at the attack; a note
// over a floor that does not rise at once, a higher note, and a note whose attack lies inside
// the note before keep the start the tracker gave them.
#include "analysis/AudioNoteLowAttacks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using vt::audionotes::FoundNote;
using vt::audionotes::PitchFrames;

constexpr double hopSeconds = 0.0058;
constexpr int framesLong = 300;

/** A note over frames [from, to) holding `key`. */
FoundNote noteOver (int from, int to, double key)
{
    FoundNote n;
    n.start = from * hopSeconds;
    n.end = to * hopSeconds;
    for (int t = from; t < to; ++t)
    {
        n.times.push_back (t * hopSeconds);
        n.pitches.push_back (key);
    }
    n.level = 0.5f;
    n.voicing = 0.8f;
    return n;
}

/** Frames whose level is 0.001 (quiet) but for the (from, to, level) stretches given. */
PitchFrames framesWith (const std::vector<std::tuple<int, int, float>>& stretches)
{
    PitchFrames f;
    f.secondsPerFrame = hopSeconds;
    f.pitch.assign (framesLong, 0.0f);
    f.voicing.assign (framesLong, 0.0f);
    f.level.assign (framesLong, 0.001f);
    for (const auto& [from, to, level] : stretches)
        for (int t = from; t < to; ++t)
            f.level[static_cast<size_t> (t)] = level;
    f.loudness = f.level;
    return f;
}
} // namespace

TEST (AudioNoteLowAttacks, ALowNoteStartsWhereItsSoundRoseOutOfQuiet)
{
    struct Case
    {
        std::string name;
        std::vector<std::tuple<int, int, float>> level;
        std::vector<FoundNote> notes; ///< the last is the one looked at
        int expectedStart;            ///< frame
    };
    const std::vector<Case> cases {
        { "a pluck whose pitch turns up 90 ms in", { { 100, 250, 0.5f } }, { noteOver (115, 250, 40.0) }, 100 },
        { "a slap far louder than the note it starts, its pitch found 170 ms in",
          { { 100, 104, 1.0f }, { 104, 250, 0.08f } },
          { noteOver (130, 250, 34.0) },
          100 },
        { "the same pluck at a key the tracker holds at once", { { 100, 250, 0.5f } }, { noteOver (115, 250, 62.0) }, 115 },
        { "a release's floor under a note that rises later", { { 90, 115, 0.1f }, { 115, 250, 0.5f } }, { noteOver (120, 250, 40.0) }, 120 },
        { "a quiet moment inside the note before", { { 20, 104, 0.5f }, { 106, 250, 0.5f } }, { noteOver (20, 110, 45.0), noteOver (125, 250, 40.0) }, 125 },
    };
    for (const auto& c : cases)
    {
        auto notes = c.notes;
        vt::audionotes::startLateNotesAtTheirAttacks (notes, framesWith (c.level));
        ASSERT_EQ (notes.size(), c.notes.size()) << c.name;
        EXPECT_NEAR (notes.back().start, c.expectedStart * hopSeconds, 0.5 * hopSeconds) << c.name;
        EXPECT_DOUBLE_EQ (notes.back().end, c.notes.back().end) << c.name;
        if (notes.size() > 1)
            EXPECT_DOUBLE_EQ (notes.front().start, c.notes.front().start) << c.name;
    }
}
