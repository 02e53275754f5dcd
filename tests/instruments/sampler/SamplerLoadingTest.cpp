/*
 * Sample loading is tested here from file bytes to the region a sampler ends up with. Some tests
 * write WAV files into a scratch folder, load them by path into a BuiltInSampler and read the
 * result back through getCurrentSample and getRegion. Others skip the disk and hand a reader to
 * SamplerSample::fromReader, or a generated signal to detectRootNote or makeSample, so that the
 * expected numbers follow from the signal. Edits and settings go through the sampler's setters,
 * which pull out-of-range values to a limit instead of refusing them.
 */
#include "SamplerTestSupport.h"
#include "instruments/sampler/RootNoteDetection.h"
#include "platform/AudioFileReaders.h"
#include "support/ClaimedLengthWav.h"
#include "support/FloatWavBytes.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

using namespace vt::test::sampler;

namespace
{
/** Writes a 16-bit WAV file with the given channels. */
void writeWav (const juce::File& file, const std::vector<std::vector<float>>& channels, double rate)
{
    // A JUCE file output stream opens an existing file at its end, so old contents would stay in
    // front of the new header.
    file.deleteFile();
    juce::AudioBuffer<float> buffer ((int) channels.size(), (int) channels[0].size());
    // The buffer takes its length from the first channel and starts uncleared, so the channels
    // passed in must all be equally long.
    for (size_t c = 0; c < channels.size(); ++c)
        buffer.copyFrom ((int) c, 0, channels[c].data(), (int) channels[c].size());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), rate, (unsigned) channels.size(), 16, {}, 0));
    // Until a writer exists the stream still belongs to its unique_ptr, so the release has to wait
    // for this check or a failure would leak it.
    ASSERT_NE (writer, nullptr);
    stream.release(); // the writer owns it now
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

// The folder is made at the unique path that temp picks, so temp must be declared before folder.
// The destructor body runs before the members are destroyed, which means the tree is gone by the
// time temp cleans up its own path.
struct TempFolder
{
    juce::TemporaryFile temp;
    juce::File folder = temp.getFile();
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
};
} // namespace

TEST (SamplerLoading, FilesLoadWithNameRootAndDefaultRegion)
{
    TempFolder t;
    const auto mono = t.folder.getChildFile ("Soft Pad.v2.wav");
    // 441 Hz at 44.1 kHz has a period of exactly 100 frames and lies about 0.04 semitones above
    // A4, hence the root note 69 below.
    writeWav (mono, { sine (441, 44100, 22050) }, 44100);

    BuiltInSampler s;
    EXPECT_FALSE (s.sampleLoaded());
    ASSERT_TRUE (s.loadSampleFile (mono.getFullPathName()));
    EXPECT_TRUE (s.sampleLoaded());
    const auto* sample = s.getCurrentSample();
    ASSERT_NE (sample, nullptr);
    // Just the last extension is cut off; the earlier dot belongs to the name.
    EXPECT_EQ (s.getSampleName(), "Soft Pad.v2");
    EXPECT_EQ (sample->length, 22050);
    EXPECT_EQ (sample->numChannels, 1);
    EXPECT_EQ (sample->sampleRate, 44100.0);
    const auto r = sample->getRegion();
    EXPECT_EQ (r.rootNote, 69);
    EXPECT_EQ (r.loopMode, 0);
    EXPECT_EQ (r.loopStart, 0);
    EXPECT_EQ (r.loopEnd, 22050);
    // The default crossfade stands even in loop mode 0, whereas calling setCrossfadeLength in that
    // mode gives 0, as RegionEditsAreClamped shows.
    EXPECT_EQ (r.crossfadeLength, 512);
    EXPECT_EQ (r.startMarker, 0);
    EXPECT_EQ (r.endMarker, 0);

    // Four channels: the first two are kept, the channel count is the file's.
    const auto quad = t.folder.getChildFile ("quad.wav");
    writeWav (quad, { std::vector<float> (1000, 0.5f), std::vector<float> (1000, -0.5f), std::vector<float> (1000, 0.25f),
                      std::vector<float> (1000, 0.0f) }, 48000);
    // This load replaces the current sample, so the pointer taken above must not be used from here
    // on; the checks fetch it anew.
    ASSERT_TRUE (s.loadSampleFile (quad.getFullPathName()));
    EXPECT_EQ (s.getCurrentSample()->numChannels, 4);
    // Because numChannels may exceed the channels held, code that indexes data has to go by the
    // buffer's own count.
    EXPECT_EQ (s.getCurrentSample()->data.getNumChannels(), 2);
    // The second channel is the one negative signal, so a wrong channel would show. The tolerance
    // leaves room for 16-bit rounding, about 0.00003 a step.
    EXPECT_NEAR (s.getCurrentSample()->data.getSample (1, 10), -0.5f, 1e-3f);
    EXPECT_EQ (s.getCurrentSample()->getRegion().rootNote, 60); // silence-like DC: no pitch

    // The extension does not decide: WAV bytes under another name still open.
    const auto misnamed = t.folder.getChildFile ("take.MP3");
    quad.copyFileTo (misnamed);
    EXPECT_TRUE (s.loadSampleFile (misnamed.getFullPathName()));
    EXPECT_EQ (s.getSampleName(), "take");
}

TEST (SamplerLoading, BadFilesLeaveTheCurrentSample)
{
    TempFolder t;
    const auto good = t.folder.getChildFile ("good.wav");
    writeWav (good, { sine (441, 44100, 5000) }, 44100);
    const auto junk = t.folder.getChildFile ("junk.wav");
    // The text opens with RIFF, so a check of the first four bytes alone would accept it.
    junk.replaceWithText ("RIFF this is not audio at all");

    BuiltInSampler s;
    ASSERT_TRUE (s.loadSampleFile (good.getFullPathName()));
    // Comparing pointers proves more than comparing contents: a failed load may not even swap in
    // an equal sample.
    const auto* before = s.getCurrentSample();
    for (const auto& path : { juce::String(), t.folder.getChildFile ("missing.wav").getFullPathName(),
                              t.folder.getFullPathName(), junk.getFullPathName() })
    {
        EXPECT_FALSE (s.loadSampleFile (path)) << path;
        EXPECT_EQ (s.getCurrentSample(), before);
    }
}

TEST (SamplerLoading, NamesFromPaths)
{
    // Backslashes separate folders here whatever platform the test runs on.
    EXPECT_EQ (SamplerSample::nameFromPath ("C:\\Samples\\Kick 01.wav"), "Kick 01");
    EXPECT_EQ (SamplerSample::nameFromPath ("/home/u/pad.final.flac"), "pad.final");
    // A leading dot starts the name, not an extension; cutting there would leave nothing.
    EXPECT_EQ (SamplerSample::nameFromPath ("/home/u/.hidden"), ".hidden");
    EXPECT_EQ (SamplerSample::nameFromPath ("noext"), "noext");
}

TEST (SamplerLoading, RegionEditsAreClamped)
{
    BuiltInSampler s;
    s.setLoopPoints (10, 20); // no sample: nothing happens, nothing breaks
    s.publishSample (makeSample ({ std::vector<float> (10000, 0.0f) }, 44100, 60));

    // The start wins and the end is raised to one frame past it, so a loop is never empty here:
    // 500 and 400 become 500 and 501.
    s.setLoopPoints (500, 400);
    EXPECT_EQ (s.getCurrentSample()->getRegion().loopStart, 500);
    EXPECT_EQ (s.getCurrentSample()->getRegion().loopEnd, 501);
    s.setPlayRegion (-10, 1000000000);
    EXPECT_EQ (s.getCurrentSample()->getRegion().startMarker, 0);
    EXPECT_EQ (s.getCurrentSample()->getRegion().endMarker, 10000);

    s.setCrossfadeLength (300);
    EXPECT_EQ (s.getCurrentSample()->getRegion().crossfadeLength, 0); // loop mode is one-shot
    s.setLoopMode (7);
    EXPECT_EQ (s.getCurrentSample()->getRegion().loopMode, 2);
    // Switching looping on over a one-frame loop makes the sampler choose its own points, so the
    // known span must be set after the mode. Its 300 frames then limit the requested crossfade of
    // 300 to half, 150.
    s.setLoopPoints (1000, 1300);
    s.setCrossfadeLength (300);
    EXPECT_EQ (s.getCurrentSample()->getRegion().crossfadeLength, 150);
    s.setRootNote (200);
    EXPECT_EQ (s.getCurrentSample()->getRegion().rootNote, 127);
}

TEST (SamplerLoading, SettingsAreClamped)
{
    BuiltInSampler s;
    s.setOctave (9);
    s.setSemitones (-30);
    s.setLevelDb (40.0f);
    s.setDecay (0.0);
    s.setRelease (99.0);
    s.setFilterCutoff (5.0);
    s.setFilterType (9);
    // NaN compares false with both limits, so a plain comparison clamp could let it through; the
    // attack must still read as a usable time.
    s.setAttack (std::nan (""));
    EXPECT_EQ (s.getOctave(), 3);
    EXPECT_EQ (s.getSemitones(), -24);
    EXPECT_EQ (s.getLevelDb(), 12.0f);
    // 12 dB is 10^(12/20), about 3.981.
    EXPECT_NEAR (s.getTargetGain(), 3.981f, 1e-3f);
    EXPECT_EQ (s.getDecay(), 0.001);
    EXPECT_EQ (s.getRelease(), 10.0);
    EXPECT_EQ (s.getFilterCutoff(), 20.0);
    EXPECT_EQ (s.getFilterType(), 4);
    EXPECT_EQ (s.getAttack(), 0.005);
    // By the formula this level would be a gain of about 0.001, but so near the bottom the target
    // is exact silence.
    s.setLevelDb (-59.5f);
    EXPECT_EQ (s.getTargetGain(), 0.0f);
}

TEST (SamplerLoading, RootNoteDetection)
{
    struct Case
    {
        const char* name;
        double hz, rate;
        int expected;
    };
    // Expected notes are 69 + 12 * log2(hz / 440), rounded: 1000 Hz gives 83.2, so 83. Except for
    // the first, these tones have periods that are not whole frames; 440 Hz at 44.1 kHz repeats
    // every 100.23.
    const Case cases[] = {
        { "441 Hz, whole-frame period", 441, 44100, 69 },
        { "440 Hz", 440, 44100, 69 },
        { "440 Hz at 48 kHz", 440, 48000, 69 },
        { "low E", 82.41, 44100, 40 },
        { "55 Hz", 55, 44100, 33 },
        { "1 kHz", 1000, 44100, 83 },
        { "C5 at 96 kHz", 523.25, 96000, 72 },
    };
    for (const auto& c : cases)
    {
        const auto x = sine (c.hz, c.rate, 20000);
        EXPECT_EQ (detectRootNote (x.data(), (int) x.size(), c.rate), c.expected) << c.name;
    }

    // A tone rich in harmonics still gives its fundamental.
    std::vector<float> rich (20000);
    // Harmonics 1 to 6 fall off as 1/h. Taking the second one for the pitch would give 69 instead
    // of 57.
    for (size_t i = 0; i < rich.size(); ++i)
        for (int h = 1; h <= 6; ++h)
            rich[i] += (float) (std::sin (juce::MathConstants<double>::twoPi * 220.0 * h * (double) i / 44100.0) / h);
    EXPECT_EQ (detectRootNote (rich.data(), (int) rich.size(), 44100), 57);

    // No pitch is reported as -1, which no MIDI note uses. Null data with zero length and a zero
    // sample rate get the same answer.
    const std::vector<float> silence (20000, 0.0f);
    EXPECT_EQ (detectRootNote (silence.data(), 20000, 44100), -1);
    EXPECT_EQ (detectRootNote (nullptr, 0, 44100), -1);
    EXPECT_EQ (detectRootNote (silence.data(), 20000, 0.0), -1);
    // The fixed seed gives the same noise on every run, so the result cannot vary.
    juce::Random random (7);
    std::vector<float> noise (20000);
    for (auto& v : noise)
        v = random.nextFloat() * 2.0f - 1.0f;
    EXPECT_EQ (detectRootNote (noise.data(), 20000, 44100), -1);
}

TEST (SamplerLoading, NearestZeroCrossing)
{
    // A sine shifted by half a frame changes sign between frames 49/50, 99/100, ...
    std::vector<float> shifted (1000);
    for (size_t i = 0; i < shifted.size(); ++i)
        shifted[i] = (float) std::sin (juce::MathConstants<double>::twoPi * ((double) i + 0.5) / 100.0);
    const auto sample = makeSample ({ shifted }, 44100, 60);
    // A crossing is named by the first frame after the sign change: 200 is 10 frames away, 150 is
    // 40.
    EXPECT_EQ (sample->findNearestZeroCrossing (190), 200);
    EXPECT_EQ (sample->findNearestZeroCrossing (20), 50);
    EXPECT_EQ (sample->findNearestZeroCrossing (175), 150); // a tie goes to the lower one
    // The next sign change would fall after frame 999, the last one, so the search has to go back
    // to 950.
    EXPECT_EQ (sample->findNearestZeroCrossing (990), 950);
    const auto flat = makeSample ({ std::vector<float> (1000, 0.0f) }, 44100, 60);
    // With no crossing anywhere the frame asked for comes back unchanged.
    EXPECT_EQ (flat->findNearestZeroCrossing (500), 500);
    const auto tiny = makeSample ({ std::vector<float> (1, 0.3f) }, 44100, 60);
    EXPECT_EQ (tiny->findNearestZeroCrossing (0), 0);
}

// A WAV header claiming 4,294,966,012 channels (a negative number as an int) once sized the
// sample buffer from it; the file is refused instead.
TEST (SamplerLoading, AHeaderWithAnAbsurdChannelCountIsRefused)
{
    // The length is small and every read claims success, so the channel count is what has to cause
    // the refusal. As a 32-bit int it is -1284, which a check for too many channels alone would
    // miss.
    struct AbsurdReader final : juce::AudioFormatReader
    {
        AbsurdReader() : juce::AudioFormatReader (nullptr, "absurd")
        {
            sampleRate = 8000.0;
            numChannels = 4294966012u;
            lengthInSamples = 64;
        }
        bool readSamples (int* const*, int, int, juce::int64, int) override { return true; }
    };
    AbsurdReader reader;
    EXPECT_EQ (SamplerSample::fromReader (reader, "absurd", 1 << 18), nullptr);

    // The file the fuzzer found, byte for byte: refused at one layer or the other.
    const char* found = "UklGRjgBAABXQVZFZm10INj///8BAPz6QB8AAMBdAAADAAgAFgAIAAAAAAABAAAAADQQAIAAAKoAOJtxZmFjdAQAAABQAAAAZGGDWlpae3x7ioqKbGxseXl5jo6OoqOQj4581VlB9oAkfQx8fJSTlJCRkImIiZ+fn4yNjYGBgIiIiKioqJiYmJKTknR0daempg==";
    juce::MemoryOutputStream decoded;
    // Checked first, so that a string that fails to decode cannot pass for a refused file.
    ASSERT_TRUE (juce::Base64::convertFromBase64 (decoded, found));
    auto fileReader = vt::platform::createAudioReader (decoded.getData(), decoded.getDataSize());
    if (fileReader != nullptr)
    {
        EXPECT_EQ (SamplerSample::fromReader (*fileReader, "found", 1 << 18), nullptr);
    }
}

// A float file with NaN, infinities or absurd values once played them into the host's mix.
TEST (SamplerLoading, NonFiniteAndAbsurdFloatSamplesAreSilencedOrBounded)
{
    const vt::test::DamagedFloatSamples damaged;
    const auto bytes = vt::test::floatWavBytes (damaged.stored);
    auto reader = vt::platform::createAudioReader (bytes.getData(), bytes.getSize());
    ASSERT_NE (reader, nullptr);
    const auto sample = SamplerSample::fromReader (*reader, "damaged", 1 << 18);
    ASSERT_NE (sample, nullptr);
    // Damaged frames are replaced in place, not dropped, so the length matches what was stored and
    // frame i still lines up with played[i].
    ASSERT_EQ (sample->length, (int) damaged.stored.size());
    for (size_t i = 0; i < damaged.played.size(); ++i)
        EXPECT_FLOAT_EQ (sample->data.getSample (0, (int) i), damaged.played[i]) << "frame " << i;
}

// A recorder writes a placeholder length into the header before it knows the take's length,
// and a take cut short keeps it: such a file once loaded as minutes of silence (67,108,864
// frames, 256 MB). It loads as the frames it holds, and no more is allocated.
TEST (SamplerLoading, ARecordingWhoseHeaderClaimsMoreLoadsAsWhatItHolds)
{
    TempFolder t;
    constexpr int held = 4410;
    const auto tone = vt::test::recordedTone (held);
    for (const std::uint32_t claim : { vt::test::placeholderLength, vt::test::signedPlaceholderLength, 2'646'000u * 2u })
    {
        SCOPED_TRACE (claim);
        const auto bytes = vt::test::recordingClaiming (tone, claim);
        const auto file = t.folder.getChildFile ("take.wav");
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        // A new sampler for each claim keeps the previous pass's sample from hiding a failed load.
        BuiltInSampler s;
        ASSERT_TRUE (s.loadSampleFile (file.getFullPathName()));
        const auto* sample = s.getCurrentSample();
        ASSERT_EQ (sample->length, held);
        // The length can be right while the buffer behind it is oversized, so both are checked.
        EXPECT_EQ (sample->data.getNumSamples(), held) << "nothing allocated past the audio";
        EXPECT_EQ (sample->getRegion().loopEnd, held);
        int wrong = 0;
        // Mismatches are counted so that a bad load gives one failure instead of up to 4410.
        for (int i = 0; i < held; ++i)
            wrong += std::abs (sample->data.getSample (0, i) - vt::test::playedValue (tone[(size_t) i])) > 1.0e-6f;
        EXPECT_EQ (wrong, 0) << "the take plays what it has";
    }
}
