/*
 * Generates arpeggios from held chords and checks the order of pitches, the timing and the fields
 * of the resulting notes. The arguments after the chord are the step in beats, the step type, the
 * gate, the pattern and the random seed. Most cases use one chord of two beats, so the expected
 * number of notes is 2 divided by the effective step.
 */
#include "generators/algorithms/Arpeggio.h"

#include <gtest/gtest.h>

namespace
{
// The release velocity of 30 and the single pitch point are there to be noticed if they leak into
// the output, which should have neither.
NoteData held (int pitch, double start, double len, int vel = 100)
{
    NoteData n;
    n.nn = pitch;
    n.start = start;
    n.len = len;
    n.vel = vel;
    n.relVel = 30;
    n.PP = { PitchPoint (0, 1) };
    return n;
}

std::vector<int> pitches (const std::vector<NoteData>& notes)
{
    std::vector<int> p;
    for (const auto& n : notes)
        p.push_back (n.nn);
    return p;
}

// Deliberately not in pitch order, so the patterns pass only if the generator sorts the chord
// itself.
const std::vector<NoteData> chordCEG = { held (67, 0, 2), held (60, 0, 2), held (64, 0, 2) };
} // namespace

TEST (Arpeggio, PatternsWalkTheChord)
{
    struct Case { int pattern; std::vector<int> expected; };
    // Two beats at a step of 0.25 give eight notes. Patterns 2 and 3 do not repeat the note at a
    // turn, so three pitches make a cycle of four. Pattern 9 stays on the lowest note.
    const Case cases[] = {
        { 0, { 60, 64, 67, 60, 64, 67, 60, 64 } },
        { 1, { 67, 64, 60, 67, 64, 60, 67, 64 } },
        { 2, { 60, 64, 67, 64, 60, 64, 67, 64 } },
        { 3, { 67, 64, 60, 64, 67, 64, 60, 64 } },
        { 4, { 60, 67, 64, 60, 67, 64, 60, 67 } },
        { 9, { 60, 60, 60, 60, 60, 60, 60, 60 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (pitches (generateArpeggio (chordCEG, 0.25, 0, 1.0, c.pattern, 42)), c.expected) << c.pattern;

    // Converge over four notes: lowest, highest, second, third.
    auto four = chordCEG;
    four.push_back (held (71, 0, 2));
    EXPECT_EQ (pitches (generateArpeggio (four, 0.5, 0, 1.0, 4, 42)), (std::vector<int> { 60, 71, 64, 67 }));
}

TEST (Arpeggio, RateTypeAndGateSetTimesAndLengths)
{
    struct Case { double step; int type; double gate; size_t count; double secondStart; double length; };
    // The type scales the step first, then the gate scales the length: 0.5 dotted is 0.75, giving
    // starts at 0, 0.75 and 1.5, and 0.5 as a triplet with gate 0.5 gives 1/3 and a length of 1/6.
    const Case cases[] = {
        { 0.5, 0, 0.8, 4, 0.5, 0.4 },
        { 0.5, 1, 1.0, 3, 0.75, 0.75 },           // dotted: ×1.5; the last of three is cut at the end
        { 0.5, 2, 0.5, 6, 1.0 / 3.0, 1.0 / 6.0 }, // triplet: ×2/3
        { 1.0, 0, 0.001, 2, 1.0, 0.01 },          // the gate never goes below 0.01 beat
    };
    for (const auto& c : cases)
    {
        const auto out = generateArpeggio (chordCEG, c.step, c.type, c.gate, 0, 42);
        // Stops the test before out[1] is read from a result that is too short.
        ASSERT_EQ (out.size(), c.count) << c.step << " " << c.type;
        EXPECT_NEAR (out[1].start, c.secondStart, 1e-12);
        EXPECT_NEAR (out[0].len, c.length, 1e-12);
    }
    const auto dotted = generateArpeggio (chordCEG, 0.5, 1, 1.0, 0, 42);
    EXPECT_NEAR (dotted[2].len, 0.5, 1e-12); // min(latestEnd - 1.5, 0.75)
}

TEST (Arpeggio, OutputNotesAreFreshAndCarryVelocity)
{
    // A single held note leaves the random pattern one pitch to choose, so the result is
    // predictable: four notes from beat 1, with the velocity of the held note.
    const auto out = generateArpeggio ({ held (60, 1, 1, 77) }, 0.25, 0, 1.0, 5, 42);
    ASSERT_EQ (out.size(), 4u);
    EXPECT_EQ (out[0].start, 1.0);
    EXPECT_EQ (out[0].vel, 77);
    EXPECT_EQ (out[0].relVel, 64);
    EXPECT_TRUE (out[0].PP.empty());
    EXPECT_EQ (out[0].id, 0);
}

TEST (Arpeggio, RandomRepeatsForItsSeedAndPatternCarriesAcrossGaps)
{
    const auto a = generateArpeggio (chordCEG, 0.125, 0, 0.5, 5, 42);
    // The same seed has to give the same sequence in a separate call, so no random state may
    // survive between calls.
    EXPECT_EQ (pitches (a), pitches (generateArpeggio (chordCEG, 0.125, 0, 0.5, 5, 42)));
    EXPECT_EQ (a.size(), 16u);

    // Nothing sounds in beats 1..2: no note there, and the Up count resumes after it.
    const std::vector<NoteData> gap = { held (60, 0, 1), held (64, 0, 1), held (60, 2, 1), held (64, 2, 1) };
    const auto out = generateArpeggio (gap, 0.5, 0, 1.0, 0, 42);
    // The starts are 0, 0.5, 2 and 2.5. A note no longer sounds at its own end, so beats 1 and 3
    // get nothing.
    ASSERT_EQ (out.size(), 4u);
    EXPECT_EQ (out[2].start, 2.0);
    EXPECT_EQ (pitches (out), (std::vector<int> { 60, 64, 60, 64 }));
}

TEST (Arpeggio, NothingForEmptyInputOrNoStep)
{
    EXPECT_TRUE (generateArpeggio ({}, 0.25, 0, 1.0, 0, 42).empty());
    // A step of zero would never move forward in time, and a negative one would move backwards.
    EXPECT_TRUE (generateArpeggio (chordCEG, 0.0, 0, 1.0, 0, 42).empty());
    EXPECT_TRUE (generateArpeggio (chordCEG, -1.0, 0, 1.0, 0, 42).empty());
    // A tiny step over a long chord stops at the cap.
    EXPECT_EQ (generateArpeggio ({ held (60, 0, 1000) }, 0.0001, 0, 1.0, 0, 42).size(), vt::arp::maxNotes);
}
