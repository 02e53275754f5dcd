// A staccato note whose release hangs on faintly at its key until the next key comes in ends
// there: its faint last moment is no note of its own.
#include "ConvertedSamples.h"
#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNoteStubs.h"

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

constexpr double stubFrameSeconds = 0.005;

/** A note at `key` tracked every 5 ms from `start` to `end`. */
vt::audionotes::FoundNote stubTrackedNote (double start, double end, double key)
{
    vt::audionotes::FoundNote n;
    n.start = start;
    n.end = end;
    for (double t = start; t < end - 1e-9; t += stubFrameSeconds)
    {
        n.times.push_back (t);
        n.pitches.push_back (key);
    }
    n.level = 0.5f;
    n.voicing = 0.9f;
    return n;
}

/** Each note as "key start-end" in milliseconds. */
std::string describeStubNotes (const std::vector<vt::audionotes::FoundNote>& notes)
{
    std::string text;
    for (const auto& n : notes)
        text += std::to_string (std::lround (vt::audionotes::keyOf (n))) + " " + std::to_string (std::lround (n.start * 1000.0)) + "-"
                + std::to_string (std::lround (n.end * 1000.0)) + "; ";
    return text;
}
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

// A note at 70 from 0.3 s to 0.5 s, a piece at 70 from 0.5 s lasting `stub`, then a note at 68
// up to 0.9 s; each is struck where it starts as hard as its row says.
TEST (ConvertStubs, APieceAtTheKeyBeforeJoinsTheNoteAfterOnlyWhenStruckHarderThanBoth)
{
    struct Case
    {
        const char* name;
        double stub;
        float before, piece, after;
        const char* expected;
    };
    const Case cases[] {
        { "140 ms, struck softer than both", 0.14, 3.0f, 1.0f, 2.0f, "70 300-640; 68 640-900; " },
        { "60 ms, struck harder than the note after only", 0.06, 3.0f, 2.0f, 1.0f, "70 300-560; 68 560-900; " },
        { "150 ms, struck harder than both", 0.15, 1.0f, 3.0f, 2.0f, "70 300-500; 68 500-900; " },
        { "170 ms, struck softer than both", 0.17, 3.0f, 1.0f, 2.0f, "70 300-500; 70 500-670; 68 670-900; " },
        { "170 ms, struck harder than both", 0.17, 1.0f, 3.0f, 2.0f, "70 300-500; 70 500-670; 68 670-900; " },
    };
    for (const auto& c : cases)
    {
        const double pieceEnd = 0.5 + c.stub;
        std::vector<vt::audionotes::FoundNote> notes { stubTrackedNote (0.3, 0.5, 70.0), stubTrackedNote (0.5, pieceEnd, 70.0),
                                                       stubTrackedNote (pieceEnd, 0.9, 68.0) };
        vt::audionotes::PitchFrames frames;
        frames.secondsPerFrame = stubFrameSeconds;
        const auto frameAt = [] (double seconds) { return static_cast<int> (std::lround (seconds / stubFrameSeconds)); };
        const std::vector<vt::audionotes::Onset> onsets { { frameAt (0.3), c.before, 4.0f }, { frameAt (0.5), c.piece, 4.0f }, { frameAt (pieceEnd), c.after, 4.0f } };
        vt::audionotes::joinStubs (notes, frames, onsets);
        EXPECT_EQ (describeStubNotes (notes), c.expected) << c.name;
    }
}
