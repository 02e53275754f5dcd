// A held note's release that leans off its key and swells back a little as it dies away, well
// under the note, stays part of that note; the same key sounded again only a few dB softer is a
// note of its own. A release cut off at another pitch that only fades is no note, though the
// loudness of its last moments already hears the next note's attack. A loud release that only
// falls, read for a while an octave under its key, stays part of its note too.
#include "ConvertedSamples.h"
#include "StageTakes.h"
#include "analysis/AudioNoteTails.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace rec = vt::test::recordings;
using vt::test::analysis::convertSamples;
using vt::test::analysis::describeStarts;
} // namespace

// Two notes, each held 0.4 s at full level, then released for 150 ms at `tail` of it while the
// pitch leans `lean` semitones off the key; halfway through the release the level swells back
// up by a quarter. Each release ends the note it follows, or, loud enough, sounds as a third
// and fourth note at the same keys.
TEST (ConvertTails, AQuietReleaseSwellingBackIsPartOfItsNote)
{
    struct Case
    {
        const char* name;
        rec::Wave wave;
        double tail, lean;
        bool ownNote;
    };
    const Case cases[] {
        { "saw, 14 dB down, leaning 0.45 down", rec::Wave::saw, 0.2, -0.45, false },
        { "saw, 20 dB down, leaning 0.4 down", rec::Wave::saw, 0.1, -0.4, false },
        { "voice, 14 dB down, leaning 0.48 up", rec::Wave::voice, 0.2, 0.48, false },
        { "voice, 14 dB down, leaning 0.48 down", rec::Wave::voice, 0.2, -0.48, false },
        { "saw, 4 dB down, at its key", rec::Wave::saw, 0.6, 0.0, true },
    };
    const std::vector<int> keys { 68, 64 };
    constexpr double first = 0.3, held = 0.4, release = 0.15, stride = 0.7;
    const auto since = [&] (double t, size_t& k) {
        k = t < first + stride ? 0 : 1;
        return t - first - stride * static_cast<double> (k);
    };
    for (const auto& c : cases)
    {
        const auto samples = rec::lead (
            c.wave, first + stride * 2.0 + 0.3,
            [&] (double t) {
                size_t k = 0;
                const double s = since (t, k);
                return keys[k] + (s > held ? c.lean * std::min (1.0, (s - held) / 0.03) : 0.0);
            },
            [&] (double t) {
                size_t k = 0;
                const double s = since (t, k);
                if (s < 0.0 || s > held + release)
                    return 0.0;
                if (s < held)
                    return 1.0;
                return c.tail * (s - held < release / 2.0 ? 1.0 : 1.25);
            });
        const auto notes = convertSamples (samples);
        if (c.ownNote)
        {
            EXPECT_EQ (notes.size(), 2 * keys.size()) << c.name << ": " << describeStarts (notes);
            continue;
        }
        if (notes.size() != keys.size())
        {
            ADD_FAILURE() << c.name << ": " << describeStarts (notes);
            continue;
        }
        for (size_t i = 0; i < keys.size(); ++i)
        {
            EXPECT_EQ (notes[i].nn, keys[i]) << c.name << ": " << describeStarts (notes);
            EXPECT_GE (notes[i].len / 2.0, held + 0.05) << c.name << ": " << keys[i] << " ends early, after " << notes[i].len / 2.0 << " s: " << describeStarts (notes);
        }
    }
}

// A note held 300 ms, then a release 12 dB under it at another pitch, fading for 120 ms, then the
// next note struck where the release stops. The frames' loudness spans some 46 ms, so it climbs
// into the next note's attack up to 23 ms before the release stops, over where the release began
// yet still more than 10 dB under the note: the release is still only fading and goes. One that
// swells back up over where it began 30 ms before it stops is not only fading and stays.
TEST (ConvertTails, AFadingReleaseGoesThoughTheNextAttackIsHeardAtItsEnd)
{
    namespace an = vt::audionotes;
    struct Case
    {
        const char* name;
        double climbFrom, topFrom; ///< seconds before the release stops
        float onsetAtRelease;      ///< the onset's ratio where the release starts (0: none)
        bool dropped;
    };
    const Case cases[] {
        { "the next attack heard 23 ms before the release stops", 0.023, 0.023, 0.0f, true },
        { "the next attack heard 12 ms before the release stops", 0.012, 0.012, 0.0f, true },
        { "a soft onset (1.5 times the flux around it) where the release starts", 0.023, 0.023, 1.5f, true },
        { "the release swelling back 30 ms before it stops", 0.07, 0.03, 0.0f, false },
        // A key plucked softly after a loud one only fades too, but it is struck.
        { "struck where it starts (3 times the flux around it)", 0.023, 0.023, 3.0f, false },
    };
    constexpr double spf = 0.0058, held = 0.3, release = 0.12, top = 0.28;
    for (const auto& c : cases)
    {
        an::PitchFrames frames;
        frames.secondsPerFrame = spf;
        const int count = static_cast<int> ((held + release + 0.3) / spf);
        const auto fade = [&] (double s) { return 0.25 * std::pow (0.5, (s - held) / release); };
        const double climbAt = held + release - c.climbFrom, topAt = held + release - c.topFrom;
        for (int t = 0; t < count; ++t)
        {
            const double s = t * spf;
            double loud = 1.0;
            if (s >= held && s < held + release)
                loud = s < climbAt ? fade (s) : s < topAt ? fade (climbAt) + (top - fade (climbAt)) * (s - climbAt) / (topAt - climbAt) : top;
            frames.pitch.push_back (s < held ? 67.0f : s < held + release ? 66.0f : 71.0f);
            frames.voicing.push_back (1.0f);
            frames.level.push_back (static_cast<float> (loud));
            frames.loudness.push_back (static_cast<float> (loud));
        }
        const auto noteOf = [&] (double from, double to, double pitch) {
            an::FoundNote n;
            n.start = from;
            n.end = to;
            for (int t = static_cast<int> (std::lround (from / spf)); t < static_cast<int> (std::lround (to / spf)); ++t)
            {
                n.times.push_back (t * spf);
                n.pitches.push_back (pitch);
                n.level = std::max (n.level, frames.loudness[static_cast<size_t> (t)]);
            }
            return n;
        };
        std::vector<an::FoundNote> notes { noteOf (0.0, held, 67.0), noteOf (held, held + release, 66.0), noteOf (held + release, held + release + 0.3, 71.0) };
        std::vector<an::Onset> onsets;
        if (c.onsetAtRelease > 0.0f)
            onsets.push_back ({ static_cast<int> (std::lround (held / spf)) + 1, 1.0f, c.onsetAtRelease });
        an::dropFadingTails (notes, frames, onsets);
        std::string keys;
        for (const auto& n : notes)
            keys += std::to_string (std::lround (n.pitches.front())) + " ";
        EXPECT_EQ (notes.size(), c.dropped ? 2u : 3u) << c.name << ": " << keys;
    }
}

// Two notes on a section of two layers, the key and an octave under it at `sub` of its level,
// each held 0.4 s, then let go: the key's layer falls from `from` of it to a tenth over `upper`
// seconds, the lower layer to a quarter over 0.3 s, and the tracker reads the release at the
// lower layer. It only falls, only a few dB under the note, and ends the note it follows. The
// lower layer bowed up again as the key's fades is a note an octave down.
TEST (ConvertTails, ALoudReleaseThatOnlyFallsIsPartOfItsNote)
{
    struct Case
    {
        const char* name;
        double from, upper, sub;
        bool bowedAgain;
        std::vector<int> heard;
    };
    const Case cases[] {
        { "released from 3 dB down", 0.7, 0.2, 0.25, false, { 66 } },
        { "the lower layer bowed up again", 0.7, 0.2, 0.25, true, { 66, 54 } },
    };
    const std::vector<int> keys { 66, 61 };
    constexpr double first = 0.3, held = 0.4, release = 0.3, stride = 0.8;
    const auto since = [&] (double t, size_t& k) {
        k = t < first + stride ? 0 : 1;
        return t - first - stride * static_cast<double> (k);
    };
    for (const auto& c : cases)
    {
        const auto layer = [&] (double offset, double amount, double fallsTo, double over) {
            return rec::lead (
                rec::Wave::saw, first + stride * 2.0 + 0.3,
                [&] (double t) {
                    size_t k = 0;
                    since (t, k);
                    return keys[k] + offset;
                },
                [&] (double t) {
                    size_t k = 0;
                    const double s = since (t, k);
                    if (s < 0.0 || s > held + release)
                        return 0.0;
                    return s < held ? amount : amount * c.from * std::pow (fallsTo, std::min (1.0, (s - held) / over));
                });
        };
        auto samples = layer (0.0, 1.0, 0.1, c.upper);
        const auto lower = layer (-12.0, c.sub, c.bowedAgain ? 4.0 : 0.25, release);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] += lower[i];
        const auto notes = convertSamples (samples);
        // The first note and what follows it until the second is played (starts in beats, two a second).
        std::vector<int> heard;
        for (const auto& n : notes)
            if (n.start / 2.0 < first + stride - 0.05)
                heard.push_back (n.nn);
        EXPECT_EQ (heard, c.heard) << c.name << ": " << describeStarts (notes);
    }
}

// The stage on its own: a piece at the note's key that only falls on from where the note left
// off is its release; one struck at an onset, or one that climbs again, is a note.
TEST (AudioNoteTails, AReleaseThatOnlyFallsJoinsItsNoteAndAStrokeDoesNot)
{
    using namespace vt::test::stages;
    struct Case
    {
        const char* name;
        double key;                           ///< the piece's, after a C4 from 0.1 s to 0.5 s
        std::function<double (double)> level; ///< the piece's from 0.5 s to 0.9 s, over the seconds into it
        bool struck;
        std::string heard;
    };
    const std::vector<Case> cases {
        { "falling on from where the note left off", 60, [] (double t) { return 0.25 * std::exp (-t / 0.2); }, false, "60 100-900; " },
        { "an octave under, falling on", 48, [] (double t) { return 0.25 * std::exp (-t / 0.2); }, false, "60 100-900; " },
        // Never: a piece struck at an onset, one that climbs again, one at another key.
        { "struck again, falling", 60, [] (double t) { return 0.25 * std::exp (-t / 0.2); }, true, "60 100-500; 60 500-900; " },
        { "bowed again, climbing", 60, [] (double t) { return 0.1 + 0.5 * t; }, false, "60 100-500; 60 500-900; " },
        { "a tone down, falling on", 58, [] (double t) { return 0.25 * std::exp (-t / 0.2); }, false, "60 100-500; 58 500-900; " },
    };
    for (const auto& c : cases)
    {
        const auto frames = trackedFrames (1.0, [] (double) { return 0.0; }, [&c] (double t) { return t < 0.1 ? 0.0 : t < 0.5 ? 0.3 : t < 0.9 ? c.level (t - 0.5) : 0.0; });
        std::vector<FoundNote> notes { heldNote (0.1, 0.5, 60), heldNote (0.5, 0.9, c.key) };
        std::vector<vt::audionotes::Onset> onsets;
        if (c.struck)
            onsets.push_back ({ static_cast<int> (std::lround (0.5 / stageFrameSeconds)), 1.0f, 5.0f });
        vt::audionotes::joinFallingReleases (notes, frames, onsets);
        EXPECT_EQ (describeStageNotes (notes), c.heard) << c.name;
    }
}

// The stage on its own: C4 found from 0.1 s to 0.5 s at its loudest level, then a piece until
// 0.8 s as the case says. A piece at C4 that touches it and never comes within 9 dB of it is its
// release.
TEST (AudioNoteTails, AQuietPieceAtTheKeyJoinsItsNoteAndALoudOneDoesNot)
{
    using namespace vt::test::stages;
    struct Case
    {
        const char* name;
        double key, gap; ///< the piece's key, and its gap after C4 (s)
        float level;     ///< the piece's loudest, beside C4's 0.3
        std::string heard;
    };
    const std::vector<Case> cases {
        { "12 dB under", 60, 0.0, 0.075f, "60 100-800; " },
        { "9.5 dB under", 60, 0.0, 0.1f, "60 100-800; " },
        // Never: a piece within 9 dB of the note, one at another key, one after a gap.
        { "8 dB under", 60, 0.0, 0.12f, "60 100-500; 60 500-800; " },
        { "a tone down, 12 dB under", 58, 0.0, 0.075f, "60 100-500; 58 500-800; " },
        { "12 dB under after 30 ms", 60, 0.03, 0.075f, "60 100-500; 60 530-800; " },
    };
    for (const auto& c : cases)
    {
        std::vector<FoundNote> notes { heldNote (0.1, 0.5, 60), heldNote (0.5 + c.gap, 0.8, c.key) };
        notes[1].level = c.level;
        vt::audionotes::joinQuietTails (notes, stageFrameSeconds);
        EXPECT_EQ (describeStageNotes (notes), c.heard) << c.name;
    }
}
