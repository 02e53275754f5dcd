// Short notes that are the slide into the note after them (a wind's fall into its key, a
// scoop up) join that note; grace notes, tails, leaps and steps apart stay as they are.
#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNoteScoops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using vt::audionotes::FoundNote;

constexpr double secondsPerFrame = 0.0058;

/** A note from `start` whose frames hold `pitches`, ending after its last frame. */
FoundNote noteOf (double start, const std::vector<double>& pitches)
{
    FoundNote n;
    n.start = start;
    for (size_t i = 0; i < pitches.size(); ++i)
    {
        n.times.push_back (start + static_cast<double> (i) * secondsPerFrame);
        n.pitches.push_back (pitches[i]);
    }
    n.end = start + static_cast<double> (pitches.size()) * secondsPerFrame;
    n.level = 0.5f;
    n.voicing = 0.8f;
    return n;
}

std::vector<double> held (double pitch, double seconds) { return std::vector<double> (static_cast<size_t> (std::lround (seconds / secondsPerFrame)), pitch); }

std::vector<double> joined (std::vector<double> a, const std::vector<double>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

/** A note held at `before`, then the piece, then `key` held for 0.3 s, each following on
    without a gap unless `gap` seconds lie before the last. */
std::vector<FoundNote> phrase (double before, const std::vector<double>& piece, double key, double gap = 0.0)
{
    std::vector<FoundNote> notes { noteOf (1.0, held (before, 0.4)) };
    notes.push_back (noteOf (notes.back().end, piece));
    notes.push_back (noteOf (notes.back().end + gap, held (key, 0.3)));
    return notes;
}

std::string describe (const std::vector<FoundNote>& notes)
{
    std::string s;
    for (const auto& n : notes)
        s += std::to_string (vt::audionotes::keyOf (n)).substr (0, 5) + " at " + std::to_string (n.start).substr (0, 5) + "; ";
    return s;
}
} // namespace

TEST (AudioNoteScoops, ASlideIntoTheNoteAfterJoinsItAndAnythingElseStays)
{
    // A wind's attack: up from the note before to two and a half semitones above its key,
    // 45 ms there, then down into the key (as the tracker followed it, frame by frame).
    const std::vector<double> fall { 80.18, 80.98, 82.08, 82.96, 83.32, 83.42, 83.59, 83.50, 83.21, 83.22,
                                     83.23, 83.09, 82.84, 82.53, 82.37, 82.30, 82.20, 81.80, 81.54 };
    // The same the other way: from below, up into the key.
    const std::vector<double> rise { 78.4, 78.5, 78.6, 78.5, 78.6, 78.7, 78.8, 79.1, 79.4, 79.7, 80.0, 80.3, 80.6 };
    struct Case
    {
        const char* name;
        std::vector<FoundNote> notes;
        bool joins;
    };
    const Case cases[] {
        { "a fall into the key", phrase (80.0, fall, 81.0), true },
        { "a rise into the key", phrase (76.0, rise, 81.0), true },
        { "a grace note held 70 ms a tone above", phrase (80.0, joined (held (83.0, 0.07), { 82.5, 82.0, 81.6 }), 81.0), false },
        { "a short step still at its key when the next begins", phrase (80.0, held (83.0, 0.05), 81.0), false },
        { "the end of the note before, mostly still at its key", phrase (79.0, { 79.0, 79.0, 79.1, 79.1, 79.2, 79.2, 79.4, 79.8, 80.2, 80.5 }, 81.0), false },
        { "a fall from a fourth above", phrase (76.0, { 86.2, 86.3, 86.1, 86.0, 85.5, 85.0, 84.5, 84.0, 83.5, 83.0, 82.5, 82.0 }, 81.0), false },
        { "a fall cut off from its note by a gap", phrase (80.0, fall, 81.0, 0.04), false },
    };
    for (const auto& c : cases)
    {
        auto notes = c.notes;
        std::vector<size_t> told;
        vt::audionotes::joinScoops (notes, secondsPerFrame, 0.13, 0.06, [&] (size_t i) { told.push_back (i); });
        if (! c.joins)
        {
            ASSERT_EQ (notes.size(), 3u) << c.name << ": " << describe (notes);
            EXPECT_TRUE (told.empty()) << c.name;
            for (size_t i = 0; i < notes.size(); ++i)
                EXPECT_EQ (notes[i].start, c.notes[i].start) << c.name << ", note " << i;
            continue;
        }
        ASSERT_EQ (notes.size(), 2u) << c.name << ": " << describe (notes);
        EXPECT_EQ (told, std::vector<size_t> { 1 }) << c.name;
        const auto& piece = c.notes[1];
        const auto& note = notes[1];
        EXPECT_EQ (note.start, piece.start) << c.name;
        EXPECT_EQ (note.end, c.notes[2].end) << c.name;
        EXPECT_NEAR (vt::audionotes::keyOf (note), 81.0, 0.01) << c.name;
        ASSERT_EQ (note.pitches.size(), piece.pitches.size() + c.notes[2].pitches.size()) << c.name;
        EXPECT_EQ (note.pitches.front(), piece.pitches.front()) << c.name;
        EXPECT_EQ (note.times.front(), piece.times.front()) << c.name;
        EXPECT_EQ (notes[0].end, c.notes[0].end) << c.name;
    }
}
