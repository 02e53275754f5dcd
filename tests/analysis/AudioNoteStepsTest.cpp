/*
 * Builds pitch tracks by hand, runs splitRunSteps over them and compares the keys of the notes
 * that come out. Each case describes its track as stretches of steady or gliding pitch, which
 * become a note with one time and one pitch per frame; no audio is involved. The table covers runs
 * that must split, glides and wavers that must stay whole, and pairs that differ only in the
 * loudness passed along. A last run is then checked for where its cuts fall and for notes that
 * meet without a gap.
 */
#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNoteSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using vt::audionotes::FoundNote;

// Seconds per frame, so the frame counts below read as time: 9 frames are 54 ms, 150 frames 0.9 s.
constexpr double spacing = 0.006;

/** A note tracked frame by frame from `start`, its pitch given as (pitch, frames) stretches;
    a stretch whose pitch is negative glides from the pitch before to its magnitude. */
FoundNote trackedNote (double start, const std::vector<std::pair<double, int>>& stretches)
{
    // Needs at least one stretch and one frame, since the first pitch and the last time are read
    // unconditionally.
    FoundNote n;
    n.start = start;
    double was = std::abs (stretches.front().first);
    for (const auto& [pitch, frames] : stretches)
    {
        const double to = std::abs (pitch);
        for (int f = 0; f < frames; ++f)
        {
            n.times.push_back (start + spacing * static_cast<double> (n.times.size()));
            // Counting from f + 1 makes a glide's last frame land on its target: 69 to 70 in 3
            // frames gives 69.33, 69.67, 70.
            n.pitches.push_back (pitch < 0.0 ? was + (to - was) * (f + 1) / frames : to);
        }
        was = to;
    }
    // The end lies one frame past the last time, so a note covers its last frame in full.
    n.end = n.times.back() + spacing;
    n.level = 0.5f;
    return n;
}

std::vector<long> keysOf (const std::vector<FoundNote>& notes)
{
    std::vector<long> keys;
    for (const auto& n : notes)
        keys.push_back (std::lround (vt::audionotes::keyOf (n)));
    return keys;
}
} // namespace

TEST (AudioNoteSteps, EachStepOfAQuickRunIsANoteAndGlidesAndWaversStayWhole)
{
    struct Case
    {
        std::string what;
        std::vector<FoundNote> notes;
        std::vector<long> keys;
        // Left empty in most cases, which must then be decided without any loudness.
        std::vector<float> loudness {};
    };
    std::vector<std::pair<double, int>> waver;
    // Both pitches round to 64, each held for 8 frames (48 ms).
    for (int i = 0; i < 20; ++i)
        waver.push_back ({ i % 2 == 0 ? 64.25 : 63.8, 8 });
    std::vector<std::pair<double, int>> vibrato;
    // Four swings a second, about 42 frames each, reaching 56 and 58.
    for (int i = 0; i < 200; ++i)
        vibrato.push_back ({ 57.0 + std::sin (2.0 * 3.14159265358979 * 4.0 * spacing * i), 1 });
    // A held note whose sound dips by 14 dB over frames [from, to) of its track, steady elsewhere.
    const auto dipping = [] (const FoundNote& note, size_t from, size_t to) {
        // Indexed by frame from time zero, not from the note's start, hence a length that reaches
        // the note's end.
        std::vector<float> loudness (static_cast<size_t> (std::lround (note.end / spacing)) + 1, 0.5f);
        for (size_t t = from; t < to; ++t)
            loudness[static_cast<size_t> (std::lround (note.times[t] / spacing))] = 0.1f;
        return loudness;
    };
    std::vector<std::pair<double, int>> unsettled { { 64.0, 20 }, { -65.0, 2 }, { 65.0, 12 } };
    for (int i = 0; i < 40; ++i)
        unsettled.insert (unsettled.end(), { { 64.45, 1 }, { 63.55, 1 } });
    // The glide fills frames 60 to 63; the dip over 56 to 67 used below spans it with four frames
    // either side.
    const auto legato = trackedNote (1.0, { { 66.0, 60 }, { -65.0, 4 }, { 65.0, 80 } });
    const std::vector<Case> cases {
        { "a step up a semitone and back into a held note", { trackedNote (1.0, { { 69.0, 16 }, { -70.0, 3 }, { 70.0, 16 }, { -69.0, 4 }, { 69.0, 150 } }) }, { 69, 70, 69 } },
        { "a run whose steps hold their keys for 55 ms", { trackedNote (1.0, { { 62.0, 9 }, { -64.0, 3 }, { 64.0, 9 }, { -65.0, 2 }, { 65.0, 9 }, { -64.0, 2 }, { 64.0, 150 } }) },
          { 62, 64, 65, 64 } },
        { "a run of whole tones into a held note", { trackedNote (1.0, { { 65.0, 18 }, { -67.0, 3 }, { 67.0, 18 }, { -69.0, 3 }, { 69.0, 120 } }) }, { 65, 67, 69 } },
        { "a held note bent up a whole tone, pausing on the way", { trackedNote (1.0, { { 59.0, 150 }, { -60.0, 8 }, { 60.0, 18 }, { -61.0, 8 }, { 61.0, 90 } }) }, { 59 } },
        { "a slow glide passing a key", { trackedNote (1.0, { { 60.0, 12 }, { -62.0, 60 }, { 62.0, 12 } }) }, { 61 } },
        { "an ensemble wavering about its key", { trackedNote (1.0, waver) }, { 64 } },
        { "a held note touching the key above and wandering on without settling", { trackedNote (1.0, unsettled) }, { 64 } },
        { "a vibrato a semitone either side of its key", { trackedNote (1.0, vibrato) }, { 57 } },
        { "a held note gliding down a semitone at one level", { legato }, { 65 } },
        { "a held note gliding down a semitone where the sound dips between", { legato }, { 66, 65 }, dipping (legato, 56, 68) },
        { "an attack whose first frames read an octave low", { trackedNote (1.0, { { 65.0, 12 }, { 77.0, 100 } }) }, { 77 } },
        { "the key before ringing on into the next note",
          { trackedNote (0.5, { { 62.0, 80 } }), trackedNote (1.0, { { 62.0, 14 }, { -64.0, 3 }, { 64.0, 100 } }) },
          { 62, 64 } },
    };
    for (const auto& c : cases)
    {
        // The split edits its notes in place, so each case works on a copy.
        auto notes = c.notes;
        vt::audionotes::splitRunSteps (notes, c.loudness, spacing);
        EXPECT_EQ (keysOf (notes), c.keys) << c.what;
    }
    // The step starts where the pitch passes halfway to its key.
    auto run = std::vector<FoundNote> { trackedNote (1.0, { { 69.0, 16 }, { -70.0, 3 }, { 70.0, 16 }, { -69.0, 4 }, { 69.0, 150 } }) };
    vt::audionotes::splitRunSteps (run, {}, spacing);
    ASSERT_EQ (run.size(), 3u);
    // Frame 16 reads 69.33 and frame 17 reads 69.67, the first past 69.5. On the way back frame 36
    // reads exactly 69.5. Half a frame of tolerance admits no neighbouring frame.
    EXPECT_NEAR (run[1].start, 1.0 + 17 * spacing, 0.5 * spacing);
    EXPECT_NEAR (run[2].start, 1.0 + 36 * spacing, 0.5 * spacing);
    for (size_t i = 1; i < run.size(); ++i)
    {
        EXPECT_DOUBLE_EQ (run[i - 1].end, run[i].start);
        EXPECT_DOUBLE_EQ (run[i].times.front(), run[i].start);
        EXPECT_DOUBLE_EQ (run[i - 1].times.back() + spacing, run[i].start);
    }
}
