// Convert on recordings that sit off zero: the offset and slow drift are taken out of what
// is analysed only; the notes are those of the same recording centred.
#include "AnalysisTestSupport.h"
#include "RecordingRenders.h"
#include "analysis/AudioScan.h"
#include "analysis/DriftRemoval.h"
#include "analysis/NoteScanWorker.h"

namespace
{
namespace rec = vt::test::recordings;

/** A tone riding on `offset` plus a slow sway of `swayDepth` at 0.5 Hz. */
std::vector<float> offCentre (const std::vector<float>& tone, double offset, double swayDepth = 0.0)
{
    std::vector<float> v (tone.size());
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = tone[i] + static_cast<float> (offset + swayDepth * std::sin (rec::twoPi * 0.5 * static_cast<double> (i) / rec::rate));
    return v;
}

std::vector<float> scaledBy (std::vector<float> v, float gain)
{
    for (auto& s : v)
        s *= gain;
    return v;
}

struct ConvertedAndPlayed
{
    std::vector<std::pair<int, double>> notes; ///< key, start in seconds
    std::vector<float> played;                 ///< the reference audio over the first 1000 samples
};

/** The samples written to a file, scanned at 120 BPM, converted as the scan panel's Convert
    does, and played as reference audio from the start. */
ConvertedAndPlayed scanConvertAndPlay (const std::vector<float>& samples)
{
    vt::test::analysis::TempFolder folder;
    const auto file = folder.file ("take.wav");
    vt::test::analysis::writeWav (file, { samples }, rec::rate);
    AudioScan scan;
    scan.startScan (file.getFullPathName(), 120.0, 0.0);
    scan.waitForScan();
    ConvertedAndPlayed out;
    ScanRequest request;
    if (! refreshScanRequest (scan, request))
        return out;
    for (const auto& n : NoteScanWorker::traceWholeScan (request, {}))
        out.notes.emplace_back (n.nn, n.start / 2.0);
    std::sort (out.notes.begin(), out.notes.end(), [] (const auto& a, const auto& b) { return a.second < b.second; });
    scan.setReferencePlaybackOn (true);
    scan.setReferenceGain (1.0f);
    juce::AudioBuffer<float> block (1, 1000);
    block.clear();
    scan.mixReferenceAudio (block, 0.0, 2.0 / rec::rate);
    out.played.assign (block.getReadPointer (0), block.getReadPointer (0) + 1000);
    return out;
}

std::string describeKeys (const std::vector<std::pair<int, double>>& notes)
{
    std::string s;
    for (const auto& [key, start] : notes)
        s += std::to_string (key) + " at " + std::to_string (start).substr (0, 5) + " s; ";
    return s;
}
} // namespace

// The filter leaves a 41 Hz E1 (the lowest string of a bass) as it was and takes out what
// sits under it, with no step at either end of the file.
TEST (DriftRemoval, KeepsALowEAndTakesOutOffsetAndSway)
{
    constexpr double rate = 20000.0, hz = 41.2;
    struct Case
    {
        const char* name;
        double offset, sway;
    };
    for (const auto& c : { Case { "centred", 0.0, 0.0 }, Case { "offset 0.5", 0.5, 0.0 }, Case { "offset -0.9", -0.9, 0.0 },
                           Case { "swaying 0.3 at 0.5 Hz round 0.2", 0.2, 0.3 } })
    {
        SCOPED_TRACE (c.name);
        std::vector<float> x (static_cast<size_t> (3.0 * rate));
        std::vector<double> tone (x.size());
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = static_cast<double> (i) / rate;
            tone[i] = 0.09 * std::sin (rec::twoPi * hz * t);
            x[i] = static_cast<float> (tone[i] + c.offset + c.sway * std::sin (rec::twoPi * 0.5 * t));
        }
        vt::audionotes::removeDrift (x, rate);
        double worst = 0.0, worstAtEnds = 0.0;
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double error = std::abs (x[i] - tone[i]);
            const bool nearEnd = i < static_cast<size_t> (0.1 * rate) || i >= x.size() - static_cast<size_t> (0.1 * rate);
            (nearEnd ? worstAtEnds : worst) = std::max (nearEnd ? worstAtEnds : worst, error);
        }
        // The tone itself within 2 % of its amplitude. Within a tenth of a second of the ends
        // the mirrored tone beyond them leaves a little, far less than the offset was: no step.
        EXPECT_LT (worst, 0.02 * 0.09);
        EXPECT_LT (worstAtEnds, 0.4 * 0.09);
    }

    std::vector<float> empty;
    vt::audionotes::removeDrift (empty, rate);
    EXPECT_TRUE (empty.empty());
    std::vector<float> one { 0.7f };
    vt::audionotes::removeDrift (one, rate);
    EXPECT_NEAR (one[0], 0.0f, 1e-6f);
}

// A recording sitting off zero converts into the notes it holds centred, with nothing at the
// file's start, however large the offset; the reference audio still plays it as it is.
TEST (DriftRemoval, AnOffsetRecordingConvertsIntoTheSameNotes)
{
    const auto line = rec::plucked ("line", { { 57, 0.4 }, { 60, 0.4 }, { 64, 0.5 } }, 0.05);
    auto lowE = rec::silence (0.4);
    rec::addAt (lowE, vt::test::analysis::harmonicTone ([] (double) { return 28.0; }, 0.9, rec::rate, 0.0, 0.02), 0.4);
    lowE.resize (static_cast<size_t> (1.6 * rec::rate), 0.0f);
    struct Take
    {
        const char* name;
        std::vector<float> samples;
        std::vector<int> keys;
    };
    for (const auto& take : { Take { "plucked A3 C4 E4", line.samples, { 57, 60, 64 } }, Take { "sine E1", lowE, { 28 } } })
    {
        const auto centred = scanConvertAndPlay (take.samples);
        std::vector<int> keys;
        for (const auto& n : centred.notes)
            keys.push_back (n.first);
        ASSERT_EQ (keys, take.keys) << take.name << ": " << describeKeys (centred.notes);

        float peak = 0.0f;
        for (const float s : take.samples)
            peak = std::max (peak, std::abs (s));
        struct Offset
        {
            double offset, sway;
        };
        for (const auto& o : { Offset { 0.03, 0.0 }, Offset { 0.5, 0.0 }, Offset { 0.9, 0.0 }, Offset { -0.5, 0.0 }, Offset { 0.3, 0.3 } })
        {
            SCOPED_TRACE (testing::Message() << take.name << ", offset " << o.offset << ", sway " << o.sway);
            // The tone scaledBy down as far as the offset needs to stay within full scale.
            const float gain = std::min (1.0f, static_cast<float> ((0.98 - std::abs (o.offset) - o.sway) / peak));
            const auto toneAlone = scaledBy (take.samples, gain);
            const auto shifted = offCentre (toneAlone, o.offset, o.sway);
            const auto heard = scanConvertAndPlay (shifted);
            EXPECT_EQ (heard.notes.size(), centred.notes.size()) << describeKeys (heard.notes);
            if (heard.notes.size() != centred.notes.size())
                continue;
            for (size_t i = 0; i < heard.notes.size(); ++i)
            {
                EXPECT_EQ (heard.notes[i].first, centred.notes[i].first) << describeKeys (heard.notes);
                EXPECT_NEAR (heard.notes[i].second, centred.notes[i].second, 0.02) << describeKeys (heard.notes);
            }
            for (size_t i = 0; i < heard.played.size(); i += 97)
                EXPECT_NEAR (heard.played[i], shifted[i], 1e-4f) << i;
        }
    }
}
