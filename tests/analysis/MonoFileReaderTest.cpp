#include "AnalysisTestSupport.h"
#include "analysis/MonoFileReader.h"
#include "support/ClaimedLengthWav.h"
#include "support/FloatWavBytes.h"

using namespace vt::test::analysis;

namespace
{
/** A channel whose every frame differs, so a slice read at the wrong place shows. */
std::vector<float> ramp (int frames, float scale, float offset)
{
    std::vector<float> v (static_cast<size_t> (frames));
    for (int i = 0; i < frames; ++i)
        v[static_cast<size_t> (i)] = offset + scale * static_cast<float> ((i % 10007) - 5003) / 5003.0f;
    return v;
}
} // namespace

// Long enough for several slices read at once: every frame, the slice edges included, must
// be the mean of its channels, and a cap must cut the end.
TEST (MonoFileReader, SlicedReadsAverageEveryFrameOfTheFile)
{
    TempFolder t;
    constexpr int frames = 1'300'003;
    const auto a = ramp (frames, 0.5f, 0.0f), b = ramp (frames, -0.25f, 0.1f), c = ramp (frames, 0.1f, -0.2f);
    const auto file = t.file ("three.wav");
    writeWav (file, { a, b, c }, 48000.0);

    struct Case { std::int64_t maxFrames; int maxChannels, threads; };
    for (const auto& k : { Case { frames, 8, 4 }, Case { frames, 8, 1 }, Case { 700'000, 2, 3 } })
    {
        auto mono = vt::analysis::readMonoFile (file, k.maxFrames, k.maxChannels, k.threads, {}, {});
        ASSERT_TRUE (mono.has_value());
        EXPECT_EQ (mono->length, k.maxFrames);
        EXPECT_EQ (mono->sampleRate, 48000.0);
        int wrong = 0;
        for (std::int64_t i = 0; i < mono->length; ++i)
        {
            const auto s = static_cast<size_t> (i);
            const float expected = k.maxChannels >= 3 ? (a[s] + b[s] + c[s]) / 3.0f : (a[s] + b[s]) / 2.0f;
            if (std::abs (mono->samples[s] - expected) > 1.0e-5f)
                ++wrong;
        }
        EXPECT_EQ (wrong, 0) << "threads " << k.threads;
    }
}

TEST (MonoFileReader, MissingCancelledAndMonoFiles)
{
    TempFolder t;
    EXPECT_FALSE (vt::analysis::readMonoFile (t.file ("none.wav"), 100, 2, 4, {}, {}).has_value());
    const auto junk = t.file ("junk.wav");
    junk.replaceWithText ("not audio at all");
    EXPECT_FALSE (vt::analysis::readMonoFile (junk, 100, 2, 4, {}, {}).has_value());

    const auto file = t.file ("mono.wav");
    const auto x = ramp (600'000, 0.5f, 0.0f);
    writeWav (file, { x }, 44100.0);
    EXPECT_FALSE (vt::analysis::readMonoFile (file, 1'000'000, 2, 4, [] { return true; }, {}).has_value());

    float lastProgress = 0.0f;
    auto mono = vt::analysis::readMonoFile (file, 1'000'000, 2, 4, {}, [&] (float p) { lastProgress = p; });
    ASSERT_TRUE (mono.has_value());
    ASSERT_EQ (mono->length, 600'000);
    EXPECT_FLOAT_EQ (lastProgress, 1.0f);
    for (const size_t i : { size_t { 0 }, size_t { 299'999 }, size_t { 300'000 }, size_t { 599'999 } })
        EXPECT_NEAR (mono->samples[i], x[i], 1.0e-5f) << i;
}

// The scan plays its file back as reference audio: a damaged float file must not carry NaN
// or absurd values into the mix (or the spectrogram).
TEST (MonoFileReader, NonFiniteAndAbsurdFloatSamplesAreSilencedOrBounded)
{
    TempFolder t;
    const vt::test::DamagedFloatSamples damaged;
    const auto bytes = vt::test::floatWavBytes (damaged.stored);
    const auto file = t.file ("damaged.wav");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    const auto mono = vt::analysis::readMonoFile (file, 1000, 2, 1, {}, {});
    ASSERT_TRUE (mono.has_value());
    ASSERT_EQ (mono->length, (std::int64_t) damaged.stored.size());
    for (size_t i = 0; i < damaged.played.size(); ++i)
        EXPECT_FLOAT_EQ (mono->samples[i], damaged.played[i]) << "frame " << i;
}

// Convert and the audio scan read a recording as the sampler does: a take whose header still
// carries the recorder's placeholder length (or a minute's claim) is as long as the audio it
// holds, not minutes of silence.
TEST (MonoFileReader, ARecordingWhoseHeaderClaimsMoreIsAsLongAsWhatItHolds)
{
    TempFolder t;
    constexpr int held = 4410;
    const auto tone = vt::test::recordedTone (held);
    for (const std::uint32_t claim : { vt::test::placeholderLength, 2'646'000u * 2u })
    {
        const auto bytes = vt::test::recordingClaiming (tone, claim);
        const auto file = t.file ("take.wav");
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        const auto mono = vt::analysis::readMonoFile (file, std::int64_t { 1 } << 26, 2, 4, {}, {});
        ASSERT_TRUE (mono.has_value());
        EXPECT_EQ (mono->length, held) << claim;
        EXPECT_NEAR (mono->samples[held - 1], vt::test::playedValue (tone.back()), 1.0e-6f);
    }
}
