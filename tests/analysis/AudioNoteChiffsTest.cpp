// A flute's key blown again after a gap the tracker bridges: each breath starts with a chiff
// that overblows for a moment off the key, and is a note of its own.
#include "StageTakes.h"
#include "analysis/AudioNoteChiffs.h"
#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioNoteWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace blown_test
{
constexpr double rate = 44100.0;

struct Breath
{
    double start, length;
};

/** A breathy tone (its second and third harmonics faint) blown at `key` for each breath: it
    climbs in 15 ms, dies away 40 dB a second as it is held and 200 dB a second once let go,
    so the gap before the next breath keeps the release sounding well under the level. Each
    breath opens with a chiff: the first `chiffSeconds` sound about `chiff` semitones off the
    key, unsteadily, gliding back onto it over 40 ms. */
std::vector<float> blown (double key, const std::vector<Breath>& breaths, double chiff, double chiffSeconds = 0.035)
{
    const double end = breaths.back().start + breaths.back().length + 0.5;
    std::vector<float> v (static_cast<size_t> (end * rate));
    double phase = 0.0;
    for (size_t i = 0; i < v.size(); ++i)
    {
        const double t = static_cast<double> (i) / rate;
        double gain = 0.0, pitch = key;
        for (const auto& b : breaths)
        {
            if (t < b.start)
                continue;
            const double in = t - b.start;
            const double held = std::min (in, b.length);
            double g = std::min (1.0, in / 0.04) * std::pow (10.0, -70.0 * held / 20.0);
            if (in > b.length)
                g *= std::pow (10.0, -100.0 * (in - b.length) / 20.0);
            if (g > gain)
            {
                gain = g;
                const double overblown = std::clamp ((chiffSeconds + 0.04 - in) / 0.04, 0.0, 1.0);
                pitch = key + overblown * (chiff + 0.3 * std::sin (2.0 * M_PI * 35.0 * in));
            }
        }
        phase += 2.0 * M_PI * 440.0 * std::pow (2.0, (pitch - 69.0) / 12.0) / rate;
        v[i] = static_cast<float> (0.4 * gain * (std::sin (phase) + 0.2 * std::sin (2.0 * phase) + 0.08 * std::sin (3.0 * phase)));
    }
    return v;
}

std::vector<ScannedNoteEvent> convert (const std::vector<float>& samples)
{
    ScanAudio audio;
    auto* copy = new float[samples.size()];
    std::copy (samples.begin(), samples.end(), copy);
    audio.samples = std::shared_ptr<const float> (copy, std::default_delete<const float[]>());
    audio.count = static_cast<std::int64_t> (samples.size());
    audio.sampleRate = rate;
    audio.beatsPerSecond = 1.0;
    auto events = vt::audionotes::convertAudioToNoteEvents (audio, NoteScanSettings {}, {});
    std::sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.startBeat < b.startBeat; });
    return events;
}

std::string describe (const std::vector<ScannedNoteEvent>& events)
{
    std::string s;
    for (const auto& e : events)
        s += std::to_string (e.noteNumber) + " at " + std::to_string (e.startBeat).substr (0, 5) + " for " + std::to_string (e.lengthBeats).substr (0, 5) + "; ";
    return s;
}
} // namespace blown_test

using namespace blown_test;

// Breaths of 250 ms after gaps of 50 to 120 ms that the release fills, each opening with a
// chiff 2 to 3 semitones under the key, high and lower: each breath is one note at the key,
// starting on its chiff.
TEST (AudioNoteChiffs, EachBreathBlownAgainAtItsKeyIsANoteOfItsOwn)
{
    struct Case
    {
        double key, chiff;
        std::vector<double> gaps;
    };
    const Case cases[] {
        { 87.0, -2.0, { 0.05, 0.07, 0.12 } },
        { 74.0, -2.0, { 0.05, 0.08, 0.1 } },
    };
    for (const auto& c : cases)
    {
        std::vector<Breath> breaths { { 0.3, 0.25 } };
        for (const double gap : c.gaps)
            breaths.push_back ({ breaths.back().start + breaths.back().length + gap, 0.25 });
        const auto events = convert (blown (c.key, breaths, c.chiff));
        const auto name = "key " + std::to_string (static_cast<int> (c.key)) + ": " + describe (events);
        EXPECT_EQ (events.size(), breaths.size()) << name;
        if (events.size() != breaths.size())
            continue;
        for (size_t i = 0; i < breaths.size(); ++i)
        {
            EXPECT_EQ (events[i].noteNumber, static_cast<int> (c.key)) << name;
            EXPECT_NEAR (events[i].startBeat, breaths[i].start, 0.05) << name;
        }
    }
}

// The stage on its own: a gap 16 dB deep climbed out of at once, its pitch overblown 2.5
// semitones for 40 ms before it settles back on the key, is a breath blown again; a shallower
// dip, a pitch that swings less far, or one that settles on another key, is not.
TEST (AudioNoteChiffs, AChiffOutOfADeepGapCutsAndAWaverOrAShallowDipDoesNot)
{
    using namespace vt::test::stages;
    struct Case
    {
        const char* name;
        double gapDecibels, chiff, settles;
        size_t cuts;
    };
    const std::vector<Case> cases {
        { "a chiff 2.5 up out of a 16 dB gap", 16, 2.5, 74, 1 },
        { "a chiff 2 down out of a 16 dB gap", 16, -2, 74, 1 },
        // Never: a dip under 12 dB, a waver under 1.5 semitones, a pitch settling elsewhere.
        { "a chiff out of an 8 dB dip", 8, 2.5, 74, 0 },
        { "a waver of a semitone out of a 16 dB gap", 16, 1, 74, 0 },
        { "settling a tone up after the gap", 16, 2.5, 76, 0 },
    };
    const vt::audionotes::NoteWindows w (stageFrameSeconds);
    for (const auto& c : cases)
    {
        // Held at D5 from 0.1 s, the gap's bottom at 0.6 s, over by 0.62 s.
        const double gain = std::pow (10.0, -c.gapDecibels / 20.0);
        const auto frames = trackedFrames (
            1.2, [&] (double t) { return t < 0.1 || t >= 1.1 ? 0.0 : t < 0.6 ? 74.0 : t < 0.64 ? 74.0 + c.chiff : c.settles; },
            [&] (double t) { return t < 0.1 || t >= 1.1 ? 0.0 : 0.3 * (std::abs (t - 0.6) < 0.02 ? gain : 1.0); });
        const std::vector<double> p (frames.pitch.begin(), frames.pitch.end());
        const auto cuts = vt::audionotes::chiffRestrokes (frames, p, static_cast<int> (std::lround (0.1 / stageFrameSeconds)),
                                                          static_cast<int> (std::lround (1.1 / stageFrameSeconds)), w);
        ASSERT_EQ (cuts.size(), c.cuts) << c.name;
        for (const int cut : cuts)
            EXPECT_NEAR (cut * stageFrameSeconds, 0.6, 0.03) << c.name;
    }
}
