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
