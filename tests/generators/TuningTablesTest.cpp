/*
 * Rebuilds the offsets of built-in tunings from just ratios and chains of fifths and compares them
 * with the stored tables. It then checks how a key and a root select a degree, how a reference
 * frequency shifts the result, and how pitches are named. In the rebuilt tables an offset is the
 * absolute pitch less 100 cents for each key above C, so the lists have to be in key order
 * starting at the unison. Several tests pick tunings by position, which makes the order checked in
 * the first test a precondition for the others.
 */
#include "generators/BuiltInTunings.h"
#include "generators/PitchNames.h"
#include "generators/Tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// For example, 5/4 is 386.314 cents, which puts the key E at -13.686, listed as -13.7 in the
// table.
double cents (double num, double den) { return 1200.0 * std::log2 (num / den); }

// Offset of each 12-tone key from a list of absolute pitches in cents.
std::vector<double> offsetsFrom (const std::vector<double>& absolute)
{
    // The index is the key number, so nothing is rounded to the nearest semitone: 9/8 at index 2
    // is 203.91 - 200 = 3.91.
    std::vector<double> out;
    for (size_t i = 0; i < absolute.size(); ++i)
        out.push_back (absolute[i] - 100.0 * static_cast<double> (i));
    return out;
}

std::vector<double> fromRatios (const std::vector<std::pair<double, double>>& ratios)
{
    std::vector<double> abs;
    for (auto [n, d] : ratios)
        abs.push_back (cents (n, d));
    return offsetsFrom (abs);
}

// Pitch of a key reached by k fifths of the given size from C, folded into one octave.
double chain (int k, double fifth)
{
    // fmod keeps the sign of its first argument, so fifths below C come out negative and need an
    // octave added: k = -1 with a pure fifth gives -701.955, then 498.045, the key F.
    double c = std::fmod (k * fifth, 1200.0);
    return c < 0 ? c + 1200.0 : c;
}

// Returns a reference into the list, so the list must outlive the result; do not pass a temporary.
// An unknown name throws, which fails the test.
const Tuning& byName (const std::vector<Tuning>& list, const juce::String& name)
{
    for (auto& t : list)
        if (t.name == name)
            return t;
    throw std::runtime_error ("missing tuning");
}

void expectTableMatches (const Tuning& t, const std::vector<double>& expected)
{
    // Stops before the loop can read past the end of either list. It leaves only this helper, so
    // the calling test goes on with its next table.
    ASSERT_EQ (t.centOffsets.size(), expected.size()) << t.name;
    // A value rounded to one decimal can be 0.05 off, and the extra 0.001 leaves room for
    // floating-point error.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (t.centOffsets[i], expected[i], 0.051) << t.name << " degree " << i;
}

// One ratio for each key from C to B, without the octave. The higher-limit tables are made from it
// by replacing single entries.
const std::vector<std::pair<double, double>> fiveLimit = { { 1, 1 }, { 16, 15 }, { 9, 8 }, { 6, 5 }, { 5, 4 }, { 4, 3 },
                                                          { 45, 32 }, { 3, 2 }, { 8, 5 }, { 5, 3 }, { 9, 5 }, { 15, 8 } };
} // namespace

TEST (BuiltInTunings, ListOrderNamesAndShape)
{
    const auto list = getBuiltInTunings();
    // Positions matter: 0 is 5-Limit Major, 9 is 24-EDO and 16 is Slendro, and later tests index
    // them directly.
    const char* const names[] = { "5-Limit Major", "5-Limit Minor", "7-Limit", "11-Limit", "13-Limit", "12-EDO", "17-EDO",
                                  "19-EDO", "22-EDO", "24-EDO", "31-EDO", "53-EDO", "Pythagorean", "Meantone (1/4 comma)",
                                  "Werckmeister III", "Kirnberger III", "Slendro (Gamelan)", "Pelog (Gamelan)", "Maqam Rast",
                                  "7-EDO", "Harmonic Series", "Carlos Harmonic", "22 Shruti (Indian)" };
    // Must stop the test on failure, because a longer list would make the loop read past the end
    // of names.
    ASSERT_EQ (list.size(), 23u);
    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ (list[i].name, juce::String (names[i])) << i;
        EXPECT_EQ (static_cast<int> (list[i].centOffsets.size()), list[i].numIntervals) << list[i].name;
        EXPECT_TRUE (list[i].builtIn);
        EXPECT_TRUE (list[i].sourcePath.isEmpty());
    }
    // 7-EDO stands apart from the other equal divisions in the list but shares their category.
    EXPECT_EQ (list[19].category, "EDO");
    EXPECT_FALSE (list[16].rootDependent);
    EXPECT_FALSE (list[22].rootDependent);
    EXPECT_TRUE (list[20].rootDependent);
}

TEST (BuiltInTunings, JustTablesFollowTheirRatios)
{
    const auto list = getBuiltInTunings();
    const auto five = fromRatios (fiveLimit);
    expectTableMatches (byName (list, "5-Limit Major"), five);
    expectTableMatches (byName (list, "5-Limit Minor"), five);
    // 9/5 is 1017.596 cents, so the key at 1000 holds 17.6.
    EXPECT_DOUBLE_EQ (byName (list, "5-Limit Minor").centOffsets[10], 17.6); // 9/5, not flattened

    // Each limit starts from the one before. 7/5 and 7/4 replace keys 6 and 10, then 11/8 replaces
    // key 6 again, then 13/8 replaces key 8.
    auto seven = fiveLimit;
    seven[6] = { 7, 5 };
    seven[10] = { 7, 4 };
    expectTableMatches (byName (list, "7-Limit"), fromRatios (seven));
    auto eleven = seven;
    eleven[6] = { 11, 8 };
    expectTableMatches (byName (list, "11-Limit"), fromRatios (eleven));
    auto thirteen = eleven;
    thirteen[8] = { 13, 8 };
    expectTableMatches (byName (list, "13-Limit"), fromRatios (thirteen));

    // The chain of pure fifths runs from five below C to six above it, which is why key 1 has the
    // low 256/243 while key 6 has the high 729/512.
    expectTableMatches (byName (list, "Pythagorean"),
                        fromRatios ({ { 1, 1 }, { 256, 243 }, { 9, 8 }, { 32, 27 }, { 81, 64 }, { 4, 3 }, { 729, 512 },
                                      { 3, 2 }, { 128, 81 }, { 27, 16 }, { 16, 9 }, { 243, 128 } }));
}

TEST (BuiltInTunings, TemperamentsFollowTheirFifths)
{
    const auto list = getBuiltInTunings();
    const double pure = cents (3, 2);

    // Quarter-comma meantone, fifths narrowed so that four make a pure 5/4 (plus two octaves).
    const double mt = (cents (5, 4) + 2400.0) / 4.0;
    std::vector<double> meantone (12);
    // The tempered fifth is (386.314 + 2400) / 4 = 696.578 cents. Twelve consecutive values of k
    // reach twelve different keys; one more would overwrite a key already set.
    for (int k = -6; k <= 5; ++k) // Gb .. B
    {
        const double c = chain (k, mt);
        // A fifth is seven keys. The remainder of a negative number is negative in C++, hence the
        // added 12: k = -1 gives -7, then 5, which is F.
        meantone[static_cast<size_t> (((7 * k) % 12 + 12) % 12)] = c;
    }
    expectTableMatches (byName (list, "Meantone (1/4 comma)"), offsetsFrom (meantone));

    // Werckmeister III: C-G, G-D, D-A and B-F# narrowed by a quarter Pythagorean comma.
    const double pComma = 12 * pure - 7 * 1200.0;
    // The comma is 12 * 701.955 - 8400, about 23.46 cents, so a narrowed fifth is about 696.09.
    const double wNarrow = pure - pComma / 4;
    std::vector<double> w (12);
    double c = 0;
    const int up[] = { 7, 2, 9, 4, 11, 6, 1, 8 }; // G D A E B F# C# G#
    // Runs parallel to up: entry i is the fifth that leads to key up[i].
    const double upFifths[] = { wNarrow, wNarrow, wNarrow, pure, pure, wNarrow, pure, pure };
    w[0] = 0;
    for (int i = 0; i < 8; ++i)
    {
        // c carries over from key to key, folded into one octave: G is 696.09, and D is 1392.18 -
        // 1200 = 192.18.
        c = std::fmod (c + upFifths[i], 1200.0);
        w[static_cast<size_t> (up[i])] = c;
    }
    const int down[] = { 5, 10, 3 }; // F Bb Eb, pure downwards
    // Back to C, since the downward fifths start there and not at the last key of the upward
    // chain.
    c = 0;
    for (int key : down)
    {
        // The octave is added before fmod so that its argument stays positive: F is 498.045, Bb
        // 996.09 and Eb 294.135.
        c = std::fmod (c - pure + 1200.0, 1200.0);
        w[static_cast<size_t> (key)] = c;
    }
    expectTableMatches (byName (list, "Werckmeister III"), offsetsFrom (w));

    // Kirnberger III: C-G-D-A-E quarter-comma fifths (pure third C-E), E-B-F# pure,
    // the flat side pure downwards from C (F Bb Eb Ab Db).
    std::vector<double> k3 (12);
    // Four tempered fifths end on E at 2786.314 - 2400 = 386.314, the pure third.
    for (int k = 0; k <= 4; ++k)
        k3[static_cast<size_t> ((7 * k) % 12)] = chain (k, mt);
    // B has to be set before F#, which is built on it: B is 1088.269 and F# 590.224.
    k3[11] = std::fmod (k3[4] + pure, 1200.0);
    k3[6] = std::fmod (k3[11] + pure, 1200.0);
    c = 0;
    for (int key : { 5, 10, 3, 8, 1 })
    {
        c = std::fmod (c - pure + 1200.0, 1200.0);
        k3[static_cast<size_t> (key)] = c;
    }
    expectTableMatches (byName (list, "Kirnberger III"), offsetsFrom (k3));
}

TEST (BuiltInTunings, ComputedAndWorldTables)
{
    const auto list = getBuiltInTunings();
    const auto& harm = byName (list, "Harmonic Series");
    // Degree i is harmonic i + 1 less 100 * i, so offsets can exceed an octave. Harmonic 3 is
    // 1901.955 - 200, and harmonic 12 is 4301.955 - 1100.
    EXPECT_NEAR (harm.centOffsets[2], 1701.955, 0.001);
    EXPECT_NEAR (harm.centOffsets[11], 3201.955, 0.001);

    const auto& carlos = byName (list, "Carlos Harmonic");
    // The tight tolerance asks for computed values here; a table rounded to one decimal would not
    // pass.
    EXPECT_NEAR (carlos.centOffsets[1], cents (17, 16) - 100, 1e-9);
    EXPECT_NEAR (carlos.centOffsets[10], cents (7, 4) - 1000, 1e-9);

    const auto& shruti = byName (list, "22 Shruti (Indian)");
    EXPECT_NEAR (shruti.centOffsets[1], cents (256, 243) - 100, 1e-9);
    // With 22 degrees the degree number is no longer the key number: degree 12 is 611.73 cents,
    // measured from 600.
    EXPECT_NEAR (shruti.centOffsets[12], cents (729, 512) - 600, 1e-9);

    // Rast: the keys E and B carry the neutral third and seventh.
    const auto& rast = byName (list, "Maqam Rast");
    // Adding the key's own 400 turns the offset back into an absolute pitch, so E is lowered by 49
    // cents and B below by 50.
    EXPECT_NEAR (400 + rast.centsFor (4, 0, 440.0), 351.0, 0.01);
    EXPECT_NEAR (1100 + rast.centsFor (11, 0, 440.0), 1050.0, 0.01);
    EXPECT_DOUBLE_EQ (rast.centsFor (3, 0, 440.0), 0.0);
}

TEST (EdoRule, OffsetsFromTheNearestKey)
{
    for (double v : makeEdoTuning (12).centOffsets)
        EXPECT_EQ (v, 0.0);

    const auto e24 = makeEdoTuning (24);
    // Step 1 is 50 cents, exactly between two keys. The tie goes to the upper one, so the offset
    // is -50 and not 50.
    EXPECT_EQ (e24.centOffsets[1], -50.0);
    EXPECT_EQ (e24.centOffsets[2], 0.0);

    const auto e7 = makeEdoTuning (7);
    // One step is 171.429 cents, measured from 200 as -28.571; two steps are 342.857, measured
    // from 300 as 42.857.
    const double expected7[] = { 0, -28.571, 42.857, 14.286, -14.286, -42.857, 28.571 };
    for (size_t i = 0; i < 7; ++i)
        EXPECT_NEAR (e7.centOffsets[i], expected7[i], 0.001);
    EXPECT_EQ (e7.name, "7-EDO");
    EXPECT_FALSE (e7.rootDependent);

    const auto e17 = makeEdoTuning (17);
    const double expected17[] = { 0, -29.412, 41.176, 11.765 };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR (e17.centOffsets[i], expected17[i], 0.001);
}

TEST (CentsFor, LookupTable)
{
    // The cases below hold pointers into this list, so it has to stay alive until the loop is
    // done.
    const auto list = getBuiltInTunings();
    const auto& major = list[0];
    struct Case { const Tuning* t; int pitch; int root; double ref; double expected; };
    const Tuning slendro = list[16];
    // A reference of 432 Hz adds 1200 * log2 (432 / 440) = -31.767 cents. The 440.005 case would
    // otherwise shift by about 0.02, which the tolerance of 0.001 would catch. Key 52 against root
    // 4 is the root itself in a lower octave.
    const Case cases[] = {
        { &major, 64, 0, 440.0, -13.7 },              // E against C
        { &major, 62, 2, 440.0, 0.0 },                // root itself
        { &major, 64, 0, 432.0, -13.7 - 31.767 },     // reference shift
        { &major, 64, 0, 442.0, -13.7 + 7.851 },
        { &major, 64, 0, 440.005, -13.7 },            // within 0.01 Hz counts as 440
        { &major, 52, 4, 440.0, 0.0 },
        { &list[9], 61, 0, 440.0, 0.0 },              // 24-EDO: every key lands on an even step
        { &list[9], 70, 5, 432.0, -31.767 },
        { &slendro, 6, 0, 440.0, 20.0 },              // pc 6 -> 2.5 -> step 3
        { &slendro, 11, 0, 440.0, 0.0 },              // pc 11 -> 5 -> wraps to 0
        { &slendro, 59, 0, 440.0, 0.0 },
        { &slendro, 2, 0, 440.0, 40.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.t->centsFor (c.pitch, c.root, c.ref), c.expected, 0.001) << c.t->name << " " << c.pitch;

    // The degree is pc * 5 / 12 rounded, with halves going up and 5 wrapping to 0: pc 2 gives
    // 0.83, so 1, and pc 8 gives 3.33, so 3.
    const int slendroDegrees[] = { 0, 0, 1, 1, 2, 2, 3, 3, 3, 4, 4, 0 };
    // The root of 7 must have no effect, since this tuning does not depend on the root.
    for (int pc = 0; pc < 12; ++pc)
        EXPECT_EQ (slendro.degreeFor (pc + 48, 7), slendroDegrees[pc]) << pc;

    // Negative pitches and roots still give a degree in range.
    EXPECT_NEAR (major.centsFor (-8, 0, 440.0), major.centOffsets[4], 1e-12);
}

TEST (CentsFor, DegenerateTuningsGiveZero)
{
    Tuning empty;
    // Without offsets even the shift for 432 Hz is left out.
    EXPECT_EQ (empty.centsFor (64, 0, 432.0), 0.0);

    Tuning noSteps; // malformed file: offsets but no steps per octave
    noSteps.numIntervals = 0;
    noSteps.centOffsets = { 10.0, 20.0 };
    EXPECT_EQ (noSteps.centsFor (61, 0, 432.0), 0.0);
    noSteps.rootDependent = false;
    noSteps.numIntervals = -3;
    EXPECT_EQ (noSteps.centsFor (61, 0, 432.0), 0.0);
    // -1 means that there is no degree; check for it before using the result as an index.
    EXPECT_EQ (noSteps.degreeFor (61, 0), -1);

    Tuning short12; // fewer offsets than steps: missing degrees give 0, no shift
    short12.centOffsets = { 5.0 };
    // Key 61 needs degree 1, which is missing, so the result is a plain 0. Key 60 finds its 5
    // cents and does get the reference shift.
    EXPECT_EQ (short12.centsFor (61, 0, 432.0), 0.0);
    EXPECT_NEAR (short12.centsFor (60, 0, 432.0), 5.0 - 31.767, 0.001);

    // Extreme keys and roots still land on a degree.
    const auto major = getBuiltInTunings()[0];
    // The smallest int is 4 modulo 12 and the largest is 7, so the degrees are 4 - 7 = -3, which
    // wraps to 9, and 7 - 4 = 3. Subtracting the raw values would overflow an int.
    EXPECT_EQ (major.degreeFor (std::numeric_limits<int>::min(), std::numeric_limits<int>::max()), 9);
    EXPECT_EQ (major.degreeFor (std::numeric_limits<int>::max(), std::numeric_limits<int>::min()), 3);
}

TEST (PitchNames, NamesAndCents)
{
    EXPECT_EQ (pitchClassName (0), "C");
    // Any integer folds into one octave: -1 wraps to 11, and 25 leaves 1.
    EXPECT_EQ (pitchClassName (-1), "B");
    EXPECT_EQ (pitchClassName (25), "C#");
    // Key 60 is named C5 here. The second argument is in semitones, so 0.004 is 0.4 cents, which
    // rounds to 0 and drops the suffix.
    EXPECT_EQ (noteNameWithCents (60, 0.004), "C5");
    // The name follows the nearest key: 60 - 0.6 = 59.4 is B4 plus 40 cents, while -0.31 below
    // stays on C5. The suffix has bytes outside ASCII, hence the explicit UTF-8 pointer.
    EXPECT_EQ (noteNameWithCents (60, -0.6), juce::String (juce::CharPointer_UTF8 ("B4 +40\xc2\xa2")));
    EXPECT_EQ (noteNameWithCents (69, 0.14), juce::String (juce::CharPointer_UTF8 ("A5 +14\xc2\xa2")));
    EXPECT_EQ (noteNameWithCents (60, -0.31), juce::String (juce::CharPointer_UTF8 ("C5 -31\xc2\xa2")));
}
