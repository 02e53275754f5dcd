// A held tone's own tremolo against a key played again: the level's troughs at a steady pace
// and depth are the tone's, a single dip or dips at a player's uneven pace are strokes.
#include "ConvertedSamples.h"
#include "InstrumentRenders.h"
#include "RecordingRenders.h"
#include "analysis/AudioNoteTremolo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace rec = vt::test::recordings;
namespace ins = vt::test::instruments;
using vt::audionotes::pairedTrough;
using vt::audionotes::swingTrough;
using vt::audionotes::tremoloTrough;

constexpr double tremoloFrameSeconds = 0.0058;

/** Two seconds of level (a frame each tremoloFrameSeconds) at 1, sinking `decibels` into a trough at
    each of `troughs` (seconds) and climbing out, each over `halfWidth` seconds. */
std::vector<float> levelWithTroughs (const std::vector<double>& troughs, const std::vector<double>& decibels, double halfWidth = 0.08)
{
    std::vector<float> level (static_cast<size_t> (2.0 / tremoloFrameSeconds), 1.0f);
    for (size_t t = 0; t < level.size(); ++t)
        for (size_t k = 0; k < troughs.size(); ++k)
        {
            const double away = std::abs (static_cast<double> (t) * tremoloFrameSeconds - troughs[k]);
            if (away < halfWidth)
            {
                const double gain = std::pow (10.0, -decibels[k] / 20.0);
                level[t] = std::min (level[t], static_cast<float> (1.0 - (1.0 - gain) * 0.5 * (1.0 + std::cos (rec::twoPi * 0.5 * away / halfWidth))));
            }
        }
    return level;
}

int tremoloFrameOf (double seconds)
{
    return static_cast<int> (std::lround (seconds / tremoloFrameSeconds));
}

TEST (AudioNoteTremolo, TellsATonesOwnTroughsFromAStroke)
{
    struct Case
    {
        const char* name;
        std::vector<double> troughs, decibels;
        double looked; ///< the trough asked about (seconds)
        bool tremolo;
    };
    const std::vector<Case> cases {
        { "a steady tremolo, a middle trough", { 0.35, 0.7, 1.05, 1.4, 1.75 }, { 10, 10, 10, 10, 10 }, 1.05, true },
        { "a steady tremolo, its first trough", { 0.35, 0.7, 1.05, 1.4, 1.75 }, { 10, 10, 10, 10, 10 }, 0.35, true },
        { "a wind's tremolo, 7 dB every 225 ms", { 0.3, 0.525, 0.75, 0.975, 1.2, 1.425 }, { 7, 7.5, 8, 7, 7.5, 8 }, 0.975, true },
        { "a single dip", { 1.0 }, { 10 }, 1.0, false },
        { "two dips", { 0.6, 1.0 }, { 10, 10 }, 1.0, false },
        { "dips at a player's uneven pace", { 0.4, 0.7, 1.25 }, { 10, 10, 10 }, 0.7, false },
        { "gaps of uneven depth", { 0.4, 0.8, 1.2 }, { 6, 16, 8 }, 0.8, false },
        { "gaps where the sound stops", { 0.4, 0.8, 1.2 }, { 30, 30, 30 }, 0.8, false },
    };
    for (const auto& c : cases)
    {
        const auto level = levelWithTroughs (c.troughs, c.decibels);
        EXPECT_EQ (tremoloTrough (level, tremoloFrameOf (c.looked), 0, static_cast<int> (level.size()), tremoloFrameSeconds), c.tremolo) << c.name;
    }
}

TEST (AudioNoteTremolo, PairsATroughWithATwinNearIt)
{
    struct Case
    {
        const char* name;
        std::vector<double> troughs, decibels;
        double looked; ///< the trough asked about (seconds)
        bool paired;
    };
    const std::vector<Case> cases {
        { "two dips alike 400 ms apart, the second", { 0.6, 1.0 }, { 12, 12 }, 1.0, true },
        { "two dips alike 400 ms apart, the first", { 0.6, 1.0 }, { 12, 11 }, 0.6, true },
        { "a single dip", { 1.0 }, { 12 }, 1.0, false },
        { "a dip beside a ripple", { 0.6, 1.0 }, { 3.5, 14 }, 1.0, false },
        { "dips 800 ms apart", { 0.5, 1.3 }, { 12, 12 }, 1.3, false },
        { "gaps where the sound stops", { 0.6, 1.0 }, { 30, 30 }, 1.0, false },
    };
    for (const auto& c : cases)
    {
        const auto level = levelWithTroughs (c.troughs, c.decibels);
        EXPECT_EQ (pairedTrough (level, tremoloFrameOf (c.looked), 0, static_cast<int> (level.size()), tremoloFrameSeconds), c.paired) << c.name;
    }
}

TEST (AudioNoteTremolo, TellsATroughOfTheSwingByHowItIsClimbedOutOf)
{
    struct Case
    {
        const char* name;
        std::vector<double> troughs, climbs; ///< seconds; each trough's onset as it climbs (0: none)
        double looked;                        ///< the trough asked about (seconds)
        bool swing;
    };
    const std::vector<Case> cases {
        { "two troughs climbed out of alike", { 0.6, 1.0 }, { 2.0, 2.2 }, 1.0, true },
        { "two troughs climbed out of with no onset", { 0.6, 1.0 }, { 0.0, 0.0 }, 1.0, true },
        // Never: a climb well above its twin's, a twin struck itself, a trough with no twin.
        { "a climb three times its twin's", { 0.6, 1.0 }, { 2.0, 6.0 }, 1.0, false },
        { "a twin climbed out of with a stroke's onset", { 0.6, 1.0 }, { 8.0, 3.0 }, 1.0, false },
        { "a single trough", { 1.0 }, { 2.0 }, 1.0, false },
    };
    const int rise = tremoloFrameOf (0.03);
    for (const auto& c : cases)
    {
        const auto level = levelWithTroughs (c.troughs, std::vector<double> (c.troughs.size(), 10.0));
        std::vector<vt::audionotes::Onset> onsets;
        for (size_t k = 0; k < c.troughs.size(); ++k)
            if (c.climbs[k] > 0.0)
                onsets.push_back ({ tremoloFrameOf (c.troughs[k]) + rise, 1.0f, static_cast<float> (c.climbs[k]) });
        EXPECT_EQ (swingTrough (level, onsets, tremoloFrameOf (c.looked), 0, static_cast<int> (level.size()), rise, tremoloFrameSeconds), c.swing) << c.name;
    }
}

/** A square lead held at `key` for `seconds`, its level sinking `decibels` at `hz` (a smooth
    tremolo) and, at each of `strokes` (seconds), stopping for 50 ms and struck again. */
std::vector<float> tremoloSquareLead (double key, double seconds, double decibels, double hz, const std::vector<double>& strokes)
{
    const double gain = std::pow (10.0, -decibels / 20.0);
    auto tone = rec::lead (rec::Wave::square, seconds, [key] (double) { return key; }, [&] (double t) {
        for (const double s : strokes)
            if (t >= s - 0.05 && t < s)
                return 0.0;
        return 1.0 - (1.0 - gain) * 0.5 * (1.0 - std::cos (rec::twoPi * hz * t));
    });
    auto out = rec::silence (0.3);
    rec::addAt (out, tone, 0.3);
    rec::addAt (out, rec::silence (0.5), 0.3 + seconds);
    return out;
}

TEST (AudioNoteTremolo, AHeldLeadsTremoloIsOneNoteAndAStrokeStillCuts)
{
    // Held 2.4 s with its level sinking 10 dB three times a second: one note.
    const auto held = vt::test::analysis::convertSamples (tremoloSquareLead (69, 2.4, 10.0, 3.0, {}));
    ASSERT_FALSE (held.empty());
    EXPECT_EQ (held.size(), 1u) << vt::test::analysis::describeStarts (held);
    EXPECT_EQ (held.front().nn, 69);
    // The same, struck again at 1.2 s out of a gap: two notes.
    const auto struck = vt::test::analysis::convertSamples (tremoloSquareLead (69, 2.4, 10.0, 3.0, { 1.5 }));
    ASSERT_EQ (struck.size(), 2u) << vt::test::analysis::describeStarts (struck);
    EXPECT_NEAR (struck[1].start / 2.0, 1.8, 0.05);
}

/** A square lead held at 69 for 0.9 s that sinks 12 dB over 250 ms from its attack, its
    partials cancelling for a moment at the bottom (10 dB more over 60 ms, as a patch's detuned
    voices do), and climbs over `climb` seconds to settle 4 dB under the attack. */
std::vector<float> squareLeadSinkingFromItsAttack (double climb)
{
    constexpr double sink = 0.25, depth = 12.0, notch = 10.0, notchHalf = 0.03, settle = 4.0;
    const auto eased = [] (double x) { return 0.5 * (1.0 - std::cos (rec::twoPi * 0.5 * std::clamp (x, 0.0, 1.0))); };
    auto tone = rec::lead (rec::Wave::square, 0.9, [] (double) { return 69.0; }, [&] (double t) {
        double db = t < sink ? -depth * eased (t / sink) : -depth + (depth - settle) * eased ((t - sink) / climb);
        if (std::abs (t - sink) < notchHalf)
            db -= notch * 0.5 * (1.0 + std::cos (rec::twoPi * 0.5 * (t - sink) / notchHalf));
        return std::pow (10.0, db / 20.0);
    });
    auto out = rec::silence (0.3);
    rec::addAt (out, tone, 0.3);
    rec::addAt (out, rec::silence (0.5), 1.2);
    return out;
}

TEST (AudioNoteTremolo, APatchsSwellAfterItsAttackIsNoStrokeAndAQuickClimbStillCuts)
{
    // Climbing out over 80 ms, no faster than a swell, to under the level it sank from: one note.
    const auto swell = vt::test::analysis::convertSamples (squareLeadSinkingFromItsAttack (0.08));
    ASSERT_EQ (swell.size(), 1u) << vt::test::analysis::describeStarts (swell);
    EXPECT_EQ (swell.front().nn, 69);
    // Climbing out within 30 ms, as a new attack does: two notes, the second from the trough.
    const auto struck = vt::test::analysis::convertSamples (squareLeadSinkingFromItsAttack (0.03));
    ASSERT_EQ (struck.size(), 2u) << vt::test::analysis::describeStarts (struck);
    EXPECT_NEAR (struck[1].start / 2.0, 0.55, 0.03);
}

/** Two square voices at 69, the second 0.9 as loud and `sharper` semitones sharp, held
    `seconds`: 10 cents over 0.9 s beat about 2.5 times a second, sinking some 12 dB twice, and
    cancel for a moment in each trough. Where `strokeAt` (seconds into the tone) is given, both
    stop for 50 ms before it and are struck again. */
std::vector<float> beatingSquareVoices (double strokeAt = -1.0, double sharper = 0.1, double seconds = 0.9)
{
    const auto gain = [strokeAt] (double t) { return strokeAt > 0.0 && t >= strokeAt - 0.05 && t < strokeAt ? 0.0 : 1.0; };
    auto tone = rec::lead (rec::Wave::square, seconds, [] (double) { return 69.0; }, gain);
    const auto sharp = rec::lead (rec::Wave::square, seconds, [sharper] (double) { return 69.0 + sharper; }, [&gain] (double t) { return 0.9 * gain (t); });
    for (size_t i = 0; i < tone.size() && i < sharp.size(); ++i)
        tone[i] = 0.5f * (tone[i] + sharp[i]);
    auto out = rec::silence (0.3);
    rec::addAt (out, tone, 0.3);
    rec::addAt (out, rec::silence (0.5), 0.3 + seconds);
    return out;
}

TEST (AudioNoteTremolo, ABeatOfDetunedVoicesIsNoStrokeAndAStrokeStillCuts)
{
    struct Case
    {
        const char* name;
        double sharper, seconds, strokeAt;
    };
    for (const Case c : { Case { "10 cents over 0.9 s: two troughs, too few for a series", 0.1, 0.9, 0.45 },
                          Case { "5 cents over 1 s: one trough 0.4 s in, sunk into slowly", 0.05, 1.0, 0.5 } })
    {
        const auto held = vt::test::analysis::convertSamples (beatingSquareVoices (-1.0, c.sharper, c.seconds));
        ASSERT_EQ (held.size(), 1u) << c.name << ": " << vt::test::analysis::describeStarts (held);
        EXPECT_EQ (held.front().nn, 69) << c.name;
        // Struck again: two notes, the second from the stroke.
        const auto struck = vt::test::analysis::convertSamples (beatingSquareVoices (c.strokeAt, c.sharper, c.seconds));
        ASSERT_EQ (struck.size(), 2u) << c.name << ": " << vt::test::analysis::describeStarts (struck);
        EXPECT_NEAR (struck[1].start / 2.0, 0.3 + c.strokeAt, 0.05) << c.name;
    }
}

/** A square lead held at 69 for 1.3 s whose level sinks 10 dB into troughs at 0.25, 0.55 and
    0.95 s, each falling and climbing over 60 ms: its own uneven swing, too uneven for a steady
    series, each trough with a twin about as deep beside it and the level never held steady in
    between, played in a small room. Where `struckAgain`, the key is played again at 0.95 s
    instead of the last trough, out of 50 ms of silence. */
std::vector<float> squareLeadSwingingUnevenly (bool struckAgain)
{
    constexpr double depth = 10.0, half = 0.06, last = 0.95;
    auto tone = rec::lead (rec::Wave::square, 1.3, [] (double) { return 69.0; }, [&] (double t) {
        if (struckAgain && t >= last - 0.05)
            return t < last ? 0.0 : 1.0;
        double gain = 1.0;
        for (const double trough : { 0.25, 0.55, last })
        {
            const double away = std::abs (t - trough);
            if (away >= half)
                continue;
            gain = std::min (gain, std::pow (10.0, -depth * 0.5 * (1.0 + std::cos (rec::twoPi * 0.5 * away / half)) / 20.0));
        }
        return gain;
    });
    auto out = rec::silence (0.3);
    rec::addAt (out, tone, 0.3);
    rec::addAt (out, rec::silence (0.5), 1.6);
    return rec::inSmallRoom (out);
}

TEST (AudioNoteTremolo, ATonesUnevenSwingIsOneNoteAndAKeyPlayedAgainInItStillCuts)
{
    // Every trough climbed out of alike: one note.
    const auto held = vt::test::analysis::convertSamples (squareLeadSwingingUnevenly (false));
    ASSERT_EQ (held.size(), 1u) << vt::test::analysis::describeStarts (held);
    EXPECT_EQ (held.front().nn, 69);
    // Played again out of a gap instead of the last trough: a note of its own there.
    const auto struck = vt::test::analysis::convertSamples (squareLeadSwingingUnevenly (true));
    const bool startsThere = std::any_of (struck.begin(), struck.end(), [] (const NoteData& n) { return n.nn == 69 && std::abs (n.start / 2.0 - 1.25) <= 0.03; });
    EXPECT_TRUE (startsThere) << vt::test::analysis::describeStarts (struck);
}

/** A square lead held at 69 for 1 s, in a small room, whose level dips `depth` dB at `at`
    seconds in, falling and climbing over `half` seconds each way with no attack; or, where
    `struckAgain`, stops for 50 ms before `at` and is played again. */
std::vector<float> squareLeadDippingOnce (double at, double depth, double half, bool struckAgain)
{
    auto tone = rec::lead (rec::Wave::square, 1.0, [] (double) { return 69.0; }, [&] (double t) {
        if (struckAgain)
            return t >= at - 0.05 && t < at ? 0.0 : 1.0;
        const double away = std::abs (t - at);
        return away >= half ? 1.0 : std::pow (10.0, -depth * 0.5 * (1.0 + std::cos (rec::twoPi * 0.5 * away / half)) / 20.0);
    });
    auto out = rec::silence (0.3);
    rec::addAt (out, tone, 0.3);
    rec::addAt (out, rec::silence (0.5), 1.3);
    return rec::inSmallRoom (out);
}

TEST (AudioNoteTremolo, ADipShowingNoStrokeBeforeTheKeyHoldsSteadyIsOneNote)
{
    struct Case
    {
        double at, depth, half;
    };
    for (const Case c : { Case { 0.2, 10.0, 0.05 }, Case { 0.25, 14.0, 0.08 } })
    {
        const auto where = ::testing::Message() << c.depth << " dB at " << c.at << " s";
        // No onset as sharp as a jump, no jolt of the spectrum, and the key not yet held
        // steady: the tone's own swing, one note.
        const auto held = vt::test::analysis::convertSamples (squareLeadDippingOnce (c.at, c.depth, c.half, false));
        ASSERT_EQ (held.size(), 1u) << where << ": " << vt::test::analysis::describeStarts (held);
        EXPECT_EQ (held.front().nn, 69) << where;
        // Played again there out of a gap: two notes, the second from the gap.
        const auto struck = vt::test::analysis::convertSamples (squareLeadDippingOnce (c.at, c.depth, c.half, true));
        ASSERT_EQ (struck.size(), 2u) << where << ": " << vt::test::analysis::describeStarts (struck);
        EXPECT_NEAR (struck[1].start / 2.0, 0.3 + c.at, 0.05) << where;
    }
}

TEST (AudioNoteTremolo, ASampledSquareLeadsHeldNotesStayWhole)
{
    // The font's square lead sinks some 12 dB every 350 ms while a key is held, its detuned
    // voices cancelling for a moment in each trough; the softer notes after 4.4 s hold only
    // two troughs each.
    ins::Melody m { "square lead held", 80,
                    { { 0.3, 1.3, 71, 88 }, { 1.8, 1.2, 67, 100 }, { 3.2, 1.0, 74, 112 }, { 4.4, 0.8, 69, 80 }, { 5.35, 1.2, 65, 64 } } };
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("tremolo-renders");
    folder.createDirectory();
    const auto renders = ins::render ({ m }, folder);
    folder.deleteRecursively();
    ASSERT_FALSE (renders.front().empty()) << "the render failed";
    const auto notes = vt::test::analysis::convertSamples (renders.front());
    for (const auto& p : m.notes)
    {
        const auto atKey = std::count_if (notes.begin(), notes.end(), [&p] (const NoteData& n) {
            return n.nn == p.key && n.start / 2.0 < p.start + p.length && (n.start + n.len) / 2.0 > p.start;
        });
        EXPECT_EQ (atKey, 1) << p.key << " at " << p.start << " s: " << vt::test::analysis::describeStarts (notes);
    }
}
} // namespace
