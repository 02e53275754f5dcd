// A quick move from one held pitch to another cuts the run; a glide bends one note, and a
// vibrato or a move under 0.7 semitones changes nothing.
#include "StageTakes.h"
#include "analysis/AudioNoteCuts.h"
#include "analysis/AudioNoteWindows.h"

#include <gtest/gtest.h>

#include <vector>

namespace cuts_test
{
using namespace vt::test::stages;

TEST (AudioNoteCuts, AQuickMoveCutsAndAGlideOrAVibratoDoesNot)
{
    struct Case
    {
        const char* name;
        std::function<double (double)> pitchAt; ///< over the seconds of a 0.8 s run
        int changes, cuts;
    };
    const auto step = [] (double to, double moveSeconds) {
        return [to, moveSeconds] (double t) { return t < 0.4 ? 60.0 : t < 0.4 + moveSeconds ? 60.0 + (to - 60.0) * (t - 0.4) / moveSeconds : to; };
    };
    const std::vector<Case> cases {
        { "a step of a tone in 10 ms", step (62, 0.01), 1, 1 },
        { "a glide of a tone over 300 ms", step (62, 0.3), 1, 0 },
        // Never: a vibrato of a semitone's swing, a move of half a semitone.
        { "a vibrato", [] (double t) { return 60.0 + 0.5 * std::sin (2.0 * std::numbers::pi * 5.5 * t); }, 0, 0 },
        { "a move of half a semitone in 10 ms", step (60.5, 0.01), 0, 0 },
    };
    const vt::audionotes::NoteWindows w (stageFrameSeconds);
    for (const auto& c : cases)
    {
        std::vector<double> p;
        for (int f = 0; f * stageFrameSeconds < 0.8; ++f)
            p.push_back (c.pitchAt (f * stageFrameSeconds));
        std::vector<double> mean (p.size());
        const auto changes = vt::audionotes::pitchChanges (p, mean, 0, static_cast<int> (p.size()), w, stageFrameSeconds, {});
        EXPECT_EQ (static_cast<int> (changes.size()), c.changes) << c.name;
        EXPECT_EQ (std::count_if (changes.begin(), changes.end(), [] (const auto& change) { return change.cut; }), c.cuts) << c.name;
        // Where the pitch leaves the note, or where a glide reaches the pitch it holds.
        for (const auto& change : changes)
        {
            EXPECT_GE (change.frame * stageFrameSeconds, 0.35) << c.name;
            EXPECT_LE (change.frame * stageFrameSeconds, 0.75) << c.name;
            EXPECT_NEAR (change.from, 60.0, 0.1) << c.name;
        }
    }
}

/** Four partials of a pitch gliding along `keyAt` (seconds to MIDI), each scaled by `gain`. */
void addGlidingTone (std::vector<float>& into, const std::function<double (double)>& keyAt, const std::function<double (double)>& gain)
{
    double phase = 0.0;
    for (size_t i = 0; i < into.size(); ++i)
    {
        const double t = static_cast<double> (i) / stageRate;
        phase += 2.0 * std::numbers::pi * vt::audionotes::hzOfKey (keyAt (t)) / stageRate;
        double v = 0.0;
        for (int h = 1; h <= 4; ++h)
            v += std::sin (h * phase) / h;
        into[i] += static_cast<float> (0.1 * gain (t) * v);
    }
}

// A glide up a tone or so, the tracker passing through the pitch between: where the pitch
// between sounds fainter than the keys (a key swelling in over 300 ms under the one before), the
// glide is cut; where the harmonics move along with it (a bend), it stays one note bending.
TEST (AudioNoteCuts, AGlideThroughABlendIsCutAndABendIsNot)
{
    const auto sounding = [] (double t) { return t >= 0.1 && t < 1.2 ? 1.0 : 0.0; };
    struct Case
    {
        const char* name;
        double step;
        double fadeSeconds; ///< how long C4 takes to fade under the new key; 0: a bend
        bool cut;
    };
    const std::vector<Case> cases {
        { "D4 swelling in as C4 fades over 100 ms", 2.0, 0.1, true },
        { "D4 swelling in as C4 fades over 600 ms", 2.0, 0.6, true },
        // Never: a bend, whose harmonics move along through the pitch between, nor a glide wider
        // than a minor third.
        { "C4 bent up to D4", 2.0, 0.0, false },
        { "E4 swelling in as C4 fades over 100 ms", 4.0, 0.1, false },
    };
    const vt::audionotes::NoteWindows w (stageFrameSeconds);
    for (const auto& c : cases)
    {
        const auto glide = [&c] (double t) { return t < 0.5 ? 60.0 : t < 0.8 ? 60.0 + c.step * (t - 0.5) / 0.3 : 60.0 + c.step; };
        vt::audionotes::AnalysisSignal signal;
        signal.sampleRate = stageRate;
        signal.samples.assign (static_cast<size_t> (1.3 * stageRate), 0.0f);
        if (c.fadeSeconds > 0.0)
        {
            addGlidingTone (signal.samples, [] (double) { return 60.0; }, [&] (double t) { return sounding (t) * std::clamp ((0.5 + c.fadeSeconds - t) / c.fadeSeconds, 0.0, 1.0); });
            addGlidingTone (signal.samples, [&c] (double) { return 60.0 + c.step; }, [&] (double t) { return sounding (t) * std::clamp ((t - 0.5) / 0.3, 0.0, 1.0); });
        }
        else
            addGlidingTone (signal.samples, glide, sounding);
        const auto frames = trackedFrames (1.3, [&] (double t) { return sounding (t) > 0.0 ? glide (t) : 0.0; }, [] (double) { return 0.1; });
        std::vector<double> p (frames.pitch.begin(), frames.pitch.end());
        std::vector<double> mean (p.size());
        const int first = static_cast<int> (std::lround (0.1 / stageFrameSeconds)), end = static_cast<int> (std::lround (1.2 / stageFrameSeconds));
        auto changes = vt::audionotes::pitchChanges (p, mean, first, end, w, stageFrameSeconds, {});
        ASSERT_EQ (changes.size(), 1u) << c.name;
        ASSERT_FALSE (changes.front().cut) << c.name;
        vt::audionotes::cutBlendedGlides (changes, p, first, end, w, frames, signal);
        EXPECT_EQ (changes.front().cut, c.cut) << c.name;
        if (c.cut)
            EXPECT_NEAR (changes.front().frame * stageFrameSeconds, 0.6, 0.12) << c.name;
    }
}

// An onset inside a held note where the level climbs is the key struck again; an onset over a
// steady sound (a consonant, a beat's flux), or a weak or soft one at one pitch (a lead's own
// swell), strikes nothing.
TEST (AudioNoteCuts, AnOnsetWithTheLevelClimbingIsAStrokeAndOneOverASteadySoundIsNot)
{
    const std::vector<StagePartial> series { { 1, 1.0 }, { 2, 0.6 }, { 3, 0.4 }, { 4, 0.3 } };
    struct Case
    {
        const char* name;
        double climb;  ///< the level's climb at 0.6 s
        float ratio;   ///< the onset's over the flux around it
        size_t cuts;
        double over = 0.0; ///< how long the climb takes (seconds)
    };
    const std::vector<Case> cases {
        { "struck again 6 dB louder", 2.0, 5.0f, 1 },
        // Never: an onset over a steady sound, a weak onset however the level climbs.
        { "an onset over the steady tone", 1.0, 5.0f, 0 },
        { "a weak onset as the level climbs", 2.0, 1.5f, 0 },
        { "a soft onset, under a jump's, as the level climbs at one pitch over 50 ms", 2.0, 2.5f, 0, 0.05 },
    };
    const vt::audionotes::NoteWindows w (stageFrameSeconds);
    const auto frameOf = [] (double seconds) { return static_cast<int> (std::lround (seconds / stageFrameSeconds)); };
    for (const auto& c : cases)
    {
        StageTake take ({ { 0.1, 1.0, 60, 60, series, [&c] (double t) {
                               const double x = c.over > 0.0 ? std::clamp ((t - 0.5) / c.over, 0.0, 1.0) : (t < 0.5 ? 0.0 : 1.0);
                               return 0.5 * (1.0 + (c.climb - 1.0) * x);
                           } } });
        const std::vector<vt::audionotes::Onset> onsets { { frameOf (0.6), 1.0f, c.ratio } };
        const auto cuts = vt::audionotes::restrikes (take.frames, onsets, frameOf (0.1), frameOf (1.1), w, take.signal);
        EXPECT_EQ (cuts.size(), c.cuts) << c.name;
    }
}
} // namespace cuts_test
