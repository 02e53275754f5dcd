// A new key's partials rising out of the ringing of the note before, where the tracker stayed.
#include "analysis/AudioNoteRisingSeries.h"
#include "analysis/AudioNoteCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
using vt::audionotes::FoundNote;

constexpr double risingSeriesRate = 11025.0;

double risingSeriesHz (double key) { return 440.0 * std::pow (2.0, (key - 69.0) / 12.0); }

/** A tone at `key` whose first four partials sound at `weights`, scaled by `level`, added into
    `out` at `i`. */
void addRisingSeriesTone (std::vector<float>& out, size_t i, double key, const double (&weights)[4], double level)
{
    const double t = static_cast<double> (i) / risingSeriesRate;
    for (int h = 1; h <= 4; ++h)
        out[i] += static_cast<float> (level * weights[h - 1] * std::sin (2.0 * std::numbers::pi * h * risingSeriesHz (key) * t));
}
/** A note held at `key` from 0.1 s to 1.2 s, and the frames tracking it (a frame each 5.8 ms,
    1.3 s of them). */
std::pair<FoundNote, vt::audionotes::PitchFrames> heldRisingSeriesNote (double key)
{
    FoundNote note;
    note.start = 0.1;
    note.end = 1.2;
    for (double t = note.start; t < note.end; t += 0.0058)
    {
        note.times.push_back (t);
        note.pitches.push_back (key);
    }
    vt::audionotes::PitchFrames frames;
    frames.secondsPerFrame = 0.0058;
    frames.hop = static_cast<int> (std::lround (0.0058 * risingSeriesRate));
    for (double t = 0.0; t < 1.3; t += frames.secondsPerFrame)
    {
        frames.pitch.push_back (t >= note.start && t < note.end ? static_cast<float> (key) : 0.0f);
        frames.voicing.push_back (1.0f);
        frames.level.push_back (0.3f);
        frames.loudness.push_back (0.3f);
    }
    return { note, frames };
}
} // namespace

// A held note whose octave partial sounds far over its own, and a key a fourth above swelling in
// under it while the tracker stays on the note: the key is the one played, not the one an
// octave under it whose series would take the new key's partials for its second and fourth.
TEST (ConvertRisingSeries, AKeySwellingInUnderANoteWithALoudOctaveIsTheKeyPlayed)
{
    const double held = 66.0, entering = 71.0, entry = 0.6;
    const double loudOctave[4] { 0.25, 1.0, 0.15, 0.1 }, even[4] { 1.0, 0.5, 0.33, 0.25 };
    vt::audionotes::AnalysisSignal signal;
    signal.sampleRate = risingSeriesRate;
    signal.samples.assign (static_cast<size_t> (1.3 * risingSeriesRate), 0.0f);
    for (size_t i = 0; i < signal.samples.size(); ++i)
    {
        const double t = static_cast<double> (i) / risingSeriesRate;
        if (t >= 0.1)
            addRisingSeriesTone (signal.samples, i, held, loudOctave, 0.3 * (t < entry ? 1.0 : std::exp (-(t - entry) / 0.3)));
        if (t >= entry)
            addRisingSeriesTone (signal.samples, i, entering, even, 0.3 * std::min (1.0, std::pow (10.0, (-30.0 + 300.0 * (t - entry)) / 20.0)));
    }
    const auto [note, frames] = heldRisingSeriesNote (held);
    std::vector<FoundNote> notes { note };
    vt::audionotes::splitRisingSeries (notes, frames, signal);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (std::lround (vt::audionotes::keyOf (notes[0])), std::lround (held));
    EXPECT_EQ (std::lround (vt::audionotes::keyOf (notes[1])), std::lround (entering));
    EXPECT_NEAR (notes[1].start, entry, 0.08);
}

// Never split where no other key enters: the held note's own partials sinking 15 dB and
// swelling back, or its octave partial alone swelling over the rest, stay one note.
TEST (ConvertRisingSeries, ANoteSwellingAgainAtItsOwnKeyStaysWhole)
{
    const double held = 66.0;
    const double loudOctave[4] { 0.25, 1.0, 0.15, 0.1 }, quietOctave[4] { 1.0, 0.2, 0.15, 0.1 };
    struct Case
    {
        const char* name;
        std::function<double (double)> gain; ///< over the seconds of the take
        bool brightening;                    ///< the octave partial swelling over the rest from 0.6 s
    };
    const std::vector<Case> cases {
        { "sinking 15 dB and swelling back", [] (double t) { return std::pow (10.0, -15.0 * std::max (0.0, 1.0 - std::abs (t - 0.6) / 0.2) / 20.0); }, false },
        { "its octave swelling over the rest", [] (double) { return 1.0; }, true },
    };
    for (const auto& c : cases)
    {
        vt::audionotes::AnalysisSignal signal;
        signal.sampleRate = risingSeriesRate;
        signal.samples.assign (static_cast<size_t> (1.3 * risingSeriesRate), 0.0f);
        for (size_t i = 0; i < signal.samples.size(); ++i)
        {
            const double t = static_cast<double> (i) / risingSeriesRate;
            if (t < 0.1)
                continue;
            const double bright = c.brightening ? std::clamp ((t - 0.6) / 0.2, 0.0, 1.0) : 0.0;
            addRisingSeriesTone (signal.samples, i, held, quietOctave, 0.3 * c.gain (t) * (1.0 - bright));
            addRisingSeriesTone (signal.samples, i, held, loudOctave, 0.3 * c.gain (t) * bright);
        }
        const auto [note, frames] = heldRisingSeriesNote (held);
        std::vector<FoundNote> notes { note };
        vt::audionotes::splitRisingSeries (notes, frames, signal);
        EXPECT_EQ (notes.size(), 1u) << c.name;
    }
}
