#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNoteOctaveTwins.h"
#include "analysis/AudioNotePartials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace octave_twins_test
{
using vt::audionotes::FoundNote;

constexpr double rate = 16000.0;
constexpr int hop = 80;
constexpr double noteSeconds = 0.25, firstStart = 0.1;

struct Partial
{
    double multiple, amplitude;
};

/** A sample whose second harmonic outweighs its fundamental 15 dB, with faint upper partials. */
const std::vector<Partial> hollowSample { { 1, 0.17 }, { 2, 1.0 }, { 3, 0.11 }, { 4, 0.08 } };
/** The same sample's upper partials over a fundamental nearly as loud as its octave. */
const std::vector<Partial> fullSample { { 1, 0.95 }, { 2, 1.0 }, { 3, 0.5 }, { 4, 0.45 } };

/** Notes one after another, each sounding `partials` over the key it is played at, while the
    frames track the key it was read at. */
struct Played
{
    double key, read;
};

struct Take
{
    vt::audionotes::AnalysisSignal signal;
    vt::audionotes::PitchFrames frames;
    std::vector<FoundNote> notes;

    Take (const std::vector<Played>& played, const std::vector<Partial>& partials)
    {
        const double end = firstStart + noteSeconds * static_cast<double> (played.size()) + 0.1;
        signal.sampleRate = rate;
        signal.samples.resize (static_cast<size_t> (end * rate));
        for (size_t i = 0; i < signal.samples.size(); ++i)
        {
            const double t = static_cast<double> (i) / rate;
            const auto index = static_cast<long> (std::floor ((t - firstStart) / noteSeconds));
            if (index < 0 || index >= static_cast<long> (played.size()))
                continue;
            const double hz = vt::audionotes::hzOfKey (played[static_cast<size_t> (index)].key);
            double v = 0.0;
            for (const auto& p : partials)
                v += 0.3 * p.amplitude * std::sin (2.0 * std::numbers::pi * p.multiple * hz * t);
            signal.samples[i] = static_cast<float> (v);
        }
        frames.hop = hop;
        frames.secondsPerFrame = hop / rate;
        const auto count = static_cast<int> (signal.samples.size()) / hop;
        for (int f = 0; f < count; ++f)
        {
            const double t = f * frames.secondsPerFrame;
            const auto index = static_cast<long> (std::floor ((t - firstStart) / noteSeconds));
            const bool sounding = index >= 0 && index < static_cast<long> (played.size());
            frames.pitch.push_back (sounding ? static_cast<float> (played[static_cast<size_t> (index)].read) : 0.0f);
            frames.voicing.push_back (sounding ? 1.0f : 0.0f);
            frames.level.push_back (sounding ? 0.3f : 0.0f);
            frames.loudness.push_back (sounding ? 0.3f : 0.0f);
        }
        for (size_t k = 0; k < played.size(); ++k)
        {
            FoundNote n;
            n.start = firstStart + noteSeconds * static_cast<double> (k);
            n.end = n.start + noteSeconds;
            for (double t = n.start; t < n.end; t += frames.secondsPerFrame)
            {
                n.times.push_back (t);
                n.pitches.push_back (played[k].read);
            }
            notes.push_back (n);
        }
    }
};
} // namespace octave_twins_test

// A stroke read at the octave over the same sample beside it is heard at that note's key; a
// real leap an octave up, or a sample whose fundamental sounds, keeps the key it was read at.
TEST (AudioNoteOctaveTwins, AStrokeReadAtItsSamplesOctaveComesDown)
{
    using namespace octave_twins_test;
    struct Case
    {
        const char* name;
        std::vector<Played> played;
        const std::vector<Partial>& partials;
        std::vector<int> heard;
    };
    const std::vector<Case> cases {
        { "a stroke read at its octave between two read at the key", { { 77, 77 }, { 77, 89 }, { 77, 77 } }, hollowSample, { 77, 77, 77 } },
        { "three strokes read at their octave before one read at the key", { { 77, 89 }, { 77, 89 }, { 77, 89 }, { 77, 77 } }, hollowSample, { 77, 77, 77, 77 } },
        { "a leap an octave up and back", { { 77, 77 }, { 89, 89 }, { 77, 77 } }, hollowSample, { 77, 89, 77 } },
        { "a fundamental as loud as its octave", { { 77, 77 }, { 77, 89 }, { 77, 77 } }, fullSample, { 77, 89, 77 } },
        { "a stroke read at its fifth over the octave", { { 65, 65 }, { 65, 84 }, { 65, 65 } }, hollowSample, { 65, 84, 65 } },
    };
    for (const auto& c : cases)
    {
        Take take (c.played, c.partials);
        vt::audionotes::lowerOctaveTwins (take.notes, take.frames, take.signal);
        std::string heard;
        for (const auto& n : take.notes)
            heard += std::to_string (std::lround (vt::audionotes::keyOf (n))) + " ";
        std::string wanted;
        for (const int k : c.heard)
            wanted += std::to_string (k) + " ";
        EXPECT_EQ (heard, wanted) << c.name;
    }
}
