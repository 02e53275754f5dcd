// A sketch rendered by the built-in synthesiser, scanned and converted back: the notes come
// back on their keys and starts, a vibrato and a bend inside their notes, a key struck twice
// as two notes.
#include "analysis/AudioScan.h"
#include "analysis/NoteScanWorker.h"
#include "files/OfflineRender.h"
#include "instruments/synth/BuiltInSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
NoteData sketchNote (int id, int key, double start, double length, const std::function<double (double)>& bend)
{
    NoteData n;
    n.id = id;
    n.nn = key;
    n.start = start;
    n.len = length;
    n.vel = 100;
    for (int i = 0; i <= 48; ++i)
        n.PP.push_back (PitchPoint (i / 48.0, bend (i / 48.0)));
    n.ensureDefaultPressureCurve();
    n.ensureDefaultSlideCurve();
    n.ensureDefaultPanCurve();
    return n;
}

/** The pitch of a note at a beat inside it. */
double pitchAt (const NoteData& n, double beat)
{
    return n.nn + n.pitchOffsetAtFraction ((beat - n.start) / n.len);
}
} // namespace

TEST (ConvertRoundTrip, ASynthesisedSketchConvertsBackIntoItsNotes)
{
    const auto flat = [] (double) { return 0.0; };
    // 40 cents of vibrato at 5.5 Hz over a beat of half a second; a bend up three semitones.
    const auto vibrato = [] (double t) { return 0.4 * std::sin (6.283185307 * 2.75 * t); };
    const auto bend = [] (double t) { return 3.0 * std::clamp (2.0 * t - 0.5, 0.0, 1.0); };
    const std::vector<NoteData> sketch {
        sketchNote (1, 59, 0.5, 1.0, flat),     sketchNote (2, 63, 1.5, 1.0, vibrato), sketchNote (3, 66, 2.5, 1.5, bend),
        sketchNote (4, 61, 4.0, 1.0, flat),     sketchNote (5, 61, 5.0, 1.0, flat),    sketchNote (6, 47, 6.0, 1.0, flat),
        sketchNote (7, 71, 7.0, 1.0, vibrato), sketchNote (8, 64, 8.0, 1.0, flat),
    };
    const juce::TemporaryFile temp (".wav");
    const auto file = temp.getFile();
    for (const auto& [name, waveform] : { std::pair { "sine", 0 }, std::pair { "saw", 1 }, std::pair { "square", 3 } })
    {
        BuiltInSynth synth;
        synth.setSampleRate (44100.0);
        synth.setWaveform (waveform);
        RenderSettings settings;
        settings.endBeat = 9.5;
        settings.tailSeconds = 0.5;
        ASSERT_TRUE (renderSketchToWav (file, [&synth] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { synth.renderNextBlock (b, m); },
                                        sketch, settings));
        AudioScan scan;
        scan.startScan (file.getFullPathName(), 120.0, 0.0);
        scan.waitForScan();
        ScanRequest request;
        ASSERT_TRUE (refreshScanRequest (scan, request)) << name;
        auto notes = NoteScanWorker::traceWholeScan (request, {});
        std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.start < b.start; });
        ASSERT_EQ (notes.size(), sketch.size()) << name;
        std::vector<double> lags;
        for (size_t i = 0; i < notes.size(); ++i)
            lags.push_back (std::abs (notes[i].start - sketch[i].start));
        std::nth_element (lags.begin(), lags.begin() + 4, lags.end());
        EXPECT_LE (lags[4], 0.04) << name << ": the median note starts within 20 ms";
        for (size_t i = 0; i < notes.size(); ++i)
        {
            const auto& heard = notes[i];
            const auto& played = sketch[i];
            EXPECT_EQ (heard.nn, played.nn) << name << ", note " << i;
            EXPECT_NEAR (heard.start, played.start, 0.1) << name << ", note " << i << " (50 ms)";
            // The curve follows the played pitch over the middle of the note.
            double sum = 0.0;
            int count = 0;
            for (double beat = played.start + 0.15; beat < played.start + played.len - 0.15; beat += 0.01, ++count)
                sum += std::pow (pitchAt (heard, beat) - pitchAt (played, beat), 2.0);
            EXPECT_LT (100.0 * std::sqrt (sum / count), 15.0) << name << ", note " << i << ": cents RMS";
        }
    }
}
