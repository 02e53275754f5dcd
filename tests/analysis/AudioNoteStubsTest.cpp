// A staccato note whose release hangs on faintly at its key until the next key comes in ends
// there: its faint last moment is no note of its own.
#include "ConvertedSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace rec = vt::test::recordings;
using vt::test::analysis::convertSamples;
using vt::test::analysis::describeStarts;
} // namespace

// Staccato notes a step or a leap apart, 0.2 s from stroke to stroke: each sounds for `held`
// seconds, then hangs on at `hang` of its level until the next stroke.
TEST (ConvertStubs, AReleaseHangingOnUntilTheNextKeyIsNoNote)
{
    const std::vector<int> keys { 70, 68, 70, 73, 72, 68 };
    constexpr double first = 0.3, stride = 0.2;
    struct Case
    {
        const char* name;
        rec::Wave wave;
        double held, hang;
    };
    const Case cases[] {
        { "saw held 70 ms, hanging on 20 dB down", rec::Wave::saw, 0.07, 0.1 },
        { "square held 90 ms, hanging on 16 dB down", rec::Wave::square, 0.09, 0.16 },
        { "voice held 70 ms, hanging on 20 dB down", rec::Wave::voice, 0.07, 0.1 },
    };
    const double seconds = first + stride * static_cast<double> (keys.size()) + 0.3;
    const auto strokeAt = [&] (double t) { return std::clamp (static_cast<int> (std::floor ((t - first) / stride)), 0, static_cast<int> (keys.size()) - 1); };
    for (const auto& c : cases)
    {
        const auto samples = rec::lead (
            c.wave, seconds, [&] (double t) { return static_cast<double> (keys[static_cast<size_t> (strokeAt (t))]); },
            [&] (double t) {
                const double since = t - first - stride * strokeAt (t);
                if (t < first || since > stride)
                    return 0.0;
                return since < c.held ? 1.0 : c.hang;
            });
        const auto notes = convertSamples (samples);
        EXPECT_EQ (notes.size(), keys.size()) << c.name << ": " << describeStarts (notes);
        for (size_t i = 0; i < keys.size(); ++i)
        {
            const double at = first + stride * static_cast<double> (i);
            EXPECT_EQ (std::count_if (notes.begin(), notes.end(), [&] (const NoteData& n) { return n.nn == keys[i] && std::abs (n.start / 2.0 - at) <= 0.03; }), 1)
                << c.name << ": " << keys[i] << " at " << at << " s: " << describeStarts (notes);
        }
    }
}
