/*
 * Runs sine tones through analyse and hand-made magnitudes through renderImage, and checks column
 * counts, peak rows, beat positions and pixel colours. Both functions share one layout: rowCount
 * values per column, column after column, lowest pitch first, with four rows to a semitone, so 440
 * Hz falls on row 192. The image turns this upside down, with row 347 at the top. The size, hop
 * and MP3 offset helpers are checked on their own, and the first two also set up the resolution
 * test.
 */
#include "AnalysisTestSupport.h"
#include "analysis/SpectrogramAnalysis.h"
#include "analysis/SpectrogramImage.h"

using namespace vt::test::analysis;
namespace sp = vt::spectrogram;

namespace
{
::testing::AssertionResult sameColour (juce::Colour a, juce::Colour b)
{
    // Colours worked out in floating point may round to neighbouring 8-bit values, so each channel
    // may differ by 1. Alpha must match exactly.
    const auto close = [] (juce::uint8 x, juce::uint8 y) { return std::abs ((int) x - (int) y) <= 1; };
    if (close (a.getRed(), b.getRed()) && close (a.getGreen(), b.getGreen()) && close (a.getBlue(), b.getBlue()) && a.getAlpha() == b.getAlpha())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.toDisplayString (true) << " vs " << b.toDisplayString (true);
}
} // namespace

TEST (SpectrogramAnalysis, ResolutionAndHopTables)
{
    const int sizes[] = { 1024, 2048, 4096, 8192, 512, 2048, 2048 };
    // Index 4 is the smallest size, 512, not the next larger one. Indices outside 0 to 4 fall back
    // to 2048.
    const int indices[] = { 0, 1, 2, 3, 4, 5, -1 };
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (sp::fftSizeForIndex (indices[i]), sizes[i]);
        EXPECT_EQ (sp::fftSizeLabel (indices[i]), juce::String (sizes[i]));
    }
    // Indices 1 to 4 divide the FFT size by 2, 4, 8 and 16. Other indices fall back to a quarter,
    // so index 9 with size 512 gives 128.
    EXPECT_EQ (sp::hopForIndex (1, 4096), 2048);
    EXPECT_EQ (sp::hopForIndex (2, 4096), 1024);
    EXPECT_EQ (sp::hopForIndex (3, 4096), 512);
    EXPECT_EQ (sp::hopForIndex (4, 4096), 256);
    EXPECT_EQ (sp::hopForIndex (0, 4096), 1024);
    EXPECT_EQ (sp::hopForIndex (9, 512), 128);
}

TEST (SpectrogramAnalysis, A440LandsOnRow192AtEveryResolution)
{
    const auto x = sine (440.0, 44100.0, 44100);
    for (int index = 0; index <= 4; ++index)
    {
        sp::Params p;
        p.fftSize = sp::fftSizeForIndex (index);
        p.hop = sp::hopForIndex (2, p.fftSize);
        sp::Result r;
        ASSERT_TRUE (sp::analyse (x.data(), (std::int64_t) x.size(), p, r, {}, {}));
        ASSERT_GT (r.columns, 2);
        const int c = r.columns / 2;
        const float* column = r.magnitudes.data() + (size_t) c * sp::rowCount;
        const int peakRow = (int) (std::max_element (column, column + sp::rowCount) - column);
        // 440 Hz is note 69, and (69 - 21) * 4 = 192. The tolerance of one row is a quarter of a
        // semitone.
        EXPECT_NEAR (peakRow, 192, 1) << "FFT size " << p.fftSize;
        EXPECT_FLOAT_EQ (column[peakRow], 1.0f); // columns are normalised to 1
    }
}

TEST (SpectrogramAnalysis, ReferenceTuningMovesTheRows)
{
    const auto x = sine (440.0, 44100.0, 20000);
    sp::Params p;
    p.referenceHz = 430.0; // 440 Hz is then about 39 cents above note 69
    sp::Result r;
    ASSERT_TRUE (sp::analyse (x.data(), (std::int64_t) x.size(), p, r, {}, {}));
    const float* column = r.magnitudes.data() + (size_t) (r.columns / 2) * sp::rowCount;
    // 12 * log2(440 / 430) is about 0.4 semitones, or 1.6 rows: 193.6, nearest to row 194.
    EXPECT_EQ (std::max_element (column, column + sp::rowCount) - column, 194);
}

TEST (SpectrogramAnalysis, ColumnsFramesAndBeatRange)
{
    // 44100 samples, N 4096, hop 1024: (44100 - 4096) / 1024 + 1 = 40 frames, one column each.
    const auto x = sine (220.0, 44100.0, 44100);
    sp::Params p;
    p.bpm = 120.0;
    p.offsetBeats = 4.0;
    sp::Result r;
    ASSERT_TRUE (sp::analyse (x.data(), (std::int64_t) x.size(), p, r, {}, {}));
    EXPECT_EQ (r.columns, 40);
    EXPECT_EQ (r.magnitudes.size(), (size_t) 40 * sp::rowCount);
    // A column is placed at the centre of its frame, here sample 2048. At two beats per second
    // that is 0.0929 beats after the offset of 4.
    EXPECT_NEAR (r.startBeat, 4.0 + 2048.0 / 44100.0 * 2.0, 1e-9);
    // The range ends half a hop after the centre of the last frame, number 39: (39936 + 2048 +
    // 512) / 44100 * 2 = 1.927 beats after the offset.
    EXPECT_NEAR (r.endBeat, 4.0 + (39 * 1024 + 2048) / 44100.0 * 2.0 + 1024.0 / 44100.0 * 2.0 * 0.5, 1e-9);

    // The file's own tempo stretches the placement; MP3 compensation moves it back.
    p.audioBpm = 60.0;
    p.mp3OffsetBeats = 0.5;
    ASSERT_TRUE (sp::analyse (x.data(), (std::int64_t) x.size(), p, r, {}, {}));
    EXPECT_NEAR (r.startBeat, 4.0 - 0.5 + 2048.0 / 44100.0 * 1.0 * 2.0, 1e-9);
}

TEST (SpectrogramAnalysis, LongInputIsAveragedInto8192Columns)
{
    // 512-point frames with a hop of 32 over 400,000 samples: 12,485 frames, two per column.
    std::vector<float> x (400000, 0.0f);
    // The pitch rises by an octave at sample 200,000, the middle of the input, so that columns
    // averaged in the wrong order or place would show.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) std::sin (juce::MathConstants<double>::twoPi * (i < 200000 ? 440.0 : 880.0) * (double) i / 44100.0) * 0.5f;
    sp::Params p;
    p.fftSize = 512;
    p.hop = 32;
    sp::Result r;
    ASSERT_TRUE (sp::analyse (x.data(), (std::int64_t) x.size(), p, r, {}, {}));
    const int frames = (400000 - 512) / 32 + 1;
    // Rounded up, so that the columns never exceed 8192: (12485 + 8191) / 8192 = 2 frames per
    // column, which gives 6243 columns. The last one holds a single frame.
    const int group = (frames + 8191) / 8192;
    EXPECT_EQ (group, 2);
    EXPECT_EQ (r.columns, (frames + group - 1) / group);
    EXPECT_LE (r.columns, 8192);
    for (int c = 0; c < r.columns; c += 97)
    {
        const float* column = r.magnitudes.data() + (size_t) c * sp::rowCount;
        EXPECT_FLOAT_EQ (*std::max_element (column, column + sp::rowCount), 1.0f) << c;
    }
    // The tone change shows half-way across the columns.
    const auto peakOf = [&] (int c) {
        const float* column = r.magnitudes.data() + (size_t) c * sp::rowCount;
        return (int) (std::max_element (column, column + sp::rowCount) - column);
    };
    // An octave is 48 rows, so the peak moves from row 192 in the first half to row 240 in the
    // second.
    EXPECT_NEAR (peakOf (r.columns / 4), 192, 2);
    EXPECT_NEAR (peakOf (3 * r.columns / 4), 240, 2);
}

TEST (SpectrogramAnalysis, ShortInputGivesOneEmptyColumnAndCancelStops)
{
    const auto x = sine (440.0, 44100.0, 1000);
    sp::Params p;
    sp::Result r;
    // 1000 samples do not fill one frame, yet this counts as success: a single column of zeros
    // whose start beat lies far after its end beat, so no beat falls inside the range.
    ASSERT_TRUE (sp::analyse (x.data(), (std::int64_t) x.size(), p, r, {}, {}));
    EXPECT_EQ (r.columns, 1);
    EXPECT_EQ (*std::max_element (r.magnitudes.begin(), r.magnitudes.end()), 0.0f);
    EXPECT_EQ (r.startBeat, 1.0e9);
    EXPECT_LT (r.endBeat, -1.0e8);

    const auto y = sine (440.0, 44100.0, 100000);
    sp::Result untouched;
    untouched.columns = 7;
    int calls = 0;
    // The callback asks to stop from its fourth call on. A cancelled run returns false and leaves
    // the caller's result as it was, which the 7 columns set above show.
    EXPECT_FALSE (sp::analyse (y.data(), (std::int64_t) y.size(), p, untouched, [&] { return ++calls > 3; }, {}));
    EXPECT_EQ (untouched.columns, 7);
}

TEST (SpectrogramAnalysis, Mp3OffsetOnlyForMp3Files)
{
    // The offset is 1152 samples in beats, and the extension matches in either case. An audio
    // tempo of -1 falls back to 120 BPM; in the next line the file's own 90 BPM is used instead,
    // giving 1.5 beats per second.
    EXPECT_NEAR (sp::mp3OffsetBeats ("/x/song.MP3", 44100.0, -1.0, 120.0), 1152.0 / 44100.0 * 2.0, 1e-12);
    EXPECT_NEAR (sp::mp3OffsetBeats ("/x/song.mp3", 48000.0, 90.0, 120.0), 1152.0 / 48000.0 * 1.5, 1e-12);
    EXPECT_EQ (sp::mp3OffsetBeats ("/x/song.wav", 44100.0, -1.0, 120.0), 0.0);
    // A file merely named mp3 has no extension and gets no offset.
    EXPECT_EQ (sp::mp3OffsetBeats ("/x/mp3", 44100.0, -1.0, 120.0), 0.0);
}

TEST (SpectrogramImage, ThresholdsBrightnessShiftAndBands)
{
    // Two columns: a ramp of values, and zeros with a single 1.
    std::vector<float> m ((size_t) 2 * sp::rowCount, 0.0f);
    for (int r = 0; r < sp::rowCount; ++r)
        m[(size_t) r] = (float) r / (sp::rowCount - 1);
    m[(size_t) sp::rowCount + 100] = 1.0f;

    juce::Image image;
    sp::DisplaySettings s;
    // The three thresholds used in this test fit T = 1 + dB / 90. Values below T become
    // transparent.
    s.thresholdDb = -90.0f; // T = 0: every pixel opaque
    sp::renderImage (m, 2, s, image);
    ASSERT_EQ (image.getWidth(), 2);
    ASSERT_EQ (image.getHeight(), sp::rowCount);
    EXPECT_EQ (image.getPixelAt (1, 0).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (1, 0), juce::Colour (0xFF000000)); // zero is black
    EXPECT_EQ (image.getPixelAt (0, 0), sp::bandColour (1.0f));      // row 347 at the top, full value

    s.thresholdDb = 0.0f; // T = 1: only exact ones show
    sp::renderImage (m, 2, s, image);
    EXPECT_EQ (image.getPixelAt (1, sp::rowCount - 1 - 100).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (1, sp::rowCount - 1 - 101).getAlpha(), 0);
    // One pixel below the top is row 346, whose value 346/347 just misses the threshold of 1.
    EXPECT_EQ (image.getPixelAt (0, 1).getAlpha(), 0);

    s.thresholdDb = -45.0f; // T = 0.5
    s.brightness = 1.0f;
    sp::renderImage (m, 2, s, image);
    const int row = 300; // v = 300/347
    // What lies above the threshold is stretched back to the range 0 to 1: 300/347 is 0.865, and
    // (0.865 - 0.5) / 0.5 gives 0.729.
    const float g = ((float) row / 347.0f - 0.5f) / 0.5f;
    EXPECT_TRUE (sameColour (image.getPixelAt (0, sp::rowCount - 1 - row), sp::bandColour (g)));
    EXPECT_EQ (image.getPixelAt (0, sp::rowCount - 1 - 100).getAlpha(), 0);

    s.thresholdDb = -90.0f;
    // Shifting by one octave makes each displayed row read the data 48 rows higher. The top 48
    // rows would read past row 347 and are drawn as zero.
    s.octaveShift = 1;
    sp::renderImage (m, 2, s, image);
    EXPECT_EQ (image.getPixelAt (1, sp::rowCount - 1 - 52), sp::bandColour (1.0f)); // row 100 shows at row 52
    EXPECT_EQ (image.getPixelAt (0, 10), juce::Colour (0xFF000000));                 // top 48 rows: nothing, black at T = 0

    // Band edges.
    EXPECT_EQ (sp::bandColour (0.0f), juce::Colour::fromFloatRGBA (0, 0, 0, 1));
    // 0.3, 0.5 and 0.7 each lie half-way between two band colours, hence the factor 0.5. For 0.3,
    // red is 0.22 + 0.275 = 0.495 and blue 0.45.
    EXPECT_TRUE (sameColour (sp::bandColour (0.3f), juce::Colour::fromFloatRGBA (0.22f + 0.55f * 0.5f, 0, 0.3f + 0.3f * 0.5f, 1)));
    EXPECT_TRUE (sameColour (sp::bandColour (0.5f), juce::Colour::fromFloatRGBA (0.77f + 0.15f * 0.5f, 0.22f * 0.5f, 0.6f - 0.6f * 0.5f, 1)));
    EXPECT_TRUE (sameColour (sp::bandColour (0.7f), juce::Colour::fromFloatRGBA (0.92f + 0.05f * 0.5f, 0.22f + 0.5f * 0.5f, 0, 1)));
}
