#include "generators/BuiltInTunings.h"

#include <cmath>
#include <utility>

namespace
{
Tuning makeTable (const char* name, const char* category, bool rootDependent, std::vector<double> offsets)
{
    Tuning t;
    t.name = name;
    t.category = category;
    t.rootDependent = rootDependent;
    t.numIntervals = static_cast<int> (offsets.size());
    t.centOffsets = std::move (offsets);
    t.builtIn = true;
    return t;
}

double ratioCents (double num, double den)
{
    return 1200.0 * std::log2 (num / den);
}
} // namespace

Tuning makeEdoTuning (int n)
{
    Tuning t;
    t.name = juce::String (n) + "-EDO";
    t.category = "EDO";
    t.rootDependent = false;
    t.numIntervals = n;
    t.builtIn = true;
    for (int i = 0; i < n; ++i)
    {
        const double a = (1200.0 / n) * i;
        t.centOffsets.push_back (a - 100.0 * vt::nearestInt (a / 100.0));
    }
    return t;
}

std::vector<Tuning> getBuiltInTunings()
{
    std::vector<Tuning> list;
    list.reserve (23);

    // Just intonation tables, one decimal, each degree the cents of its ratio
    // against the 12-tone key (1/1 16/15 9/8 6/5 5/4 4/3 45/32 3/2 8/5 5/3 9/5 15/8
    // for the 5-limit scales; the higher limits replace single degrees with
    // 7/5 and 7/4, 11/8, and 13/8).
    list.push_back (makeTable ("5-Limit Major", "Just Intonation", true,
                               { 0, 11.7, 3.9, 15.6, -13.7, -2.0, -9.8, 2.0, 13.7, -15.6, 17.6, -11.7 }));
    list.push_back (makeTable ("5-Limit Minor", "Just Intonation", true,
                               { 0, 11.7, 3.9, 15.6, -13.7, -2.0, -9.8, 2.0, 13.7, -15.6, 17.6, -11.7 }));
    list.push_back (makeTable ("7-Limit", "Just Intonation", true,
                               { 0, 11.7, 3.9, 15.6, -13.7, -2.0, -17.5, 2.0, 13.7, -15.6, -31.2, -11.7 }));
    list.push_back (makeTable ("11-Limit", "Just Intonation", true,
                               { 0, 11.7, 3.9, 15.6, -13.7, -2.0, -48.7, 2.0, 13.7, -15.6, -31.2, -11.7 }));
    list.push_back (makeTable ("13-Limit", "Just Intonation", true,
                               { 0, 11.7, 3.9, 15.6, -13.7, -2.0, -48.7, 2.0, 40.5, -15.6, -31.2, -11.7 }));

    for (const int n : { 12, 17, 19, 22, 24, 31, 53 })
        list.push_back (makeEdoTuning (n));

    // Pythagorean: a chain of pure fifths from Db to F# (256/243 ... 243/128).
    list.push_back (makeTable ("Pythagorean", "Historical", true,
                               { 0, -9.8, 3.9, -5.9, 7.8, -2.0, 11.7, 2.0, -7.8, 5.9, -3.9, 9.8 }));
    // Quarter-comma meantone: fifths of 696.578 cents, a chain from Gb to B.
    list.push_back (makeTable ("Meantone (1/4 comma)", "Historical", true,
                               { 0, 17.1, -6.8, 10.3, -13.7, 3.4, 20.5, -3.4, 13.7, -10.3, 6.8, -17.1 }));
    // Werckmeister III: C-G-D-A and B-F# narrowed by a quarter Pythagorean comma, the rest pure.
    list.push_back (makeTable ("Werckmeister III", "Historical", true,
                               { 0, -9.8, -7.8, -5.9, -9.8, -2.0, -11.7, -3.9, -7.8, -11.7, -3.9, -7.8 }));
    // Kirnberger III: C-G-D-A-E narrowed by a quarter syntonic comma (pure 5/4 third),
    // F#-C# by a schisma, the rest pure.
    list.push_back (makeTable ("Kirnberger III", "Historical", true,
                               { 0, -9.8, -6.8, -5.9, -13.7, -2.0, -9.8, -3.4, -7.8, -10.3, -3.9, -11.7 }));

    list.push_back (makeTable ("Slendro (Gamelan)", "World", false, { 0, 40, -20, 20, -40 }));
    list.push_back (makeTable ("Pelog (Gamelan)", "World", false, { 0, -30, 14.3, -14.3, 42.9, -42.9, 28.6 }));
    // Rast: the neutral third and seventh sit on the E and B keys, about
    // a quarter tone below them (351 and 1050 cents).
    list.push_back (makeTable ("Maqam Rast", "World", true, { 0, 0, 4, 0, -49, -2, 0, 2, 0, 6, 0, -50 }));

    list.push_back (makeEdoTuning (7));

    {
        // Key root + i sounds harmonic i + 1 of the root.
        std::vector<double> offsets;
        for (int i = 0; i < 12; ++i)
            offsets.push_back (ratioCents (i + 1, 1) - 100.0 * i);
        list.push_back (makeTable ("Harmonic Series", "Special", true, std::move (offsets)));
    }
    {
        static constexpr double ratios[12][2] = { { 1, 1 },   { 17, 16 }, { 9, 8 },   { 19, 16 },
                                                   { 5, 4 },   { 21, 16 }, { 11, 8 },  { 3, 2 },
                                                   { 13, 8 },  { 27, 16 }, { 7, 4 },   { 15, 8 } };
        std::vector<double> offsets;
        for (int i = 0; i < 12; ++i)
            offsets.push_back (ratioCents (ratios[i][0], ratios[i][1]) - 100.0 * i);
        list.push_back (makeTable ("Carlos Harmonic", "Special", true, std::move (offsets)));
    }
    {
        static constexpr double ratios[22][2] = {
            { 1, 1 },     { 256, 243 }, { 16, 15 },  { 10, 9 },   { 9, 8 },    { 32, 27 },
            { 6, 5 },     { 5, 4 },     { 81, 64 },  { 4, 3 },    { 27, 20 },  { 45, 32 },
            { 729, 512 }, { 3, 2 },     { 128, 81 }, { 8, 5 },    { 5, 3 },    { 27, 16 },
            { 16, 9 },    { 9, 5 },     { 15, 8 },   { 243, 128 }
        };
        std::vector<double> offsets;
        for (const auto& r : ratios)
        {
            const double x = ratioCents (r[0], r[1]);
            offsets.push_back (x - 100.0 * vt::nearestInt (x / 100.0));
        }
        list.push_back (makeTable ("22 Shruti (Indian)", "World", false, std::move (offsets)));
    }

    return list;
}
