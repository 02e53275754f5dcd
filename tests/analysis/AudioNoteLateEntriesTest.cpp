// A key that swells in legato under the note before, which rings on, starts where it entered,
// not where the tracker followed it.
#include "analysis/AudioNoteLateEntries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
using vt::audionotes::FoundNote;

constexpr double lateEntryRate = 11025.0;

double lateEntryHz (double key) { return 440.0 * std::pow (2.0, (key - 69.0) / 12.0); }

/** Six harmonics falling 1/h at `key`, scaled by `level`, added into `out` at `i`. */
void addLateEntryTone (std::vector<float>& out, size_t i, double key, double level)
{
    const double t = static_cast<double> (i) / lateEntryRate;
    for (int h = 1; h <= 6; ++h)
        out[i] += static_cast<float> (level / h * std::sin (2.0 * std::numbers::pi * h * lateEntryHz (key) * t));
}

FoundNote lateEntryHeldNote (double start, double end, double key)
{
    FoundNote n;
    n.start = start;
    n.end = end;
    for (double t = start; t < end; t += 0.0058)
    {
        n.times.push_back (t);
        n.pitches.push_back (key);
    }
    return n;
}

/** A note at key 68 held from 0.2 s, and key 65 entering under it at `entry`: from 30 dB down it
    climbs `climbDbPerSecond` to full level (0: at full level at once). The tracker hears the
    change `heardAfter` the entry, where the note before starts to fade; where `struck`, a sharp
    onset lies there too. */
struct LateEntry
{
    const char* name;
    double climbDbPerSecond, heardAfter;
    bool struck = false;
};

/** The frames' spacing the onsets are placed by (s). */
constexpr double lateEntryFrame = 0.0058;
} // namespace

// The change moves back to where the new key entered, though the tracker heard it while its
// partials were still climbing; an abrupt entry heard on time stays where it is, and so does a
// change struck where the tracker heard it.
TEST (ConvertLateEntries, ASwellHeardMidClimbStartsWhereItEntered)
{
    const LateEntry cases[] {
        { "a swell climbing 100 dB/s heard 95 ms in", 100.0, 0.095 },
        { "a swell climbing 120 dB/s heard 95 ms in", 120.0, 0.095 },
        { "an abrupt entry heard 10 ms in", 0.0, 0.01 },
        { "a climb 95 ms before a stroke where the tracker heard the change", 100.0, 0.095, true },
    };
    const double entry = 0.6, oldKey = 68.0, newKey = 65.0;
    for (const auto& c : cases)
    {
        const double change = entry + c.heardAfter;
        vt::audionotes::AnalysisSignal signal;
        signal.sampleRate = lateEntryRate;
        signal.samples.assign (static_cast<size_t> (1.6 * lateEntryRate), 0.0f);
        for (size_t i = 0; i < signal.samples.size(); ++i)
        {
            const double t = static_cast<double> (i) / lateEntryRate;
            if (t >= 0.2)
                addLateEntryTone (signal.samples, i, oldKey, 0.4 * (t < change ? 1.0 : std::exp (-(t - change) / 0.15)));
            if (t >= entry)
                addLateEntryTone (signal.samples, i, newKey, c.climbDbPerSecond > 0.0 ? 0.4 * std::min (1.0, std::pow (10.0, (-30.0 + c.climbDbPerSecond * (t - entry)) / 20.0)) : 0.4);
        }
        std::vector<FoundNote> notes { lateEntryHeldNote (0.2, change, oldKey), lateEntryHeldNote (change, 1.5, newKey) };
        std::vector<vt::audionotes::Onset> onsets;
        if (c.struck)
            onsets.push_back ({ static_cast<int> (std::lround (change / lateEntryFrame)), 1.0f, 5.0f });
        vt::audionotes::drawBackLateEntries (notes, signal, onsets, lateEntryFrame);
        ASSERT_EQ (notes.size(), 2u) << c.name;
        const double heardAt = c.struck ? change : entry;
        EXPECT_NEAR (notes[1].start, heardAt, 0.05) << c.name;
        EXPECT_GE (notes[1].start, heardAt - 0.02) << c.name;
        EXPECT_DOUBLE_EQ (notes[0].end, notes[1].start) << c.name;
        EXPECT_FALSE (notes[1].times.empty() || notes[1].times.front() < notes[1].start - 0.006) << c.name;
    }
}
