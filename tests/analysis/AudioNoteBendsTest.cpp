// A key bent up a tone and held there is one note at the key it was bent from, its curve
// climbing with the bend; the same key stepped up a tone is two notes.
#include "ConvertedSamples.h"
#include "analysis/AudioNoteBends.h"
#include "analysis/AudioNoteCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
namespace rec = vt::test::recordings;
using vt::test::analysis::convertSamples;
using vt::test::analysis::describeStarts;
namespace an = vt::audionotes;

constexpr double bendFrameSeconds = 0.0058;

/** Two seconds of frames: the tracked pitch `pitchAt` (0: unvoiced) and the level `levelAt`
    (seconds). */
an::PitchFrames framesOf (const std::function<double (double)>& pitchAt, const std::function<double (double)>& levelAt)
{
    an::PitchFrames f;
    f.secondsPerFrame = bendFrameSeconds;
    for (int t = 0; t * bendFrameSeconds < 2.0; ++t)
    {
        const double s = t * bendFrameSeconds;
        f.pitch.push_back (static_cast<float> (pitchAt (s)));
        f.voicing.push_back (pitchAt (s) > 0.0 ? 0.9f : 0.1f);
        f.level.push_back (static_cast<float> (levelAt (s)));
        f.loudness.push_back (f.level.back());
    }
    return f;
}

/** A note from `start` to `end` holding the frames' pitch, `octaves` up from it. */
an::FoundNote noteOf (const an::PitchFrames& f, double start, double end, int octaves)
{
    an::FoundNote n;
    n.start = start;
    n.end = end;
    for (int t = 0; t < f.size(); ++t)
        if (f.secondsAt (t) >= start && f.secondsAt (t) < end && f.pitch[static_cast<size_t> (t)] > 0.0f)
        {
            n.times.push_back (f.secondsAt (t));
            n.pitches.push_back (f.pitch[static_cast<size_t> (t)] + 12.0 * octaves);
            n.level = std::max (n.level, f.loudness[static_cast<size_t> (t)]);
        }
    n.voicing = 0.9f;
    return n;
}
} // namespace

// Where Convert cut a held note at 45 in two, the second at another key: joined where the pitch
// glided there with no new attack (heard on its way, or lost by the tracker for a moment while
// the level sagged a little, as a low reed's does as it bends, or followed octaves under the key,
// as a lead sounding fifths is), kept apart where it stepped, where a stroke stands out at the
// joint, where the level fell deep between, or where the glide left its key only at the cut.
TEST (ConvertBends, AGlideCutInTwoIsJoinedAndAStepIsNot)
{
    constexpr double key = 45.0, from = 0.3, to = 1.3, bendFrom = 0.6, bendFor = 0.3;
    struct Case
    {
        const char* name;
        double semitones;   // where the second note holds
        bool stepped;       // the pitch steps there at `cut` instead of gliding from bendFrom
        double cut, resume; // the first note ends, the second starts (the pitch unvoiced between)
        double sagDb;       // the level's sag at the joint
        float onsetRatio;   // an onset at `resume` (0: none)
        int octavesDown;    // the tracker follows the sound this many octaves under its key
        bool joined;
    };
    const Case cases[] {
        { "glide heard on its way, cut halfway", 2.0, false, 0.75, 0.75, 0.0, 0.0f, 0, true },
        { "glide lost by the tracker, the level sagging 4 dB", 2.0, false, 0.645, 0.72, 4.0, 0.0f, 0, true },
        { "glide lost by the tracker, a soft onset at the next key", 2.0, false, 0.645, 0.72, 1.0, 1.5f, 0, true },
        { "glide lost by the tracker, a stroke at the next key", 2.0, false, 0.645, 0.72, 1.0, 3.5f, 0, false },
        { "glide lost by the tracker, the level falling 10 dB between", 2.0, false, 0.645, 0.72, 10.0, 0.0f, 0, false },
        { "glide cut where it left the key", 2.0, false, 0.605, 0.72, 0.0, 0.0f, 0, false },
        { "step up a tone", 2.0, true, 0.75, 0.75, 0.0, 0.0f, 0, false },
        { "step up a tone, the tracker lost between", 2.0, true, 0.7, 0.76, 1.0, 0.0f, 0, false },
        { "glide to a key five up", 5.0, false, 0.75, 0.75, 0.0, 0.0f, 0, false },
        { "glide tracked two octaves down, cut halfway", 2.0, false, 0.75, 0.75, 0.0, 0.0f, 2, true },
        { "step up a tone tracked two octaves down", 2.0, true, 0.75, 0.75, 0.0, 0.0f, 2, false },
    };
    for (const auto& c : cases)
    {
        const auto pitchAt = [&c] (double t) {
            if (t < from || t >= to || (t >= c.cut && t < c.resume))
                return 0.0;
            // Where the tracker lost the glide, it hears the next key first as it holds.
            if (c.stepped || (c.resume > c.cut && t >= c.resume))
                return key + (t >= c.cut ? c.semitones : 0.0);
            return key + c.semitones * std::clamp ((t - bendFrom) / bendFor, 0.0, 1.0);
        };
        const auto levelAt = [&c] (double t) {
            if (t < from || t >= to)
                return 0.001;
            const double sag = std::max (0.0, 1.0 - std::abs (t - 0.5 * (c.cut + c.resume)) / 0.05);
            return 0.3 * std::pow (10.0, -c.sagDb * sag / 20.0);
        };
        const auto frames = framesOf ([&] (double t) { return pitchAt (t) > 0.0 ? pitchAt (t) - 12.0 * c.octavesDown : 0.0; }, levelAt);
        std::vector<an::Onset> onsets { { static_cast<int> (std::lround (from / bendFrameSeconds)), 0.2f, 6.0f } };
        if (c.onsetRatio > 0.0f)
            onsets.push_back ({ static_cast<int> (std::lround (c.resume / bendFrameSeconds)), 0.02f, c.onsetRatio });
        std::vector<an::FoundNote> notes { noteOf (frames, from, c.cut, c.octavesDown), noteOf (frames, c.resume, to, c.octavesDown) };
        an::joinBentNotes (notes, frames, onsets);
        if (! c.joined)
        {
            if (notes.size() != 2u)
            {
                ADD_FAILURE() << c.name << ": " << notes.size() << " notes";
                continue;
            }
            EXPECT_NEAR (an::keyOf (notes[0]), key, 0.2) << c.name;
            EXPECT_NEAR (an::keyOf (notes[1]), key + c.semitones, 0.2) << c.name;
            continue;
        }
        if (notes.size() != 1u || notes[0].pitches.empty())
        {
            ADD_FAILURE() << c.name << ": " << notes.size() << " notes";
            continue;
        }
        EXPECT_NEAR (an::keyOf (notes[0]), key, 0.2) << c.name;
        EXPECT_NEAR (notes[0].end, to, 0.01) << c.name;
        // The curve goes on through the second note's pitch.
        EXPECT_NEAR (notes[0].pitches.back(), key + c.semitones, 0.01) << c.name;
        EXPECT_NEAR (notes[0].times.back(), to, 0.01) << c.name;
    }
}

// Held from 0.3 s to 1.3 s, bent a tone up over 0.3 s from 0.6 s (or stepped a tone up at
// 0.75 s): a voice with vibrato, and a square and a voice sounded by two voices a few cents
// apart, whose beating blurs the tracker's view of the glide.
TEST (ConvertBends, ANoteBentUpAToneIsOneNoteAndAStepIsTwo)
{
    struct Case
    {
        const char* name;
        rec::Wave wave;
        double key;
        bool vibrato, twoVoices, bent;
    };
    const Case cases[] {
        { "voice with vibrato", rec::Wave::voice, 45.0, true, false, true },    { "square in two voices", rec::Wave::square, 55.0, false, true, true },
        { "voice in two voices", rec::Wave::voice, 62.0, false, true, true },   { "voice with vibrato", rec::Wave::voice, 45.0, true, false, false },
        { "voice in two voices", rec::Wave::voice, 62.0, false, true, false },  { "square", rec::Wave::square, 55.0, false, false, false },
        { "saw with vibrato", rec::Wave::saw, 66.0, true, false, false },
    };
    constexpr double from = 0.3, to = 1.3, bendFrom = 0.6, bendFor = 0.3, stepAt = 0.75;
    for (const auto& c : cases)
        {
            const bool bent = c.bent;
            const auto keyAt = [&] (double detune) {
                return [&c, bent, detune] (double t) {
                    const double vibrato = c.vibrato ? 0.2 * std::sin (2.0 * 3.14159265 * 5.5 * t) : 0.0;
                    const double up = bent ? 2.0 * std::clamp ((t - bendFrom) / bendFor, 0.0, 1.0) : (t >= stepAt ? 2.0 : 0.0);
                    return c.key + detune + vibrato + up;
                };
            };
            const auto gate = [] (double t) { return t >= from && t < to ? 1.0 : 0.0; };
            auto samples = rec::lead (c.wave, 2.0, keyAt (c.twoVoices ? 0.08 : 0.0), gate);
            if (c.twoVoices)
            {
                const auto other = rec::lead (c.wave, 2.0, keyAt (-0.08), gate);
                for (size_t i = 0; i < samples.size(); ++i)
                    samples[i] = 0.5f * (samples[i] + other[i]);
            }
            const auto notes = convertSamples (samples);
            const std::string name = std::string (c.name) + (bent ? " bent" : " stepped") + " from " + std::to_string (static_cast<int> (c.key));
            if (bent)
            {
                if (notes.size() != 1u)
                {
                    ADD_FAILURE() << name << ": " << describeStarts (notes);
                    continue;
                }
                EXPECT_EQ (notes[0].nn, static_cast<int> (c.key)) << name;
                EXPECT_NEAR (notes[0].start / 2.0, from, 0.03) << name;
                EXPECT_GE ((notes[0].start + notes[0].len) / 2.0, to - 0.05) << name;
                // The curve holds the key, then climbs the tone with the bend.
                const auto offsetAt = [&] (double t) { return notes[0].pitchOffsetAtFraction ((t - notes[0].start / 2.0) / (notes[0].len / 2.0)); };
                EXPECT_NEAR (offsetAt (0.5), 0.0, 0.4) << name;
                EXPECT_NEAR (offsetAt (1.1), 2.0, 0.4) << name;
            }
            else
            {
                if (notes.size() != 2u)
                {
                    ADD_FAILURE() << name << ": " << describeStarts (notes);
                    continue;
                }
                EXPECT_EQ (notes[0].nn, static_cast<int> (c.key)) << name;
                EXPECT_EQ (notes[1].nn, static_cast<int> (c.key) + 2) << name;
                EXPECT_NEAR (notes[1].start / 2.0, stepAt, 0.05) << name;
            }
        }
}
