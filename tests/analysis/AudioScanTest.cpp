/*
 * Runs AudioScan from a file on disk to its spectrogram, its mono reference audio and the notes
 * converted from it. Most tests write a small WAV, start a scan, wait until it stops running and
 * only then read the results, because scanning goes on in the background. Reference playback is
 * checked by mixing into a cleared block at a chosen beat and comparing the samples with values
 * computed from the tempo. The later tests cover what happens when scans are replaced, cancelled,
 * unreadable or mixed from another thread. Placement arithmetic and setting limits are tested
 * without any scan.
 */
#include "AnalysisTestSupport.h"
#include "analysis/AudioScan.h"
#include "analysis/NoteScanWorker.h"

using namespace vt::test::analysis;

namespace
{
// Tells only that the scan is no longer running. A cancelled or unreadable scan finishes as well,
// so callers check the outcome separately.
bool scanFinished (AudioScan& scan)
{
    return waitFor ([&] { return ! scan.isScanning(); });
}

/** The keys and starts (beats) Convert makes of the shown scan. */
std::vector<std::pair<int, double>> keysConvertedFrom (const AudioScan& scan)
{
    // A scan that cannot fill the request yields an empty list, which the size checks in the tests
    // then catch.
    ScanRequest request;
    if (! refreshScanRequest (scan, request))
        return {};
    std::vector<std::pair<int, double>> keys;
    for (const auto& n : NoteScanWorker::traceWholeScan (request, {}))
        keys.emplace_back (n.nn, n.start);
    // Ordered by start so that the tests can index the notes in time order.
    std::sort (keys.begin(), keys.end(), [] (const auto& a, const auto& b) { return a.second < b.second; });
    return keys;
}

/** What the scan shows, plays and converts. */
struct ShownScan
{
    juce::String path;
    double bpm = 0.0;
    int sampleCount = 0, columns = 0;
    std::vector<float> magnitudes;
    std::vector<float> played;
    std::vector<std::pair<int, double>> converted;
};

// Takes a snapshot that can be compared after a later scan. The playback part needs reference
// playback switched on beforehand; otherwise the samples stay zero and comparing them proves
// nothing.
ShownScan shownScanOf (AudioScan& scan)
{
    // The values follow the order of the struct's fields; `played` is left empty here and filled
    // from the block below.
    ShownScan s { scan.getFilePath(), scan.getScanBpm(), scan.getReferenceSampleCount(), scan.getColumnCount(), scan.copyMagnitudes(), {}, keysConvertedFrom (scan) };
    juce::AudioBuffer<float> block (1, 256);
    // A new AudioBuffer does not zero its samples and mixing adds to what is there, so the block
    // is cleared first.
    block.clear();
    // Beat 1 at 120 BPM is 0.5 s, sample 22050. Had the tempo changed to 90 BPM, the same beat
    // would read sample 29400, so this also exposes a changed placement.
    scan.mixReferenceAudio (block, 1.0, 2.0 / 44100.0);
    s.played.assign (block.getReadPointer (0), block.getReadPointer (0) + 256);
    return s;
}
} // namespace

TEST (AudioScan, ScansAFileIntoSpectrogramAndMonoReference)
{
    TempFolder t;
    const auto file = t.file ("tone.wav");
    // Left 440 Hz, right silent: the mono mix is half the left channel.
    writeWav (file, { sine (440.0, 44100.0, 44100), std::vector<float> (44100, 0.0f) }, 44100.0);

    AudioScan scan;
    scan.startScan (file.getFullPathName(), 120.0, 0.0);
    ASSERT_TRUE (scanFinished (scan));
    EXPECT_FALSE (scan.hasFailed());
    EXPECT_FLOAT_EQ (scan.getProgress(), 1.0f);
    EXPECT_TRUE (scan.hasImage());
    // 40 columns agree with a 4096-sample window moved by 1024: (44100 - 4096) / 1024 is 39 whole
    // steps, plus the first window.
    EXPECT_EQ (scan.getColumnCount(), 40);
    EXPECT_EQ (scan.getReferenceSampleCount(), 44100);
    EXPECT_EQ (scan.getFftSizeLabel(), "4096");
    const auto snapshot = scan.getImageSnapshot();
    EXPECT_TRUE (snapshot.valid);
    EXPECT_EQ (snapshot.image.getWidth(), 40);
    EXPECT_EQ (snapshot.image.getHeight(), 348);
    const auto mags = scan.copyMagnitudes();
    // Magnitudes are stored column after column, 348 rows each, so this points at column 20, in
    // the middle of the tone and away from its edges.
    const float* column = mags.data() + 20 * 348;
    EXPECT_NEAR (std::max_element (column, column + 348) - column, 192, 1);

    // Reference playback at the scan tempo: beat b plays sample b x 0.5 s x 44100.
    scan.setReferencePlaybackOn (true);
    scan.setReferenceGain (1.0f);
    ASSERT_TRUE (scan.hasReferenceAudio());
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    // 0.25 beat is 0.125 s, which falls halfway between two samples, so the mix has to
    // interpolate. Reading the nearest sample would miss the tolerance below.
    const double beat = 0.25; // between samples: 5512.5
    // The last argument is the beats per output sample. At the scan tempo and the file's own rate,
    // each output sample advances the reference by exactly one sample.
    scan.mixReferenceAudio (block, beat, 120.0 / 60.0 / 44100.0);
    for (int i = 0; i < 64; ++i)
    {
        const double expected = 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (5512.5 + i) / 44100.0); // half the left
        EXPECT_NEAR (block.getSample (0, i), expected, 2e-4) << i;
        // The reference is mono, so both output channels must get identical samples.
        EXPECT_EQ (block.getSample (1, i), block.getSample (0, i));
    }

    scan.clear();
    EXPECT_FALSE (scan.hasImage());
    EXPECT_FALSE (scan.hasReferenceAudio());
    EXPECT_EQ (scan.getColumnCount(), 0);
}

// Calls the static placement functions directly, with no file and no scan.
TEST (AudioScan, ReferencePlacementFollowsOffsetsAndTempo)
{
    AudioScan::Placement p;
    p.scanBpm = 120.0;
    p.sampleRate = 44100.0;
    p.count = 100000;
    struct Case
    {
        const char* name;
        // An audioBpm of -1 stands for no separate file tempo.
        double beat, audioBpm, audioOffset, scanOffset, mp3Offset;
        std::int64_t expected;
    };
    // At 120 BPM a beat is 22050 samples. Offsets are subtracted from the beat and the MP3
    // compensation is added: a user offset of 0.5 leaves 1 - 0.5 = 0.5 beat, sample 11025, and a
    // compensation of 0.25 beat gives 5512.5, read as 5512. Beat 10 would be sample 220500, beyond
    // the count of 100000, hence -1.
    const Case cases[] = {
        { "start", 0.0, -1, 0, 0, 0, 0 },
        { "one beat at 120 BPM", 1.0, -1, 0, 0, 0, 22050 },
        { "user offset delays the audio", 1.0, -1, 0.5, 0, 0, 11025 },
        { "scan offset delays the audio", 3.0, -1, 0, 2.0, 0, 22050 },
        { "MP3 compensation plays ahead", 0.0, -1, 0, 0, 0.25, 5512 },
        { "before the audio adds nothing", -0.5, -1, 0, 0, 0, -1 },
        { "between -1 and 0 samples reads sample 0", -0.5 / 22050.0, -1, 0, 0, 0, 0 },
        { "past the end adds nothing", 10.0, -1, 0, 0, 0, -1 },
        { "file tempo cancels out", 1.0, 90.0, 0, 0, 0, 22050 },
        { "file tempo within 0.01 is the scan tempo", 1.0, 120.005, 0, 0, 0, 22050 },
    };
    for (const auto& c : cases)
    {
        p.scanOffsetBeats = c.scanOffset;
        p.mp3OffsetBeats = c.mp3Offset;
        const auto index = AudioScan::referenceIndexAt (c.beat, p, c.audioBpm, c.audioOffset);
        // -1 is a marker and is compared exactly; within the tolerance used for real indices, 0
        // would pass for it.
        if (c.expected < 0)
            EXPECT_EQ (index, -1) << c.name;
        else
            EXPECT_NEAR ((double) index, (double) c.expected, 1.0) << c.name; // the tempo factors cancel up to rounding
    }
    // The beat at which a sample plays is the inverse, at every tempo and offset.
    for (const auto& c : cases)
    {
        p.scanOffsetBeats = c.scanOffset;
        p.mp3OffsetBeats = c.mp3Offset;
        // Includes a fractional position, since the inverse must not round to whole samples.
        for (const double position : { 0.0, 1000.5, 54321.0 })
        {
            const double beat = AudioScan::beatAtReferencePosition (position, p, c.audioBpm, c.audioOffset);
            EXPECT_NEAR (AudioScan::referencePositionAt (beat, p, c.audioBpm, c.audioOffset), position, 1.0e-6) << c.name << ", sample " << position;
        }
    }
    // Huge or non-finite positions never become an index.
    EXPECT_EQ (AudioScan::referenceIndexAt (1.0e300, p, -1, 0), -1);
    // Every ordered comparison with NaN is false, and converting a double that does not fit an
    // integer type is undefined in C++, so the range has to be settled before the conversion.
    EXPECT_EQ (AudioScan::referenceIndexAt (std::nan (""), p, -1, 0), -1);
    EXPECT_EQ (AudioScan::referenceIndexAt (-1.0e300, p, -1, 0), -1);
}

// Values out of range are pulled to the nearest limit. Input that is not finite is handled per
// setting: an infinite tempo resets to -1, while a NaN offset is ignored.
TEST (AudioScan, SettingsAreBounded)
{
    AudioScan scan;
    scan.setAudioBpm (5000.0);
    EXPECT_EQ (scan.getAudioBpm(), 999.0);
    scan.setAudioBpm (0.5);
    EXPECT_EQ (scan.getAudioBpm(), 1.0);
    scan.setAudioBpm (std::numeric_limits<double>::infinity());
    EXPECT_EQ (scan.getAudioBpm(), -1.0);
    // Zero means no tempo and gives -1, unlike 0.5 above, which is raised to the minimum of 1.
    scan.setAudioBpm (0.0);
    EXPECT_EQ (scan.getAudioBpm(), -1.0);
    scan.setAudioOffsetBeats (1.0e9);
    EXPECT_EQ (scan.getAudioOffsetBeats(), 1.0e5);
    // Relies on the line before it: the offset still reads 1.0e5 because NaN leaves the earlier
    // value in place.
    scan.setAudioOffsetBeats (std::nan (""));
    EXPECT_EQ (scan.getAudioOffsetBeats(), 1.0e5);
    scan.setThresholdDb (-200.0f);
    EXPECT_EQ (scan.getThresholdDb(), -90.0f);
    scan.setOctaveShift (9);
    EXPECT_EQ (scan.getOctaveShift(), 4);
}

TEST (AudioScan, Mp3NamedFilesAreCompensatedAndUnreadableFilesFailQuietly)
{
    TempFolder t;
    const auto wav = t.file ("a.wav");
    writeWav (wav, { sine (440.0, 44100.0, 20000) }, 44100.0);
    // A byte-for-byte copy of the WAV, so the name is the only difference between the two scans.
    // The upper-case ending checks that case does not matter.
    const auto mp3 = t.file ("a.MP3");
    wav.copyFileTo (mp3);

    AudioScan scan;
    // Set once, before the first scan; the settings must survive each later startScan for the
    // mixes below to be heard.
    scan.setReferencePlaybackOn (true);
    scan.setReferenceGain (1.0f);
    scan.startScan (wav.getFullPathName(), 120.0, 0.0);
    ASSERT_TRUE (scanFinished (scan));
    // Read now, because the next scan replaces it.
    const double wavStart = scan.getStartBeat();
    scan.startScan (mp3.getFullPathName(), 120.0, 0.0);
    ASSERT_TRUE (scanFinished (scan));
    // 1152 samples at 44100 Hz are about 26 ms, or 0.052 beat at two beats a second; the MP3-named
    // scan starts earlier by that much.
    EXPECT_NEAR (wavStart - scan.getStartBeat(), 1152.0 / 44100.0 * 2.0, 1e-9);
    juce::AudioBuffer<float> block (1, 1);
    block.clear();
    scan.mixReferenceAudio (block, 0.0, 2.0 / 44100.0); // beat 0 plays sample 1152
    EXPECT_NEAR (block.getSample (0, 0), sine (440.0, 44100.0, 1153)[1152], 1e-4f);

    // A mono file is its own mix; a short one gives one empty column yet still plays.
    const auto shortFile = t.file ("short.wav");
    // 1000 samples are fewer than one analysis window.
    writeWav (shortFile, { std::vector<float> (1000, 0.25f) }, 44100.0);
    scan.startScan (shortFile.getFullPathName(), 120.0, 0.0);
    ASSERT_TRUE (scanFinished (scan));
    EXPECT_EQ (scan.getColumnCount(), 1);
    EXPECT_EQ (scan.getReferenceSampleCount(), 1000);
    block.clear();
    scan.mixReferenceAudio (block, 0.0, 2.0 / 44100.0);
    EXPECT_NEAR (block.getSample (0, 0), 0.25f, 1e-4f);

    const auto junk = t.file ("junk.wav");
    junk.replaceWithText ("not audio");
    // The second file is never created, so this covers both content that is not audio and a path
    // that does not exist.
    for (const auto& f : { junk, t.file ("missing.wav") })
    {
        scan.startScan (f.getFullPathName(), 120.0, 0.0);
        ASSERT_TRUE (scanFinished (scan));
        // hasFailed stays false for such files; progress going back to 0 instead of reaching 1 is
        // what sets them apart from a completed scan.
        EXPECT_EQ (scan.getProgress(), 0.0f);
        EXPECT_FALSE (scan.hasFailed());
        EXPECT_EQ (scan.getReferenceSampleCount(), 1000); // the previous result stays
    }
}

TEST (AudioScan, NewScanCancelsTheRunningOneAndDisplayChangesKeepMagnitudes)
{
    TempFolder t;
    const auto longFile = t.file ("long.wav");
    // A minute of audio, about 2.6 million samples, so that the first scan is still busy when the
    // second one starts.
    writeWav (longFile, { sine (220.0, 44100.0, 44100 * 60) }, 44100.0);
    const auto shortFile = t.file ("short.wav");
    writeWav (shortFile, { sine (440.0, 44100.0, 30000) }, 44100.0);

    AudioScan scan;
    scan.setFftSizeIndex (4);
    scan.setHopIndex (4); // the most frames: slow enough to be caught running
    scan.startScan (longFile.getFullPathName(), 120.0, 0.0);
    // Started without waiting for the first. Its file, tempo and length all differ, so anything
    // left over from the long scan would show in the checks below.
    scan.startScan (shortFile.getFullPathName(), 100.0, 0.0);
    ASSERT_TRUE (scanFinished (scan));
    EXPECT_EQ (scan.getFilePath(), shortFile.getFullPathName());
    EXPECT_EQ (scan.getScanBpm(), 100.0);
    EXPECT_EQ (scan.getReferenceSampleCount(), 30000); // the cancelled scan stored nothing after
    EXPECT_FLOAT_EQ (scan.getProgress(), 1.0f);

    // The threshold affects only how the image is drawn: rebuilding raises the revision by one and
    // must leave the magnitudes untouched.
    const auto before = scan.copyMagnitudes();
    const int revision = scan.getImageRevision();
    scan.setThresholdDb (-20.0f);
    scan.rebuildImage();
    EXPECT_EQ (scan.getImageRevision(), revision + 1);
    EXPECT_EQ (scan.copyMagnitudes(), before);

    // A new FFT size takes effect with the next scan. rescan() reuses the file and the tempo of
    // 100 given before.
    scan.setFftSizeIndex (0);
    scan.rescan();
    ASSERT_TRUE (scanFinished (scan));
    EXPECT_EQ (scan.getFftSizeLabel(), "1024");
    EXPECT_EQ (scan.getScanBpm(), 100.0);
    EXPECT_GT (scan.getImageRevision(), revision + 1);
}

TEST (AudioScan, MixSkipsTheBlockWhileSamplesAreReplaced)
{
    TempFolder t;
    const auto file = t.file ("dc.wav");
    // A constant level makes every correct output sample the same, so a wrong one is easy to spot
    // from another thread.
    writeWav (file, { std::vector<float> (44100, 0.5f) }, 44100.0);
    AudioScan scan;
    // The gain is left at its default here, which is why a file at 0.5 is expected to play at
    // 0.25.
    scan.setReferencePlaybackOn (true);
    scan.startScan (file.getFullPathName(), 120.0, 0.0);
    ASSERT_TRUE (scanFinished (scan));

    // Audio thread mixing while the message thread rescans and clears: no block may hold a
    // mixture of garbage, and mixing never waits.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, 256);
        while (! stop.load())
        {
            block.clear();
            scan.mixReferenceAudio (block, 0.1, 2.0 / 44100.0);
            const float v = block.getSample (0, 0);
            // Zero is allowed, as a block may be skipped while samples are replaced or after
            // clear(). Any other value has to be the full reference level.
            EXPECT_TRUE (v == 0.0f || std::abs (v - 0.25f) < 1e-4f) << v;
            blocks.fetch_add (1);
        }
    });
    // Each round clears straight after starting, without waiting, so the reference is replaced and
    // dropped while the other thread keeps mixing.
    for (int i = 0; i < 5; ++i)
    {
        scan.startScan (file.getFullPathName(), 120.0, 0.0);
        scan.clear();
    }
    // One last scan runs to its end, so that mixing also continues over a reference that stays
    // loaded.
    scan.startScan (file.getFullPathName(), 120.0, 0.0);
    ASSERT_TRUE (scanFinished (scan));
    ASSERT_TRUE (waitFor ([&] { return blocks.load() > 100; }));
    stop.store (true);
    // The thread uses scan, stop and blocks by reference, so it has to end before they go out of
    // scope.
    audio.join();
}

// A 440 Hz reference plays clean: read at the exact position of every output sample, at the
// file's own rate and at another, it differs from the ideal sine by less than -70 dB.
TEST (AudioScan, AReferenceSinePlaysWithoutDistortion)
{
    TempFolder t;
    const auto file = t.file ("a440.wav");
    writeWav (file, { sine (440.0, 44100.0, 3 * 44100) }, 44100.0);
    AudioScan scan;
    scan.setReferencePlaybackOn (true);
    scan.setReferenceGain (1.0f);
    scan.startScan (file.getFullPathName(), 120.0, 0.0);
    ASSERT_TRUE (scanFinished (scan));
    ASSERT_TRUE (scan.hasReferenceAudio());
    const double peak = 0.5; // the file's level

    // At 44100 Hz the reference advances one sample per output sample; at 48000 Hz it advances
    // about 0.919 and at 96000 Hz about 0.459, which needs values between the samples.
    for (const double outputRate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (testing::Message() << outputRate << " Hz out");
        const double beatsPerSample = 2.0 / outputRate; // 120 BPM
        juce::AudioBuffer<float> block (1, 512);
        double error = 0.0, signal = 0.0;
        double beat = 0.5;
        // Each block starts exactly where the last one ended. The 64 blocks cover at most 0.74 s
        // from 0.25 s on, well within the 3 s file.
        for (int b = 0; b < 64; ++b, beat += 512 * beatsPerSample)
        {
            block.clear();
            scan.mixReferenceAudio (block, beat, beatsPerSample);
            for (int i = 0; i < 512; ++i)
            {
                const double seconds = (beat + i * beatsPerSample) * 0.5;
                const double ideal = peak * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * seconds);
                error += std::pow (block.getSample (0, i) - ideal, 2.0);
                signal += ideal * ideal;
            }
        }
        ASSERT_GT (signal, 0.0);
        // A ratio of energies, hence the factor 10: -70 dB is 1e-7, an error of about 0.03 % of
        // the sine's amplitude.
        EXPECT_LT (10.0 * std::log10 (error / signal), -70.0);
    }
}

// A scan that is cancelled while its spectrogram is being made, or that cannot read its file,
// leaves the scan shown before whole: the same file, spectrogram, reference samples and
// placement, and Convert converts what is on screen. A scan that completes replaces it all.
TEST (AudioScan, ACancelledOrFailedRescanLeavesThePreviousScanWhole)
{
    TempFolder t;
    const auto c4 = t.file ("c4.wav");
    // Two notes on key 60 here against a single, longer one on key 72 below, so the converted
    // notes reveal which file they came from.
    writeWav (c4, { melody ({ 60, 60 }, 44100.0, 0.3, 0.01, 0.2, 0.8, 0.2) }, 44100.0);
    const auto c5 = t.file ("c5.wav");
    writeWav (c5, { melody ({ 72 }, 44100.0, 0.3, 0.01, 0.1, 2.5, 0.2) }, 44100.0);
    const auto junk = t.file ("junk.wav");
    junk.replaceWithText ("not audio");

    std::atomic<bool> stopAtSpectrogram { false };
    // The callback has to be handed to the constructor before the scan's address can be used, so
    // it goes through this pointer, which is set before the first scan starts.
    AudioScan* self = nullptr;
    // Cancels from inside the scan, at the spectrogram stage, so the cancelled case does not
    // depend on timing.
    AudioScan scan ([&] {
        if (stopAtSpectrogram.load())
            self->requestCancel();
    });
    self = &scan;
    scan.setReferencePlaybackOn (true);
    scan.setReferenceGain (1.0f);
    scan.startScan (c4.getFullPathName(), 120.0, 0.0);
    ASSERT_TRUE (scanFinished (scan));
    const auto before = shownScanOf (scan);
    ASSERT_EQ (before.converted.size(), 2u);
    EXPECT_EQ (before.converted[0].first, 60);
    EXPECT_EQ (before.converted[1].first, 60);
    // Makes sure the reference is audible at this point; comparing silence with silence later
    // would pass whatever happened.
    ASSERT_GT (std::abs (before.played[100]), 0.0f);

    struct Case
    {
        const char* name;
        juce::File file;
        bool cancel;
    };
    // All three run in turn on the same scan, so each must leave the first result whole for the
    // next.
    for (const auto& c : { Case { "cancelled", c5, true }, Case { "unreadable", junk, false }, Case { "missing", t.file ("gone.wav"), false } })
    {
        SCOPED_TRACE (c.name);
        stopAtSpectrogram.store (c.cancel);
        // Asks for 90 BPM instead of 120, so a tempo taken over too early would show.
        scan.startScan (c.file.getFullPathName(), 90.0, 0.0);
        ASSERT_TRUE (scanFinished (scan));
        const auto after = shownScanOf (scan);
        EXPECT_EQ (after.path, c4.getFullPathName());
        EXPECT_EQ (after.bpm, 120.0);
        EXPECT_EQ (after.sampleCount, before.sampleCount);
        EXPECT_EQ (after.columns, before.columns);
        // Compared exactly, because data left alone should not differ by even a rounding error.
        EXPECT_EQ (after.magnitudes, before.magnitudes);
        EXPECT_EQ (after.played, before.played);
        EXPECT_EQ (after.converted, before.converted);
    }

    // Scanning again after them scans the file shown.
    stopAtSpectrogram.store (false);
    // The flag is lowered first, or the callback would cancel this scan too. rescan() must pick
    // the file on display, not the missing one requested last.
    scan.rescan();
    ASSERT_TRUE (scanFinished (scan));
    EXPECT_EQ (scan.getFilePath(), c4.getFullPathName());
    EXPECT_EQ (scan.getReferenceSampleCount(), before.sampleCount);

    // Completed, the other file replaces everything.
    scan.startScan (c5.getFullPathName(), 90.0, 0.0);
    ASSERT_TRUE (scanFinished (scan));
    const auto replaced = shownScanOf (scan);
    EXPECT_EQ (replaced.path, c5.getFullPathName());
    EXPECT_EQ (replaced.bpm, 90.0);
    EXPECT_NE (replaced.sampleCount, before.sampleCount);
    // One note on key 72 shows that Convert now works from the new scan, with nothing left of the
    // two earlier notes.
    ASSERT_EQ (replaced.converted.size(), 1u);
    EXPECT_EQ (replaced.converted[0].first, 72);
}
