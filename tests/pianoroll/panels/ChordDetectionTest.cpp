#include "pianoroll/panels/scales/ChordDetection.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vt::roll;

namespace
{
NoteData note (int pitch, double start, double len, bool ghost = false)
{
    NoteData n;
    n.nn = pitch;
    n.start = start;
    n.len = len;
    n.ghosted = ghost;
    return n;
}
} // namespace

TEST (ChordDetection, NamesChordsByPriorityThenScoreThenLowestRoot)
{
    EXPECT_EQ (getChordPatterns().size(), 21u);
    const std::pair<std::vector<int>, const char*> cases[] = {
        { { 0, 4, 7 }, "Cmaj" },      { { 0, 4, 7, 11 }, "Cmaj7" }, { { 4, 7, 11 }, "Emin" },  { { 0, 4, 7, 11, 2 }, "Cmaj9" },
        { { 0, 4, 7, 10 }, "C7" },    { { 0, 4, 7, 10, 2 }, "C9" }, { { 9, 0, 4, 7 }, "Amin7" }, { { 0, 3, 6, 9 }, "Cdim7" },
        { { 0, 4, 8 }, "Caug" },      { { 0, 4 }, "C E" },          { { 0, 7 }, "C5" },        { { 2 }, "D" },
        { {}, "" },
    };
    for (const auto& [pcs, name] : cases)
    {
        PitchClassSet set = 0;
        for (int pc : pcs)
            set = static_cast<PitchClassSet> (set | (1u << pc));
        EXPECT_EQ (nameChordFromPitchClasses (set), name) << name;
    }
    EXPECT_EQ (pitchClassSetOf ({ 0, 4, 7, 12 }), pitchClassSetOf ({ 7, 4, 0 }));
}

TEST (ChordDetection, KeysRankByShareThenTonicCountThenMajor)
{
    EXPECT_TRUE (estimateKeys ({}).empty());
    std::vector<NoteData> white;
    double t = 0.0;
    for (int p : { 60, 62, 64, 65, 67, 69, 71 })
        white.push_back (note (p, t++, 0.5));
    EXPECT_EQ (getChordAndKeyText (white, 20.0), "Key: C maj 100%  A min 100%  F maj 85%");

    const std::vector<NoteData> triad { note (60, 0.0, 4.0), note (64, 0.0, 4.0), note (67, 0.5, 4.0) };
    EXPECT_EQ (getChordAndKeyText (triad, 1.0), "Chord: Cmaj  |  Key: C maj 100%  G maj 100%  E min 100%");
}

TEST (ChordDetection, WhatCountsForTheChordAndForTheKey)
{
    // Ghosts count for neither part.
    EXPECT_EQ (getChordAndKeyText (std::vector<NoteData> { note (60, 0.0, 4.0, true) }, 1.0), "");
    // A note starting exactly at the beat sounds but has not begun before it.
    EXPECT_EQ (getChordAndKeyText (std::vector<NoteData> { note (62, 1.0, 1.0) }, 1.0), "Chord: D");
    // Nothing sounding and nothing begun.
    EXPECT_EQ (getChordAndKeyText (std::vector<NoteData> { note (62, 4.0, 1.0) }, 1.0), "");
    // A note-off override ends the note before its length does.
    auto cut = note (62, 0.0, 4.0);
    cut.noteOffBeat = 0.5;
    EXPECT_EQ (getChordAndKeyText (std::vector<NoteData> { cut }, 1.0), "Key: D maj 100%  D min 100%  C maj 100%");

    // The pitch curve at the beat decides the pitch class, rounding half away from zero.
    const std::pair<double, const char*> bends[] = { { 0.4, "Chord: C" }, { 0.5, "Chord: C#" }, { 1.0, "Chord: C#" } };
    for (const auto& [bend, chord] : bends)
    {
        auto n = note (60, 1.0, 2.0);
        n.PP = { { 0.0, bend }, { 1.0, bend } };
        EXPECT_EQ (getChordAndKeyText (std::vector<NoteData> { n }, 1.0), chord) << bend;
    }
    // A curve value no editor makes (a damaged file) names nothing rather than a wrong class.
    auto broken = note (60, 0.0, 4.0);
    broken.PP = { { 0.0, std::numeric_limits<double>::quiet_NaN() }, { 1.0, 1.0e300 } };
    EXPECT_EQ (getChordAndKeyText (std::vector<NoteData> { broken, note (62, 0.0, 4.0) }, 1.0),
               "Chord: D  |  Key: D maj 100%  D min 100%  C maj 100%");

    // Each pitch point reached counts once for the key.
    auto glide = note (60, 0.0, 4.0);
    glide.PP = { { 0.0, 0.0 }, { 0.25, 7.0 }, { 0.75, 7.0 } };
    EXPECT_EQ (getChordAndKeyText (std::vector<NoteData> { glide }, 3.5), "Chord: G  |  Key: G maj 100%  G min 100%  C maj 100%")
        << "G counted twice, C once";
    EXPECT_EQ (getChordAndKeyText (std::vector<NoteData> { glide }, 2.0), "Chord: G  |  Key: C maj 100%  G maj 100%  C min 100%")
        << "the point at beat 3 not yet reached: C and G once each";
}

TEST (ChordDetection, AllocatesTheSameWhateverTheNumberOfNotes)
{
    // Run every editor tick while playing: the work per note may not touch the heap. Each note
    // repeated 200 times gives the same text, so only per-note allocations could differ.
    std::vector<NoteData> few, many;
    for (int i = 0; i < 24; ++i)
    {
        auto n = note (48 + (i * 5) % 24, i * 0.25, 2.0);
        n.PP = { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, -2.0 } };
        few.push_back (n);
    }
    for (int copy = 0; copy < 200; ++copy)
        many.insert (many.end(), few.begin(), few.end());
    const auto allocationsFor = [] (const std::vector<NoteData>& notes, juce::String& text) {
        vt::test::AllocationCounter counter;
        text = getChordAndKeyText (notes, 5.6);
        return counter.count();
    };
    juce::String fewText, manyText;
    allocationsFor (few, fewText); // the chord table is built on first use
    const auto fewAllocations = allocationsFor (few, fewText);
    EXPECT_EQ (allocationsFor (many, manyText), fewAllocations);
    EXPECT_EQ (manyText, fewText);
    EXPECT_TRUE (fewText.contains ("Chord: ") && fewText.contains ("Key: ")) << fewText;
}
