#include "analysis/AudioNoteRestarts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using vt::audionotes::PitchFrames;

constexpr double frameSeconds = 0.0058;
/** The frame at the bottom of the dip every case puts in the middle of its held note. */
constexpr int dipFrame = 120;

/** A second and a half held at a pitch `pitchAt` (frame) gives, at a level of 1 times
    `levelAt` (frame). */
PitchFrames heldFrames (const std::function<double (int)>& pitchAt, const std::function<double (int)>& levelAt)
{
    PitchFrames f;
    f.secondsPerFrame = frameSeconds;
    for (int t = 0; t < 260; ++t)
    {
        f.pitch.push_back (static_cast<float> (pitchAt (t)));
        f.voicing.push_back (1.0f);
        f.level.push_back (static_cast<float> (levelAt (t)));
        f.loudness.push_back (f.level.back());
    }
    return f;
}

/** The level sinking `decibels` into a dip at dipFrame over `fall` frames and climbing out over
    `rise`. */
std::function<double (int)> levelDip (double decibels, int fall, int rise)
{
    return [=] (int t) {
        const double depth = t <= dipFrame ? std::max (0.0, 1.0 - static_cast<double> (dipFrame - t) / fall) : std::max (0.0, 1.0 - static_cast<double> (t - dipFrame) / rise);
        return std::pow (10.0, -decibels * depth / 20.0);
    };
}

/** A pitch of 60 that, after the dip, starts `lift` above and settles by `settle` of it within
    40 frames. */
std::function<double (int)> restarting (double lift, double settle)
{
    return [=] (int t) {
        if (t <= dipFrame)
            return 60.0;
        return 60.0 + lift * (1.0 - settle * std::min (1.0, (t - dipFrame) / 40.0));
    };
}
} // namespace

// A voice singing its key again dips and starts its pitch over a little sharp, settling; a
// held note's beat, a bend, a vibrato's swing, a brief notch, a burst read an octave up or a
// release that fades away does not start a note.
TEST (AudioNoteRestarts, ASyllableStartsItsPitchOverOutOfADip)
{
    struct Case
    {
        std::string what;
        std::function<double (int)> pitch, level;
        std::vector<std::pair<int, bool>> cuts;
        bool restarts;
    };
    const auto vibratoThenRestart = [] (int t) { return t <= dipFrame ? 60.0 + 0.3 * std::sin (2.0 * M_PI * 6.0 * t * frameSeconds) : restarting (0.3, 0.8) (t); };
    const auto burstThenKey = [] (int t) { return t <= dipFrame ? 72.0 : t <= dipFrame + 20 ? 72.35 : 60.2; };
    const auto fading = [] (int t) { return t <= dipFrame ? levelDip (16.0, 15, 10) (t) : std::min (0.5, levelDip (16.0, 15, 10) (t)); };
    const auto notch = [] (int t) { return t == dipFrame || t == dipFrame + 1 ? 0.25 : 1.0; };
    const Case cases[] {
        { "a syllable sung again out of an 8 dB dip", restarting (0.35, 0.8), levelDip (8.0, 15, 10), {}, true },
        { "the same at a lift of 32 cents", restarting (0.32, 0.8), levelDip (8.0, 15, 10), {}, true },
        { "a beat: the pitch stays where it was", restarting (0.0, 0.0), levelDip (8.0, 15, 10), {}, false },
        { "a bend up out of the dip that stays up", restarting (0.35, 0.0), levelDip (8.0, 15, 10), {}, false },
        { "a swing that settles only a little", restarting (0.35, 0.3), levelDip (8.0, 15, 10), {}, false },
        { "a lift of most of a semitone: another key", restarting (0.8, 0.8), levelDip (8.0, 15, 10), {}, false },
        { "a vibrato before the dip", vibratoThenRestart, levelDip (8.0, 15, 10), {}, false },
        { "a burst read an octave up that settles at the key", burstThenKey, levelDip (8.0, 15, 10), {}, false },
        { "a release fading under the next entry", restarting (0.35, 0.8), fading, {}, false },
        { "a dip of 3 dB", restarting (0.35, 0.8), levelDip (3.0, 15, 10), {}, false },
        { "a notch two frames wide", restarting (0.35, 0.8), notch, {}, false },
        { "a stroke cut there already", restarting (0.35, 0.8), levelDip (8.0, 15, 10), { { dipFrame + 4, true } }, false },
    };
    for (const auto& c : cases)
    {
        const auto frames = heldFrames (c.pitch, c.level);
        const std::vector<double> p (frames.pitch.begin(), frames.pitch.end());
        const auto found = vt::audionotes::restartedPitches (frames, p, 0, frames.size(), c.cuts);
        if (c.restarts)
        {
            ASSERT_EQ (found.size(), 1u) << c.what;
            EXPECT_NEAR (found[0], dipFrame, 2) << c.what;
        }
        else
            EXPECT_TRUE (found.empty()) << c.what << ": " << (found.empty() ? 0 : found[0]);
    }
}
