// Convert on melodies that sound like instruments and voices: scanned as a file at 120 BPM
// (a second is two beats) and converted as the scan panel's Convert does.
#include "AnalysisTestSupport.h"
#include "RecordingRenders.h"
#include "analysis/AudioScan.h"
#include "analysis/NoteScanWorker.h"

#include <cstdio>

namespace
{
namespace rec = vt::test::recordings;

/** The file scanned at the given FFT size and hop indices and converted. */
std::vector<NoteData> convertTake (const std::vector<float>& samples, int fftIndex = 2, int hopIndex = 2)
{
    vt::test::analysis::TempFolder folder;
    const auto file = folder.file ("take.wav");
    vt::test::analysis::writeWav (file, { samples }, rec::rate);
    AudioScan scan;
    scan.setFftSizeIndex (fftIndex);
    scan.setHopIndex (hopIndex);
    scan.startScan (file.getFullPathName(), 120.0, 0.0);
    scan.waitForScan();
    ScanRequest request;
    if (! refreshScanRequest (scan, request))
        return {};
    auto notes = NoteScanWorker::traceWholeScan (request, {});
    std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.start < b.start; });
    return notes;
}

std::vector<rec::HeardNote> heardNotesOf (const std::vector<NoteData>& notes)
{
    std::vector<rec::HeardNote> out;
    for (const auto& n : notes)
        out.push_back ({ n.start / 2.0, (n.start + n.len) / 2.0, static_cast<double> (n.nn) });
    return out;
}

std::string describeNotes (const std::vector<NoteData>& notes)
{
    std::string s;
    for (const auto& n : notes)
        s += std::to_string (n.nn) + " at " + std::to_string (n.start / 2.0).substr (0, 5) + " s for " + std::to_string (n.len / 2.0).substr (0, 5)
             + " s; ";
    return s;
}

/** The distance in cents (RMS) between a note's curve and the pitch played, over the part
    of the note at least 60 ms from its ends. */
double curveErrorCents (const NoteData& n, const std::function<double (double)>& keyAt)
{
    const double start = n.start / 2.0, length = n.len / 2.0;
    double sum = 0.0;
    int count = 0;
    for (double t = start + 0.06; t < start + length - 0.06; t += 0.005)
    {
        const double d = n.nn + n.pitchOffsetAtFraction ((t - start) / length) - keyAt (t);
        sum += d * d;
        ++count;
    }
    return count > 0 ? 100.0 * std::sqrt (sum / count) : 0.0;
}

std::vector<rec::Recording> recordingSet()
{
    using rec::Wave;
    std::vector<rec::Recording> set;
    // A re-struck A3 and a leap of a thirteenth up.
    set.push_back (rec::plucked ("plucked", { { 57, 0.35 }, { 57, 0.35 }, { 60, 0.3 }, { 64, 0.3 }, { 77, 0.45 }, { 74, 0.35 }, { 59, 0.5 } }));
    set.push_back (rec::legato ("legato saw with vibrato", Wave::saw, { { 55, 0.5 }, { 58, 0.45 }, { 62, 0.6 }, { 65, 0.5 }, { 63, 0.7 } }, 0.35, 5.0));
    set.push_back (rec::legato ("legato saw", Wave::saw, { { 50, 0.4 }, { 53, 0.4 }, { 57, 0.5 }, { 48, 0.6 } }, 0.0, 5.0));
    set.push_back (rec::legato ("square with vibrato", Wave::square, { { 67, 0.45 }, { 69, 0.45 }, { 71, 0.45 }, { 74, 0.6 } }, 0.25, 6.0));
    set.push_back (rec::legato ("sung vowel", Wave::voice, { { 52, 0.55 }, { 57, 0.5 }, { 59, 0.55 }, { 62, 0.6 }, { 55, 0.7 } }, 0.3, 5.5));
    set.push_back (rec::plucked ("bass line", { { 28, 0.45 }, { 31, 0.45 }, { 33, 0.45 }, { 36, 0.45 }, { 38, 0.45 }, { 40, 0.45 }, { 45, 0.6 } }, 0.2, 1.5));
    // Sixteenths at 140 BPM.
    set.push_back (rec::plucked ("sixteenths", { { 72, 0.107 }, { 74, 0.107 }, { 76, 0.107 }, { 79, 0.107 }, { 76, 0.107 }, { 74, 0.107 }, { 72, 0.107 }, { 69, 0.2 } }, 0.2, 6.0));
    auto room = rec::plucked ("plucked in a small room", { { 62, 0.4 }, { 66, 0.35 }, { 69, 0.35 }, { 69, 0.35 }, { 74, 0.5 }, { 57, 0.5 } });
    room.samples = rec::inSmallRoom (room.samples);
    set.push_back (std::move (room));
    return set;
}
} // namespace

// Over all kinds of tone, Convert finds nine in ten notes by the field's metric (on time and
// at their key), slips to no octave or twelfth, and starts notes on their onsets.
TEST (ConvertRecording, FindsTheNotesOfInstrumentsAndVoicesOnTime)
{
    rec::NoteScore total;
    for (const auto& r : recordingSet())
    {
        const auto notes = convertTake (r.samples);
        rec::NoteScore one;
        one.add (r.name, r.notes, heardNotesOf (notes));
        total.add (r.name, r.notes, heardNotesOf (notes));
        std::printf ("%-26s F %.2f, octave errors %d, median onset lag %+.0f ms\n", r.name.c_str(), one.fMeasure(), one.octaveErrors,
                     1000.0 * one.medianLag());
        EXPECT_GE (one.fMeasure(), 0.8) << r.name << ": " << describeNotes (notes);
    }
    std::printf ("%-26s F %.2f, octave errors %d, median onset lag %+.0f ms, within 50 ms %.2f\n", "all", total.fMeasure(), total.octaveErrors,
                 1000.0 * total.medianLag(), total.shareWithin (0.05));
    std::string misses;
    for (const auto& m : total.misses)
        misses += m + "\n";
    EXPECT_GT (total.fMeasure(), 0.9) << misses;
    EXPECT_EQ (total.octaveErrors, 0) << misses;
    EXPECT_LE (std::abs (total.medianLag()), 0.02);
    EXPECT_GE (total.shareWithin (0.05), 0.95) << misses;
}

namespace
{
/** One held tone: silence, `seconds` of the wave along keyAt, silence. */
std::vector<float> heldTone (rec::Wave wave, double seconds, const std::function<double (double)>& keyAt, double leadIn = 0.25)
{
    return rec::lead (wave, leadIn + seconds + 0.3, keyAt, [leadIn, seconds] (double t) { return t >= leadIn && t < leadIn + seconds ? 1.0 : 0.0; });
}
} // namespace

// A held note with vibrato (up to a semitone either way, 4 to 8 Hz), sawtooth, square or
// sung, is one note at its key whose curve follows the vibrato.
TEST (ConvertRecording, AVibratoIsOneNoteWhoseCurveFollowsIt)
{
    using rec::Wave;
    struct Case
    {
        const char* name;
        Wave wave;
        double key, depth, hz;
    };
    const Case cases[] {
        { "saw E4, a semitone at 6.5 Hz", Wave::saw, 64, 1.0, 6.5 },
        { "saw E4, half a semitone at 6 Hz", Wave::saw, 64, 0.5, 6.0 },
        { "saw A3, a semitone at 4 Hz", Wave::saw, 57, 1.0, 4.0 },
        { "square C5, a semitone at 8 Hz", Wave::square, 72, 1.0, 8.0 },
        { "sung G3, 60 cents at 5 Hz", Wave::voice, 55, 0.6, 5.0 },
        { "sung D4, a semitone at 4.5 Hz", Wave::voice, 62, 1.0, 4.5 },
        { "sung A2, 40 cents at 5.5 Hz", Wave::voice, 45, 0.4, 5.5 },
    };
    for (const auto& c : cases)
    {
        const auto keyAt = [c] (double t) { return c.key + c.depth * std::sin (rec::twoPi * c.hz * (t - 0.25)); };
        const auto notes = convertTake (heldTone (c.wave, 1.5, keyAt));
        ASSERT_EQ (notes.size(), 1u) << c.name << ": " << describeNotes (notes);
        EXPECT_EQ (notes[0].nn, static_cast<int> (c.key)) << c.name;
        EXPECT_NEAR (notes[0].start / 2.0, 0.25, 0.02) << c.name;
        EXPECT_NEAR ((notes[0].start + notes[0].len) / 2.0, 1.75, 0.05) << c.name;
        EXPECT_LT (curveErrorCents (notes[0], keyAt), 15.0) << c.name;
    }
}

// A bend up three semitones and back, and a slow glide, stay one note that bends.
TEST (ConvertRecording, ABendIsOneNoteWhoseCurveFollowsIt)
{
    const auto bend = [] (double t) { return 60.0 + 3.0 * std::clamp (std::sin (3.14159265 * (t - 0.25) / 1.2), 0.0, 1.0); };
    const auto notes = convertTake (heldTone (rec::Wave::saw, 1.2, bend));
    ASSERT_EQ (notes.size(), 1u) << describeNotes (notes);
    EXPECT_LT (curveErrorCents (notes[0], bend), 15.0);
}

// A note struck again at its pitch is two notes, the second starting where it is struck:
// a plucked string, a sustained tone released for 40 ms, and a synthesiser's sine struck
// again over its own release.
TEST (ConvertRecording, ANoteStruckAgainIsTwoNotes)
{
    const auto plucks = rec::plucked ("plucks", { { 64, 0.45 }, { 64, 0.45 }, { 64, 0.45 } });
    const auto gaps = rec::lead (rec::Wave::saw, 1.6, [] (double) { return 62.0; }, [] (double t) {
        return (t >= 0.25 && t < 0.75) || (t >= 0.79 && t < 1.3) ? 1.0 : 0.0;
    });
    // A synthesiser's voices (5 ms attack to full level, 100 ms decay to 70 %, 50 ms
    // release): the key struck again while the first stroke still rings out.
    const auto voice = [] (double on, double off, double phase) {
        std::vector<float> v (static_cast<size_t> (1.6 * rec::rate));
        double level = 0.0, cycle = phase;
        for (size_t i = 0; i < v.size(); ++i)
        {
            const double t = static_cast<double> (i) / rec::rate;
            if (t < on)
                continue;
            level = t >= off ? std::max (0.0, level - 1.0 / (0.05 * rec::rate))
                             : (t - on < 0.005 ? (t - on) / 0.005 : std::max (0.7, 1.0 - 0.3 * (t - on - 0.005) / 0.1));
            cycle += rec::hzOf (62.0) / rec::rate;
            v[i] = static_cast<float> (0.3 * level * std::sin (rec::twoPi * cycle));
        }
        return v;
    };
    auto struckTwice = voice (0.25, 0.75, 0.0);
    const auto second = voice (0.75, 1.3, 0.3);
    for (size_t i = 0; i < struckTwice.size(); ++i)
        struckTwice[i] += second[i];
    const std::pair<const char*, std::pair<std::vector<float>, std::vector<double>>> cases[] {
        { "plucked E4 three times", { plucks.samples, { 0.2, 0.65, 1.1 } } },
        { "saw D4 released for 40 ms", { gaps, { 0.25, 0.79 } } },
        { "sine D4 struck again while it rings", { struckTwice, { 0.25, 0.75 } } },
    };
    for (const auto& [name, take] : cases)
    {
        const auto notes = convertTake (take.first);
        ASSERT_EQ (notes.size(), take.second.size()) << name << ": " << describeNotes (notes);
        for (size_t i = 0; i < notes.size(); ++i)
            EXPECT_NEAR (notes[i].start / 2.0, take.second[i], 0.02) << name << ", note " << i;
    }
}

// A click over a held tone (a 4 ms burst of noise: a mouth click, a pick noise, an edit
// glitch) leaves it one note, low, middle and high, sung or sawtooth, however loud the click:
// the tone's own harmonics sound on through it as they were.
TEST (ConvertRecording, AClickOverAHeldToneLeavesItOneNote)
{
    using rec::Wave;
    const auto clicked = [] (Wave wave, double key, double loudness, double at) {
        auto take = heldTone (wave, 1.4, [key] (double) { return key; }, 0.3);
        std::uint32_t seed = 99u;
        for (auto i = static_cast<size_t> (at * rec::rate); i < static_cast<size_t> ((at + 0.004) * rec::rate); ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            take[i] += static_cast<float> (loudness * (2.0 * (seed >> 8) / 16777216.0 - 1.0));
        }
        return take;
    };
    struct Case
    {
        const char* name;
        Wave wave;
        double key, loudness, at;
    };
    // The tones' peaks stand at about 0.3; the clicks' at `loudness`.
    const Case cases[] {
        { "sung A2, a click as loud", Wave::voice, 45, 0.3, 1.0 },  { "sung C4, a click as loud", Wave::voice, 60, 0.3, 1.0 },
        { "sung C5, a click as loud", Wave::voice, 72, 0.3, 0.7 },  { "sung A2, a click a third as loud", Wave::voice, 45, 0.1, 0.7 },
        { "saw A2, a click three times louder", Wave::saw, 45, 1.0, 0.7 }, { "saw C4, a click three times louder", Wave::saw, 60, 1.0, 1.0 },
        { "saw C5, a click three times louder", Wave::saw, 72, 1.0, 1.0 }, { "sung A2, a click ten times louder", Wave::voice, 45, 3.0, 1.0 },
    };
    for (const auto& c : cases)
    {
        const auto notes = convertTake (clicked (c.wave, c.key, c.loudness, c.at));
        EXPECT_EQ (notes.size(), 1u) << c.name << ": " << describeNotes (notes);
        if (notes.size() != 1)
            continue;
        EXPECT_EQ (notes[0].nn, static_cast<int> (c.key)) << c.name;
        EXPECT_NEAR (notes[0].start / 2.0, 0.3, 0.02) << c.name;
        EXPECT_NEAR ((notes[0].start + notes[0].len) / 2.0, 1.7, 0.05) << c.name;
    }
}

// Notes start on their onsets at every pitch the scan covers, down to the bass's E1.
TEST (ConvertRecording, NotesStartOnTheirOnsets)
{
    struct Case
    {
        const char* name;
        std::vector<float> samples;
        double onset;
    };
    const Case cases[] {
        { "saw C3", heldTone (rec::Wave::saw, 0.8, [] (double) { return 48.0; }), 0.25 },
        { "square G2", heldTone (rec::Wave::square, 0.8, [] (double) { return 43.0; }), 0.25 },
        { "plucked E1", rec::plucked ("E1", { { 28, 0.8 } }, 0.3, 1.5).samples, 0.3 },
        { "plucked A1", rec::plucked ("A1", { { 33, 0.8 } }, 0.3, 1.5).samples, 0.3 },
        { "sung C3", heldTone (rec::Wave::voice, 0.8, [] (double) { return 48.0; }), 0.25 },
        { "plucked C7", rec::plucked ("C7", { { 96, 0.5 } }, 0.3, 4.0).samples, 0.3 },
    };
    for (const auto& c : cases)
    {
        const auto notes = convertTake (c.samples);
        ASSERT_EQ (notes.size(), 1u) << c.name << ": " << describeNotes (notes);
        EXPECT_NEAR (notes[0].start / 2.0, c.onset, 0.02) << c.name;
    }
}

// A portamento between two held notes leaves no hole and makes no short note of the glide:
// the notes cover the sound from its start to its end, and their curves follow it.
TEST (ConvertRecording, APortamentoLeavesNoHole)
{
    const auto glide = [] (double t) { return 53.0 + 7.0 * std::clamp ((t - 1.05) / 0.4, 0.0, 1.0); };
    const auto notes = convertTake (heldTone (rec::Wave::saw, 2.0, glide));
    ASSERT_FALSE (notes.empty());
    ASSERT_LE (notes.size(), 2u) << describeNotes (notes);
    EXPECT_NEAR (notes.front().start / 2.0, 0.25, 0.02);
    EXPECT_NEAR ((notes.back().start + notes.back().len) / 2.0, 2.25, 0.05);
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_GT (notes[i].len / 2.0, 0.3) << "note " << i << ": " << describeNotes (notes);
        EXPECT_LT (curveErrorCents (notes[i], glide), 15.0) << "note " << i;
        if (i > 0)
            EXPECT_NEAR (notes[i].start, notes[i - 1].start + notes[i - 1].len, 0.02) << "a hole before note " << i;
    }
    EXPECT_EQ (notes.front().nn, 53);
    if (notes.size() == 2)
        EXPECT_EQ (notes.back().nn, 60);
}

// The scan's FFT size and hop are for the eye: Convert finds the same notes at every
// setting the panel offers.
TEST (ConvertRecording, EveryScanSettingGivesTheSameNotes)
{
    const auto take = rec::plucked ("plucked", { { 62, 0.3 }, { 62, 0.3 }, { 65, 0.3 }, { 45, 0.4 }, { 69, 0.4 } });
    const auto reference = convertTake (take.samples);
    rec::NoteScore first;
    first.add ("default", take.notes, heardNotesOf (reference));
    EXPECT_EQ (first.found, static_cast<int> (take.notes.size())) << describeNotes (reference);
    for (int fft = 0; fft <= 4; ++fft)
        for (int hop = 1; hop <= 4; ++hop)
        {
            const auto notes = convertTake (take.samples, fft, hop);
            ASSERT_EQ (notes.size(), reference.size()) << "FFT index " << fft << ", hop index " << hop << ": " << describeNotes (notes);
            for (size_t i = 0; i < notes.size(); ++i)
            {
                EXPECT_EQ (notes[i].nn, reference[i].nn) << "FFT index " << fft << ", hop index " << hop;
                EXPECT_NEAR (notes[i].start, reference[i].start, 1.0e-9) << "FFT index " << fft << ", hop index " << hop;
            }
        }
}

// Notes land where the audio plays: the sample at a note's start beat is its onset, at any
// scan tempo and offset, the file's own tempo and the user's offset.
TEST (ConvertRecording, NotesLandWhereTheAudioPlays)
{
    const auto take = rec::plucked ("plucked", { { 60, 0.4 }, { 67, 0.4 } }, 0.5);
    vt::test::analysis::TempFolder folder;
    const auto file = folder.file ("take.wav");
    vt::test::analysis::writeWav (file, { take.samples }, rec::rate);
    struct Case
    {
        double bpm, offset, audioBpm, audioOffset;
    };
    for (const auto& c : { Case { 120, 0, -1, 0 }, Case { 90, 2, -1, 0 }, Case { 150, -1, -1, 0.75 }, Case { 120, 4, 100, 0 } })
    {
        AudioScan scan;
        scan.setAudioBpm (c.audioBpm);
        scan.setAudioOffsetBeats (c.audioOffset);
        scan.startScan (file.getFullPathName(), c.bpm, c.offset);
        scan.waitForScan();
        ScanRequest request;
        ASSERT_TRUE (refreshScanRequest (scan, request));
        auto notes = NoteScanWorker::traceWholeScan (request, {});
        ASSERT_EQ (notes.size(), 2u) << c.bpm << " BPM";
        std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.start < b.start; });
        AudioScan::Placement place;
        place.scanBpm = scan.getScanBpm();
        place.scanOffsetBeats = scan.getScanOffsetBeats();
        place.sampleRate = rec::rate;
        place.count = static_cast<std::int64_t> (take.samples.size());
        for (size_t i = 0; i < 2; ++i)
        {
            const double position = AudioScan::referencePositionAt (notes[i].start, place, c.audioBpm, c.audioOffset);
            EXPECT_NEAR (position / rec::rate, take.notes[i].start, 0.02) << c.bpm << " BPM, offset " << c.offset << ", note " << i;
        }
    }
}

// Recordings at other sample rates give the same notes; a stop request ends the run with
// nothing; samples that are not finite are read as silence.
TEST (ConvertRecording, RatesStopsAndBadSamples)
{
    const auto take = rec::plucked ("plucked", { { 57, 0.35 }, { 57, 0.35 }, { 64, 0.4 }, { 40, 0.5 } });
    for (const double rate : { 22050.0, 32000.0, 48000.0, 96000.0 })
    {
        // The same melody at this rate (linear interpolation is plenty for plucks).
        std::vector<float> resampled (static_cast<size_t> (take.samples.size() * rate / rec::rate));
        for (size_t i = 0; i < resampled.size(); ++i)
        {
            const double x = i * rec::rate / rate;
            const auto k = static_cast<size_t> (x);
            const double f = x - k;
            resampled[i] = static_cast<float> ((1 - f) * take.samples[k] + f * take.samples[std::min (k + 1, take.samples.size() - 1)]);
        }
        auto samples = std::make_shared<std::vector<float>> (std::move (resampled));
        ScanRequest request;
        request.audio.samples = std::shared_ptr<const float> (samples, samples->data());
        request.audio.count = static_cast<std::int64_t> (samples->size());
        request.audio.sampleRate = rate;
        rec::NoteScore score;
        score.add ("resampled", take.notes, heardNotesOf (NoteScanWorker::traceWholeScan (request, {})));
        EXPECT_EQ (score.found, 4) << rate << " Hz";
        EXPECT_EQ (score.heard, 4) << rate << " Hz";
        EXPECT_TRUE (NoteScanWorker::traceWholeScan (request, {}, [] { return true; }).empty()) << rate << " Hz";
    }

    auto bad = std::make_shared<std::vector<float>> (take.samples);
    for (size_t i = 20000; i < 20100; ++i)
        (*bad)[i] = i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    ScanRequest request;
    request.audio.samples = std::shared_ptr<const float> (bad, bad->data());
    request.audio.count = static_cast<std::int64_t> (bad->size());
    request.audio.sampleRate = rec::rate;
    const auto notes = NoteScanWorker::traceWholeScan (request, {});
    EXPECT_GE (notes.size(), 3u);
    for (const auto& n : notes)
    {
        EXPECT_TRUE (std::isfinite (n.start) && std::isfinite (n.len) && n.len > 0.0);
        for (const auto& p : n.PP)
            EXPECT_TRUE (std::isfinite (p.value));
    }
}

// Mains hum 46 dB below the music holds no note, before, between or after the notes.
TEST (ConvertRecording, AFaintHumHoldsNoNote)
{
    auto take = rec::plucked ("plucked", { { 60, 0.4 }, { 64, 0.4 } }, 0.8);
    take.samples.resize (take.samples.size() + static_cast<size_t> (rec::rate), 0.0f);
    for (size_t i = 0; i < take.samples.size(); ++i)
        take.samples[i] += static_cast<float> (0.002 * std::sin (rec::twoPi * 50.0 * i / rec::rate) + 0.001 * std::sin (rec::twoPi * 150.0 * i / rec::rate));
    const auto notes = convertTake (take.samples);
    ASSERT_EQ (notes.size(), 2u) << describeNotes (notes);
    EXPECT_EQ (notes[0].nn, 60);
    EXPECT_EQ (notes[1].nn, 64);
}

namespace
{
/** A partial of a held tone: its multiple of the key's frequency and its amplitude. */
struct Partial
{
    double multiple, amplitude;
};

/** A tone of these partials at `key`, held from 0.3 s to 1.3 s at `level` with 10 ms fades, in
    1.6 s of silence. */
std::vector<float> toneOfPartials (int key, const std::vector<Partial>& partials, double level)
{
    const double hz = 440.0 * std::pow (2.0, (key - 69.0) / 12.0);
    std::vector<float> take (static_cast<size_t> (1.6 * rec::rate), 0.0f);
    const auto first = static_cast<size_t> (0.3 * rec::rate), last = static_cast<size_t> (1.3 * rec::rate), fade = static_cast<size_t> (0.01 * rec::rate);
    for (size_t i = first; i < last; ++i)
    {
        const double t = static_cast<double> (i - first) / rec::rate;
        const double gain = level * std::min ({ 1.0, static_cast<double> (i - first) / fade, static_cast<double> (last - i) / fade });
        double v = 0.0;
        for (const auto& p : partials)
            v += p.amplitude * std::sin (rec::twoPi * p.multiple * hz * t);
        take[i] = static_cast<float> (gain * v);
    }
    return take;
}
} // namespace

// A registration of two ranks, the key and a fifth above it (and an octave above), repeats its
// waveform an octave below the key; with nothing sounding there a listener hears the key, and
// so does Convert. A tone an octave lower whose own fundamental is missing, or sounds 30 dB
// down under a low reed's formant, keeps that lower key: its odd partials still sound.
TEST (ConvertRecording, TwoRanksAFifthApartSoundTheirKey)
{
    struct Case
    {
        const char* name;
        double key;
        std::vector<Partial> partials; ///< multiples of the key's frequency, amplitudes
        int heard;
    };
    const std::vector<Partial> fifthRank { { 1, 1.0 }, { 2, 0.45 }, { 3, 0.25 }, { 4, 0.15 }, { 1.5, 0.7 }, { 3, 0.2 }, { 4.5, 0.1 } };
    const std::vector<Partial> withOctave { { 1, 0.8 }, { 2, 0.6 }, { 4, 0.3 }, { 1.5, 0.7 }, { 3, 0.4 } };
    const std::vector<Partial> hollow { { 2, 0.8 }, { 3, 1.0 }, { 4, 0.7 }, { 5, 0.5 }, { 6, 0.35 }, { 7, 0.25 } };
    // Relative to the third harmonic: -30, -11, 0, -9, -32, -38, -30 dB.
    const std::vector<Partial> lowReed { { 1, 0.032 }, { 2, 0.28 }, { 3, 1.0 }, { 4, 0.35 }, { 5, 0.025 }, { 6, 0.013 }, { 7, 0.032 }, { 8, 0.06 } };
    // A low reed's formant lifts its second harmonic 18 dB and more over the rest of its
    // series (-23, 0, -23, -18, -27, -34 dB, or with its fourth harmonic at -14 dB): its period
    // is still the key's. A flute's faint
    // breath at half its frequency, and a series at half the frequency that stops after 1.5
    // times it, keep the key they sound.
    const std::vector<Partial> hollowReed { { 1, 0.07 }, { 2, 1.0 }, { 3, 0.07 }, { 4, 0.12 }, { 5, 0.045 }, { 6, 0.02 } };
    const std::vector<Partial> brighterReed { { 1, 0.06 }, { 2, 1.0 }, { 3, 0.06 }, { 4, 0.19 }, { 5, 0.05 }, { 6, 0.02 } };
    // A high oboe's formant lifts its second harmonic over a fundamental 18 dB down, and its
    // upper partials fade fast (-25, -34, -33, -33 dB).
    const std::vector<Partial> highReed { { 1, 0.125 }, { 2, 1.0 }, { 3, 0.056 }, { 4, 0.02 }, { 5, 0.022 }, { 6, 0.022 } };
    const std::vector<Partial> breath { { 0.5, 0.02 }, { 1, 1.0 }, { 1.5, 0.025 }, { 2, 0.1 }, { 3, 0.05 } };
    const std::vector<Partial> stopsEarly { { 0.5, 0.07 }, { 1, 1.0 }, { 1.5, 0.07 }, { 2, 0.05 } };
    // A lead's second voice a fourth under the key (its fifth an octave down) is the loudest, and
    // the previous note's reverb leaves half the key 33 dB under the key's voice.
    const std::vector<Partial> fourthUnder { { 0.75, 1.0 }, { 1.5, 0.3 }, { 2.25, 0.2 }, { 3, 0.1 }, { 1, 0.5 },
                                             { 2, 0.25 }, { 3, 0.1 }, { 4, 0.06 }, { 0.5, 0.011 } };
    // The note before, a minor sixth up, leaves its lower voice ringing at 1.25 and 2.5 times the key.
    std::vector<Partial> fourthUnderAfterSixth = fourthUnder;
    fourthUnderAfterSixth.insert (fourthUnderAfterSixth.end(), { { 1.25, 0.06 }, { 2.5, 0.04 } });
    const Case cases[] {
        { "ranks at the key and a fourth under it, F4", 65, fourthUnder, 65 },
        { "ranks at the key and a fourth under it, A#4", 70, fourthUnder, 70 },
        { "ranks at the key and a fourth under it after a sixth, B4", 71, fourthUnderAfterSixth, 71 },
        { "ranks at the key and a fourth under it after a sixth, G#4", 68, fourthUnderAfterSixth, 68 },
        { "ranks at the key and a fifth up, C3", 48, fifthRank, 48 },  { "ranks at the key and a fifth up, G4", 67, fifthRank, 67 },
        { "ranks at the key and a fifth up, C5", 72, fifthRank, 72 },  { "ranks at the key, a fifth and an octave up, E4", 64, withOctave, 64 },
        { "a fundamental missing, A2", 45, hollow, 45 },               { "a fundamental missing, D4", 62, hollow, 62 },
        { "a low reed's weak fundamental, D#3", 51, lowReed, 51 },      { "a low reed's weak fundamental, A2", 45, lowReed, 45 },
        { "a low reed's second harmonic over a faint series, G#3", 56, hollowReed, 56 },
        { "a low reed's second harmonic over a faint series, A#3", 58, hollowReed, 58 },
        { "a low reed's second harmonic over a faint series and its fourth 14 dB down, G#3", 56, brighterReed, 56 },
        { "a high reed's second harmonic over faint upper partials, E5", 76, highReed, 76 },
        { "a high reed's second harmonic over faint upper partials, D5", 74, highReed, 74 },
        { "a flute's faint breath at half its frequency, G#5", 80, breath, 80 },
        { "a series at half the frequency stopping after 1.5 times it, G#4", 68, stopsEarly, 68 },
    };
    for (const auto& c : cases)
    {
        const auto notes = convertTake (toneOfPartials (c.key, c.partials, 0.25));
        EXPECT_FALSE (notes.empty()) << c.name;
        for (const auto& n : notes)
            EXPECT_EQ (n.nn, c.heard) << c.name << ": " << describeNotes (notes);
    }
}

// An organ's registration with a rank an octave (or two) below the key sounds that pure low
// rank strongest, and the tracker follows it; the partials of the key's series that no rank
// sounds (5, 7, 11, 13 times the low rank) are silent, and Convert moves the note up to the
// key played. A real low tone, its series whole or fading as it climbs, or a tone an octave
// up ringing over a fainter one, keeps the key it sounds.
TEST (ConvertRecording, RanksBelowTheKeySoundTheKey)
{
    struct Case
    {
        const char* name;
        double key;
        std::vector<Partial> partials; ///< multiples of the key's frequency, amplitudes
        int heard;
    };
    // Sine ranks at half the key, the key, its fifth, its octave and above.
    const std::vector<Partial> subOctave { { 0.5, 1.0 }, { 1, 0.9 }, { 1.5, 0.5 }, { 2, 0.6 }, { 3, 0.3 }, { 4, 0.3 } };
    const std::vector<Partial> octavesOnly { { 0.5, 1.0 }, { 1, 0.8 }, { 2, 0.7 }, { 4, 0.25 } };
    const std::vector<Partial> quarter { { 0.25, 1.0 }, { 0.5, 1.0 }, { 1, 0.6 }, { 1.5, 0.2 }, { 2, 0.3 } };
    // A low registration whose upper ranks fade: the key's fifth 21 dB under the lowest rank,
    // though still 12 dB within the key's own rank.
    const std::vector<Partial> quarterFading { { 0.25, 1.0 }, { 0.5, 0.64 }, { 1, 0.33 }, { 1.5, 0.085 }, { 2, 0.12 } };
    // The key's fifth 31 dB down under the rank below: the octave above that rank is still the key.
    const std::vector<Partial> faintFifth { { 0.5, 1.0 }, { 1, 0.3 }, { 1.5, 0.028 }, { 2, 0.2 }, { 3, 0.15 }, { 4, 0.05 } };
    // Low tones: a whole series falling 6 dB an octave, one falling steeply (a flute's), one
    // whose odd partials sound weak.
    const std::vector<Partial> wholeSeries { { 1, 1.0 }, { 2, 0.5 }, { 3, 0.33 }, { 4, 0.25 }, { 5, 0.2 },  { 6, 0.17 }, { 7, 0.14 },
                                             { 8, 0.12 }, { 9, 0.11 }, { 10, 0.1 }, { 11, 0.09 }, { 12, 0.08 }, { 13, 0.08 } };
    const std::vector<Partial> fading { { 1, 1.0 }, { 2, 0.3 }, { 3, 0.1 }, { 4, 0.03 }, { 5, 0.01 }, { 6, 0.004 } };
    // A lead's nearly pure tone: its octave 16 dB down, a lone sixth partial 26 dB down.
    const std::vector<Partial> nearlyPure { { 1, 1.0 }, { 2, 0.16 }, { 3, 0.09 }, { 6, 0.05 } };
    const std::vector<Partial> oddWeak { { 1, 1.0 }, { 2, 0.8 }, { 3, 0.2 }, { 4, 0.5 }, { 5, 0.08 }, { 6, 0.35 },
                                         { 7, 0.06 }, { 8, 0.25 }, { 10, 0.15 }, { 11, 0.03 }, { 12, 0.1 } };
    // Ranks at half the key and up, with a mixture's faint partial (-22 dB) between the upper
    // ranks, 16 dB under them; and a low reed whose fundamental sounds 20 dB down, its
    // fifth and seventh partials as faint between its even ones.
    const std::vector<Partial> faintMixture { { 0.5, 0.7 }, { 1, 1.0 }, { 1.5, 0.8 }, { 2, 0.45 }, { 3, 0.28 },
                                              { 4, 0.22 },  { 5, 0.07 }, { 6, 0.35 },  { 5.5, 0.08 } };
    const std::vector<Partial> weakFundamental { { 1, 0.1 }, { 2, 1.0 }, { 3, 0.63 }, { 4, 0.45 }, { 5, 0.045 }, { 6, 0.45 }, { 7, 0.063 }, { 8, 0.09 } };
    // A rank below the key under the key, its fifth and its octave, and nothing above them:
    // relative to the low rank -7, 0, -6, -12 dB, then silence.
    const std::vector<Partial> stacked { { 0.5, 0.45 }, { 1, 1.0 }, { 1.5, 0.5 }, { 2, 0.25 } };
    // The same cliff over a plucked string's series whose third partial is weaker than its
    // fourth, and over a voice's, whose formants end its series an octave higher up.
    const std::vector<Partial> plucked { { 1, 0.45 }, { 2, 1.0 }, { 3, 0.22 }, { 4, 0.35 } };
    const std::vector<Partial> voice { { 1, 0.45 }, { 2, 1.0 }, { 3, 0.5 }, { 4, 0.25 } };
    // A drawbar registration of ranks at half the key, the key's fifth, its octave and up, the
    // key's own rank 14 dB under the rank below; relative to that low rank its 5th, 7th, 11th
    // and 13th partials sound -27, -17, -24 and -30 dB (the gaps not clean enough to read as
    // ranks and gaps). The same series an octave lower with its 5th partial sounding (-10 dB)
    // is a tone whose second harmonic is weak.
    const std::vector<Partial> faintKeyRank { { 0.5, 1.0 }, { 1, 0.2 },   { 1.5, 0.9 },  { 2, 0.7 },   { 2.5, 0.045 }, { 3, 0.4 },
                                              { 3.5, 0.14 }, { 4, 0.28 }, { 5, 0.7 },   { 5.5, 0.063 }, { 6, 0.5 },   { 6.5, 0.03 } };
    std::vector<Partial> weakSecond = faintKeyRank;
    weakSecond[4].amplitude = 0.3;
    // The fifth's rank 7 dB under the rank below and the key's rank 18 dB under it, as a short
    // note's windows blurred by its neighbours' releases read them.
    std::vector<Partial> fainterFifth = faintKeyRank;
    fainterFifth[1].amplitude = 0.12;
    fainterFifth[2].amplitude = 0.45;
    const Case cases[] {
        { "ranks at half the key, the key's fifth and octaves over a faint key rank, G#4", 68, faintKeyRank, 68 },
        { "ranks at half the key, the key's fifth and octaves over a faint key rank, A4", 69, faintKeyRank, 69 },
        { "ranks at half the key, the key's fifth and octaves over a faint key rank, F4", 65, faintKeyRank, 65 },
        { "ranks at half the key, a fainter fifth and octaves over a faint key rank, A#4", 70, fainterFifth, 70 },
        { "a series whose second harmonic is weak, G#3", 68, weakSecond, 56 },
        { "ranks at half the key, the key, its fifth and octaves, C4", 60, subOctave, 60 },
        { "ranks at half the key, the key, its fifth and octaves, G4", 67, subOctave, 67 },
        { "ranks at half the key and octaves up, E4", 64, octavesOnly, 64 },
        { "ranks at a quarter and half the key, the key, its fifth and octave, D4", 62, quarter, 62 },
        { "ranks at a quarter and half the key, the key, a fading fifth and octave, A#4", 70, quarterFading, 70 },
        { "ranks at half the key, the key, a faint fifth and octaves, C4", 60, faintFifth, 60 },
        { "a whole series, C3", 48, wholeSeries, 48 },
        { "a flute's fading series, G3", 55, fading, 55 },
        { "a lead's nearly pure tone, E4", 64, nearlyPure, 64 },
        { "a series with weak odd partials, A2", 45, oddWeak, 45 },
        { "ranks at half the key, the key, its fifth and octave and none above, C4", 60, stacked, 60 },
        { "ranks at half the key, the key, its fifth and octave and none above, F3", 53, stacked, 53 },
        { "ranks at half the key, the key, its fifth and octave and none above, G4", 67, stacked, 67 },
        { "ranks at half the key and up with a faint mixture partial between, E4", 64, faintMixture, 64 },
        { "a low reed's weak fundamental under faint odd partials, E3", 52, weakFundamental, 52 },
        { "a plucked series ending at its fourth partial, C3", 48, plucked, 48 },
        { "a voice's series ending at its fourth partial, E4", 64, voice, 64 },
    };
    for (const auto& c : cases)
    {
        const auto notes = convertTake (toneOfPartials (c.key, c.partials, 0.2));
        EXPECT_FALSE (notes.empty()) << c.name;
        for (const auto& n : notes)
            EXPECT_EQ (n.nn, c.heard) << c.name << ": " << describeNotes (notes);
    }
}

namespace
{
/** A key struck at 0.2 s and struck again at 0.9 s, the second stroke damping the first: each
    stroke's partials (multiples of the key's frequency, amplitudes) start within 2 ms and die
    away, the higher ones faster. */
std::vector<float> struckTwice (int key, const std::vector<Partial>& partials)
{
    const double hz = 440.0 * std::pow (2.0, (key - 69.0) / 12.0);
    std::vector<float> take (static_cast<size_t> (1.8 * rec::rate), 0.0f);
    for (const double at : { 0.2, 0.9 })
    {
        const auto first = static_cast<size_t> (at * rec::rate);
        for (size_t i = first; i < std::min (take.size(), first + static_cast<size_t> (0.7 * rec::rate)); ++i)
        {
            const double t = static_cast<double> (i - first) / rec::rate;
            double v = 0.0;
            for (const auto& p : partials)
                v += p.amplitude * std::exp (-t * (0.8 + 0.2 * p.multiple) / 0.5) * std::sin (rec::twoPi * p.multiple * hz * t);
            take[i] = static_cast<float> (0.2 * std::min (1.0, t / 0.002) * v);
        }
    }
    return take;
}
} // namespace

// A struck tone (a steel drum's, a mallet's low key) may sound its octave 10 dB over its
// fundamental, its fifth and seventh partials faint: against its loud even partials it looks
// like ranks an octave below the key with silent gaps. But its third and fifth partials thin
// out as a series does, so its waveform repeats at the key struck, which both strokes keep. The
// same tone with no odd partials of that key at all is the octave, and stays there; so is an
// organ's registration of ranks below the key, whose rank below sounds over the key's own.
TEST (ConvertRecording, AStruckToneWhoseOctaveOutweighsItsFundamentalKeepsItsKey)
{
    struct Case
    {
        const char* name;
        int key;
        std::vector<Partial> partials; ///< multiples of the key's frequency, amplitudes
        int heard;
    };
    // Relative to the octave: -10, 0, -15, 0, -28, -12, -34, -16, -50, -46 dB.
    const std::vector<Partial> steelDrum { { 1, 0.32 }, { 2, 1.0 },   { 3, 0.18 },  { 4, 1.0 },     { 5, 0.04 },
                                           { 6, 0.25 }, { 7, 0.02 },  { 8, 0.16 },  { 9, 0.0032 }, { 10, 0.005 } };
    const std::vector<Partial> evenOnly { { 2, 1.0 }, { 4, 1.0 }, { 6, 0.25 }, { 8, 0.16 }, { 10, 0.005 } };
    // A percussive organ's ranks at half the key, the key, its fifth and octave: the rank below
    // the loudest, the fifth's rank faint (-22 dB) and a 42 dB deep gap over it, struck and
    // dying away like a mallet's. The key is the octave over the rank below.
    const std::vector<Partial> percussiveOrgan { { 1, 1.0 },   { 2, 0.4 },    { 3, 0.08 },  { 4, 0.25 },
                                                 { 5, 0.008 }, { 6, 0.35 }, { 7, 0.006 }, { 8, 0.005 } };
    const Case cases[] {
        { "a steel drum's C3", 48, steelDrum, 48 },
        { "a steel drum's G3", 55, steelDrum, 55 },
        { "a steel drum's A3", 57, steelDrum, 57 },
        { "even partials only over C3", 48, evenOnly, 60 },
        { "even partials only over G3", 55, evenOnly, 67 },
        { "a percussive organ's ranks under C4", 48, percussiveOrgan, 60 },
        { "a percussive organ's ranks under F4", 53, percussiveOrgan, 65 },
    };
    for (const auto& c : cases)
    {
        const auto notes = convertTake (struckTwice (c.key, c.partials));
        EXPECT_EQ (notes.size(), 2u) << c.name << ": " << describeNotes (notes);
        for (size_t k = 0; k < notes.size(); ++k)
        {
            EXPECT_EQ (notes[k].nn, c.heard) << c.name << ": " << describeNotes (notes);
            EXPECT_NEAR (notes[k].start / 2.0, k == 0 ? 0.2 : 0.9, 0.05) << c.name << ": " << describeNotes (notes);
        }
    }
}

namespace
{
struct PlayedOnRanks
{
    int key;
    double start, length;
};

/** Notes played on an organ registration of sine ranks (multiples of the key, amplitudes), each
    with a 5 ms attack and a release dying 60 dB over 0.25 s after the key lets go; the rank a
    fifth over the key slow to speak where `slowFifth`. */
std::vector<float> playedOnRanks (const std::vector<PlayedOnRanks>& played, const std::vector<std::pair<double, double>>& ranks, bool slowFifth)
{
    std::vector<float> take (static_cast<size_t> (2.2 * rec::rate), 0.0f);
    for (const auto& p : played)
    {
        const double hz = 440.0 * std::pow (2.0, (p.key - 69.0) / 12.0);
        const auto first = static_cast<size_t> (p.start * rec::rate);
        for (size_t i = first; i < take.size(); ++i)
        {
            const double t = static_cast<double> (i - first) / rec::rate;
            const double gain = 0.15 * std::min (1.0, t / 0.005) * (t < p.length ? 1.0 : std::pow (10.0, -3.0 * (t - p.length) / 0.25));
            if (t > p.length + 0.25)
                break;
            double v = 0.0;
            for (const auto& [multiple, amplitude] : ranks)
                v += amplitude * (slowFifth && multiple == 1.5 ? 1.0 - std::exp (-t / 0.06) : 1.0) * std::sin (rec::twoPi * multiple * hz * t);
            take[i] += static_cast<float> (gain * v);
        }
    }
    return take;
}
} // namespace

// A quick run played on an organ registration of a rank below the key under the key, its
// fifth and its octave, the fifth's rank slow to speak: a short note ends before that rank
// reaches its full voice, yet it plays on the registration of the notes around it and sounds
// its key. On a registration whose rank below the key sounds loudest, over the key's fifth and
// octave, the run's short notes blur into each other's releases, and still each sounds its key.
TEST (ConvertRecording, AQuickRunOnARankBelowTheKeySoundsItsKeys)
{
    struct Case
    {
        const char* name;
        std::vector<PlayedOnRanks> played;
        std::vector<std::pair<double, double>> ranks;
        bool slowFifth;
    };
    const Case cases[] {
        { "a slow fifth rank over the key",
          { { 60, 0.3, 0.45 }, { 62, 0.8, 0.09 }, { 64, 0.92, 0.09 }, { 65, 1.04, 0.09 }, { 67, 1.16, 0.09 }, { 64, 1.28, 0.45 } },
          { { 0.5, 0.45 }, { 1, 1.0 }, { 1.5, 0.5 }, { 2, 0.25 } },
          true },
        { "the rank below the key loudest",
          { { 60, 0.3, 0.45 }, { 56, 0.9, 0.13 }, { 58, 1.02, 0.13 }, { 60, 1.14, 0.13 }, { 61, 1.26, 0.13 }, { 60, 1.38, 0.45 } },
          { { 0.5, 1.0 }, { 1, 0.45 }, { 1.5, 0.5 }, { 2, 0.8 }, { 4, 0.07 } },
          false },
    };
    for (const auto& c : cases)
    {
        const auto notes = convertTake (playedOnRanks (c.played, c.ranks, c.slowFifth));
        ASSERT_EQ (notes.size(), c.played.size()) << c.name << ": " << describeNotes (notes);
        for (size_t i = 0; i < c.played.size(); ++i)
            EXPECT_EQ (notes[i].nn, c.played[i].key) << c.name << ", note " << i << ": " << describeNotes (notes);
    }
}
