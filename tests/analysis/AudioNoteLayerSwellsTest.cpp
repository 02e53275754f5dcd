// A patch of two layers at one key, a struck one that dies away at once and a soft one that
// swells in under it, plays one note a key: the dip between the two is no stroke.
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
