#include "analysis/AudioNotePartials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
using vt::audionotes::FoundNote;
using vt::audionotes::NotePartials;

constexpr double rate = 16000.0;
constexpr int hop = 80;

/** A short note at A4 (440 Hz, amplitude 0.5) from 0.1 s to 0.17 s whose release rings on as a
    quieter A3 (220 Hz, amplitude 0.15) up to `end`; the frames track A4 throughout and their
    level follows the sound. */
struct ShortNoteWithRelease
{
    vt::audionotes::AnalysisSignal signal;
    vt::audionotes::PitchFrames frames;
    FoundNote note;

    explicit ShortNoteWithRelease (double end)
    {
        signal.sampleRate = rate;
        signal.samples.resize (static_cast<size_t> (0.8 * rate));
        for (size_t i = 0; i < signal.samples.size(); ++i)
        {
            const double t = static_cast<double> (i) / rate;
            if (t >= 0.1 && t < 0.17)
                signal.samples[i] = static_cast<float> (0.5 * std::sin (2.0 * std::numbers::pi * 440.0 * t));
            else if (t >= 0.17 && t < end)
                signal.samples[i] = static_cast<float> (0.15 * std::sin (2.0 * std::numbers::pi * 220.0 * t));
        }
        frames.hop = hop;
        frames.secondsPerFrame = hop / rate;
        const auto count = static_cast<int> (signal.samples.size()) / hop;
        for (int f = 0; f < count; ++f)
        {
            const double t = f * frames.secondsPerFrame;
            const bool sounding = t >= 0.1 && t < end;
            frames.pitch.push_back (sounding ? 69.0f : 0.0f);
            frames.voicing.push_back (sounding ? 1.0f : 0.0f);
            const float level = t >= 0.1 && t < 0.17 ? 0.35f : (sounding ? 0.1f : 0.0f);
            frames.level.push_back (level);
            frames.loudness.push_back (level);
        }
        note.start = 0.1;
        note.end = end;
        for (double t = note.start; t < end; t += frames.secondsPerFrame)
        {
            note.times.push_back (t);
            note.pitches.push_back (69.0);
        }
    }
};
} // namespace

// A short note's body is measured on its own sound, clear of the release ringing on after it;
// a longer note has no body measurement, so what it measures stays its middle's.
TEST (AudioNotePartials, AShortNotesBodyIsMeasuredClearOfItsRelease)
{
    const ShortNoteWithRelease shortNote (0.3);
    const NotePartials middle (shortNote.note, shortNote.frames, shortNote.signal);
    const NotePartials body (shortNote.note, shortNote.frames, shortNote.signal, NotePartials::Span::body);
    ASSERT_TRUE (middle.measurable());
    ASSERT_TRUE (body.measurable());
    EXPECT_NEAR (body.amplitude (440.0), 0.5, 0.05);
    EXPECT_LT (body.amplitude (220.0), 0.01);
    // The middle takes in the release.
    EXPECT_GT (middle.amplitude (220.0), 0.05);

    const ShortNoteWithRelease longNote (0.6);
    EXPECT_TRUE (NotePartials (longNote.note, longNote.frames, longNote.signal).measurable());
    EXPECT_FALSE (NotePartials (longNote.note, longNote.frames, longNote.signal, NotePartials::Span::body).measurable());
}
