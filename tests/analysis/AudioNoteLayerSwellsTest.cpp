// A patch of two layers at one key, a struck one that dies away at once and a soft one that
// swells in under it, plays one note a key: the dip between the two is no stroke. A held note,
// a key struck again and a swell at another key stay apart.
#include "ConvertedSamples.h"
#include "StageTakes.h"
#include "analysis/AudioNoteLayerSwells.h"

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

/** A note played on the two layers: start, length (seconds), key. */
struct LayeredNote
{
    double start, length;
    int key;
};

/** The notes played by a square wave struck at full level that dies away with `strikeDecay`
    (seconds), over a sawtooth at the same key that swells from nothing to `swellLevel` over
    `swellRise` seconds and holds to the note's end. */
std::vector<float> twoLayers (const std::vector<LayeredNote>& notes, double strikeDecay, double swellRise, double swellLevel)
{
    const double seconds = notes.back().start + notes.back().length + 0.3;
    const auto playing = [&notes] (double t) -> const LayeredNote* {
        for (const auto& n : notes)
            if (t >= n.start && t < n.start + n.length)
                return &n;
        return nullptr;
    };
    const auto keyAt = [playing, &notes] (double t) {
        const auto* n = playing (t);
        return n != nullptr ? static_cast<double> (n->key) : static_cast<double> (notes.front().key);
    };
    const auto strike = rec::lead (rec::Wave::square, seconds, keyAt, [playing, strikeDecay] (double t) {
        const auto* n = playing (t);
        return n != nullptr ? std::exp (-(t - n->start) / strikeDecay) : 0.0;
    });
    auto sound = rec::lead (rec::Wave::saw, seconds, keyAt, [playing, swellRise, swellLevel] (double t) {
        const auto* n = playing (t);
        return n != nullptr ? swellLevel * std::min (1.0, (t - n->start) / swellRise) : 0.0;
    });
    for (size_t i = 0; i < sound.size(); ++i)
        sound[i] += strike[i];
    return sound;
}
} // namespace

// Leaps and a key played again after a gap of 80 to 120 ms, each note struck and dying into
// the swell under it: each comes out once, on time, and nothing else does. Where the swell
// comes in at once beside a strike that rings on, the note is one note too.
TEST (ConvertLayers, AStrikeDyingIntoItsSwellIsOneNote)
{
    const std::vector<LayeredNote> played { { 0.3, 0.45, 66 }, { 0.8, 0.45, 78 }, { 1.3, 0.3, 73 }, { 1.7, 0.25, 73 }, { 2.03, 0.4, 73 }, { 2.5, 0.5, 69 } };
    struct Case
    {
        const char* name;
        double strikeDecay, swellRise, swellLevel;
    };
    const Case cases[] {
        { "strike dying in 30 ms into a swell over 250 ms", 0.03, 0.25, 0.5 },
        { "strike dying in 20 ms into a swell over 150 ms", 0.02, 0.15, 0.7 },
    };
    for (const auto& c : cases)
    {
        const auto notes = convertSamples (twoLayers (played, c.strikeDecay, c.swellRise, c.swellLevel));
        EXPECT_EQ (notes.size(), played.size()) << c.name << ": " << describeStarts (notes);
        for (const auto& p : played)
            EXPECT_EQ (std::count_if (notes.begin(), notes.end(), [&p] (const NoteData& n) { return n.nn == p.key && std::abs (n.start / 2.0 - p.start) <= 0.03; }), 1)
                << c.name << ": " << p.key << " at " << p.start << " s: " << describeStarts (notes);
    }
}

namespace layer_swells_test
{
using namespace vt::test::stages;

// The stage on its own: C4 struck at 0.1 s (an onset of strength 5) and found until 0.25 s, then
// a piece from 0.25 s to 0.8 s, each as the case says. The struck layer dying into a swell that
// climbs out of its dip slowly, with a far weaker onset, joins it.
TEST (AudioNoteLayerSwells, AStrikeDyingIntoASwellJoinsItAndAHeldNoteDoesNot)
{
    struct Case
    {
        const char* name;
        std::function<double (double)> strike; ///< the level from 0.1 s, over the seconds into it
        double swellRise;                      ///< the piece's climb from the strike's dip to full (s)
        double key, gap;                       ///< the piece's key, and its gap after the strike (s)
        float strikeOnset, swellOnset;         ///< the onsets' strengths at 0.1 s and at the piece
        std::string heard;
    };
    const auto dying = [] (double t) { return 0.3 * std::exp (-t / 0.05); };
    const std::vector<Case> cases {
        { "dying in 50 ms into a swell over 200 ms", dying, 0.2, 60, 0.0, 5.0f, 0.5f, "60 100-800; " },
        // Never: a strike that holds its level; one with no onset; a piece struck as hard, one
        // at full at once, one at another key, one after a gap.
        { "held 100 ms, then falling", [] (double t) { return t < 0.1 ? 0.3 : 0.3 * std::exp (-(t - 0.1) / 0.02); }, 0.2, 60, 0.0, 5.0f, 0.5f, "60 100-250; 60 250-800; " },
        { "with no onset", dying, 0.2, 60, 0.0, 0.0f, 0.0f, "60 100-250; 60 250-800; " },
        { "struck again as hard", dying, 0.2, 60, 0.0, 5.0f, 4.5f, "60 100-250; 60 250-800; " },
        { "at full at once", dying, 0.0, 60, 0.0, 5.0f, 0.5f, "60 100-250; 60 250-800; " },
        { "a tone up", dying, 0.2, 62, 0.0, 5.0f, 0.5f, "60 100-250; 62 250-800; " },
        { "after a gap of 30 ms", dying, 0.2, 60, 0.03, 5.0f, 0.5f, "60 100-250; 60 280-800; " },
    };
    const auto frameOf = [] (double seconds) { return static_cast<int> (std::lround (seconds / stageFrameSeconds)); };
    for (const auto& c : cases)
    {
        const double swellFrom = 0.25 + c.gap;
        const auto frames = trackedFrames (1.0, [] (double) { return 0.0; }, [&] (double t) {
            if (t < 0.1 || t >= 0.8)
                return 0.0;
            if (t < 0.25)
                return c.strike (t - 0.1);
            if (t < swellFrom)
                return 0.0;
            const double dip = c.strike (0.15);
            return c.swellRise > 0.0 ? dip + (0.25 - dip) * std::min (1.0, (t - swellFrom) / c.swellRise) : 0.25;
        });
        std::vector<FoundNote> notes { heldNote (0.1, 0.25, 60), heldNote (swellFrom, 0.8, c.key) };
        std::vector<vt::audionotes::Onset> onsets;
        if (c.strikeOnset > 0.0f)
            onsets.push_back ({ frameOf (0.1), c.strikeOnset, 5.0f });
        if (c.swellOnset > 0.0f)
            onsets.push_back ({ frameOf (swellFrom), c.swellOnset, 2.0f });
        vt::audionotes::joinLayerSwells (notes, frames, onsets);
        EXPECT_EQ (describeStageNotes (notes), c.heard) << c.name;
    }
}
} // namespace layer_swells_test
