#include "instruments/sampler/SamplerTestSupport.h"
#include "instruments/synth/SynthTestSupport.h"
#include <gtest/gtest.h>
#include <functional>
#include <memory>

// A change of pressure or velocity while a voice sounds must not step the waveform: the
// built-in instruments play the way a sketch drives them (a note starts with full pressure,
// ends with pressure 0 and a note-off in the same sample), and no sample-to-sample jump
// around a change may exceed the largest jump of the note held steady.
namespace vt::test::gainglide
{
constexpr int blockSize = 512;
constexpr int channel = 3;
constexpr int noteNumber = 57; // 220 Hz on both instruments

/** One of the two built-in instruments at its default settings. */
struct Instrument
{
    const char* name;
    bool sampler;
};
constexpr Instrument instruments[] = { { "synth", false }, { "sampler", true } };

using MidiForBlock = std::function<juce::MidiBuffer (int)>;

/** The left output of `blocks` blocks of the instrument at `rate`. */
std::vector<float> play (const Instrument& instrument, double rate, int blocks, const MidiForBlock& midiForBlock)
{
    if (instrument.sampler)
    {
        BuiltInSampler s;
        s.setSampleRate (rate);
        s.publishSample (sampler::makeSample ({ sampler::sine (220.0, rate, static_cast<int> (rate), 0.01f) }, rate, noteNumber));
        return sampler::render (s, blocks, blockSize, midiForBlock).left;
    }
    BuiltInSynth synth;
    synth.setSampleRate (rate);
    return synth::renderEachBlock (synth, blocks, blockSize, midiForBlock).left;
}

/** What a sketch sends before a note: centred bend, the note's pressure, slide and pan one
    sample ahead, then the note-on. */
void addNoteStart (juce::MidiBuffer& m, int pressure, int velocity = 100)
{
    m.addEvent (juce::MidiMessage::pitchWheel (channel, 8192), 0);
    m.addEvent (juce::MidiMessage::channelPressureChange (channel, pressure), 0);
    m.addEvent (juce::MidiMessage::controllerEvent (channel, 74, 63), 0);
    m.addEvent (juce::MidiMessage::controllerEvent (channel, 10, 63), 0);
    m.addEvent (juce::MidiMessage::noteOn (channel, noteNumber, static_cast<juce::uint8> (velocity)), 1);
}

float largestJump (const std::vector<float>& x, size_t from, size_t to)
{
    float jump = 0.0f;
    for (size_t i = std::max<size_t> (from, 1); i < to && i < x.size(); ++i)
        jump = std::max (jump, std::abs (x[i] - x[i - 1]));
    return jump;
}

struct Change
{
    const char* name;
    int pressureBefore, velocityBefore;
    std::function<void (juce::MidiBuffer&)> change; ///< sent at sample 0 of the change's block
    bool synthOnly;
};

// The change comes at a block start; different blocks put it at different phases of the tone.
TEST (VoiceGainGlide, NoJumpWherePressureOrVelocityChanges)
{
    const Change changes[] = {
        { "sketch note ends: pressure 0, then note-off", 127, 100,
          [] (juce::MidiBuffer& m) {
              m.addEvent (juce::MidiMessage::channelPressureChange (channel, 0), 0);
              m.addEvent (juce::MidiMessage::noteOff (channel, noteNumber), 0);
          },
          false },
        { "live pressure 0 -> 127", 0, 100,
          [] (juce::MidiBuffer& m) { m.addEvent (juce::MidiMessage::channelPressureChange (channel, 127), 0); }, false },
        { "live pressure 127 -> 0", 127, 100,
          [] (juce::MidiBuffer& m) { m.addEvent (juce::MidiMessage::channelPressureChange (channel, 0), 0); }, false },
        { "legato note-on, velocity 30 -> 127", 0, 30,
          [] (juce::MidiBuffer& m) { m.addEvent (juce::MidiMessage::noteOn (channel, noteNumber, static_cast<juce::uint8> (127)), 0); },
          true },
    };

    for (const double rate : { 48000.0, 96000.0 })
        for (const auto& instrument : instruments)
            for (const auto& c : changes)
            {
                if (c.synthOnly && instrument.sampler)
                    continue;
                SCOPED_TRACE (testing::Message() << instrument.name << ", " << c.name << ", " << rate << " Hz");
                const auto window = static_cast<size_t> (rate * 0.06); // 60 ms: past any glide or release
                const int firstChangeBlock = static_cast<int> (rate * 0.3) / blockSize;

                // The worst ratio over eight phases: a step is largest where the tone peaks.
                float worst = 0.0f;
                for (int k = 0; k < 8; ++k)
                {
                    const int changeBlock = firstChangeBlock + k;
                    const auto at = static_cast<size_t> (changeBlock * blockSize);
                    const auto out = play (instrument, rate, changeBlock + 2 * static_cast<int> (window) / blockSize + 2, [&] (int b) {
                        juce::MidiBuffer m;
                        if (b == 0)
                            addNoteStart (m, c.pressureBefore, c.velocityBefore);
                        if (b == changeBlock)
                            c.change (m);
                        return m;
                    });
                    // The held note on either side, settled; the louder side sets the bound.
                    const float held = std::max (largestJump (out, at - window, at), largestJump (out, at + window, at + 2 * window));
                    ASSERT_GT (held, 0.0f);
                    worst = std::max (worst, largestJump (out, at, at + window) / held);
                }
                EXPECT_LE (worst, 1.05f) << "largest jump around the change, relative to the held note's";
            }
}

// A note-on on a channel whose voice is still releasing takes the synthesiser's voice back to
// its sustain level, from below (a long release) or from above (released during the decay).
TEST (VoiceGainGlide, ReStruckReleasingSynthVoiceMovesToSustainWithoutAJump)
{
    struct Case
    {
        const char* name;
        double decay, sustain, release;
        int releaseBlock; ///< the note-off's block; the new note-on comes at block 60
    };
    const Case cases[] = {
        { "released below sustain, raised", 0.01, 0.8, 1.0, 30 },
        { "released above sustain, lowered", 2.0, 0.2, 2.0, 58 },
    };
    constexpr double rate = 48000.0;
    constexpr int strikeBlock = 60;
    const auto window = static_cast<size_t> (rate * 0.03);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        float worst = 0.0f;
        for (int k = 0; k < 8; ++k)
        {
            const int strike = strikeBlock + k;
            BuiltInSynth synth;
            synth.setDecay (c.decay);
            synth.setSustain (c.sustain);
            synth.setRelease (c.release);
            synth.setSampleRate (rate);
            const auto out = synth::renderEachBlock (synth, strike + 8, blockSize, [&] (int b) {
                juce::MidiBuffer m;
                if (b == 0)
                    addNoteStart (m, 0);
                if (b == c.releaseBlock + k)
                    m.addEvent (juce::MidiMessage::noteOff (channel, noteNumber), 0);
                if (b == strike)
                    m.addEvent (juce::MidiMessage::noteOn (channel, noteNumber, static_cast<juce::uint8> (100)), 0);
                return m;
            }).left;
            ASSERT_EQ (synth.getVoice (channel - 2).stage, EnvelopeStage::Sustain);
            const auto at = static_cast<size_t> (strike * blockSize);
            const float held = std::max (largestJump (out, at - window, at), largestJump (out, at + window / 2, at + window));
            worst = std::max (worst, largestJump (out, at, at + window / 2) / held);
        }
        EXPECT_LE (worst, 1.05f) << "largest jump at the new note-on, relative to the sound either side";
    }
}

/** Peak of the left output over [from, to). */
float peakBetween (const std::vector<float>& x, double rate, double fromSeconds, double toSeconds)
{
    return synth::peakOf (x, static_cast<size_t> (rate * fromSeconds), static_cast<size_t> (rate * toSeconds));
}

TEST (VoiceGainGlide, HeldPressureKeepsItsLevelAndANoteStartsAtItsOwnPressure)
{
    constexpr double rate = 48000.0;
    const int blocks = static_cast<int> (rate * 0.6) / blockSize;
    const int changeBlock = blocks / 2;
    for (const auto& instrument : instruments)
    {
        SCOPED_TRACE (instrument.name);
        const auto withPressure = [&] (int atStart, int later) {
            return play (instrument, rate, blocks, [&] (int b) {
                juce::MidiBuffer m;
                if (b == 0)
                    addNoteStart (m, atStart);
                if (b == changeBlock)
                    m.addEvent (juce::MidiMessage::channelPressureChange (channel, later), 0);
                return m;
            });
        };
        const auto none = withPressure (0, 0);
        const auto full = withPressure (127, 127);
        const auto raised = withPressure (0, 127);
        const auto half = withPressure (0, 64);

        // Once a live change has settled, the level is the one the same pressure gives from the start.
        const double settledFrom = changeBlock * blockSize / rate + 0.02;
        const float plain = peakBetween (none, rate, settledFrom, 0.6);
        EXPECT_NEAR (peakBetween (raised, rate, settledFrom, 0.6) / plain, 1.3f, 1e-4f);
        EXPECT_NEAR (peakBetween (raised, rate, settledFrom, 0.6), peakBetween (full, rate, settledFrom, 0.6), 1e-6f);
        EXPECT_NEAR (peakBetween (half, rate, settledFrom, 0.6) / plain, 1.0f + 0.3f * 64.0f / 127.0f, 1e-4f);

        // A note's first samples already carry its pressure: the start is not ramped.
        const float attackRatio = full[200] / none[200];
        EXPECT_NEAR (attackRatio, 1.3f, 1e-4f);
        for (size_t i = 2; i < 400; ++i)
            ASSERT_NEAR (full[i], none[i] * attackRatio, 1e-6f) << "sample " << i;
    }
}

// A note-on on a channel whose sampler voice still sounds (held, or in its release) restarts the
// sample: what the voice played fades out under the new note instead of stopping in one
// sample. The two overlap for a few milliseconds, so the bound leaves the held note's largest
// jump half as much again; a cut is twenty times it and more.
TEST (VoiceGainGlide, ReStruckSoundingSamplerVoiceFadesItsOldSoundOut)
{
    struct Case
    {
        const char* name;
        int newNote;
        bool releasedFirst; ///< note-off 20 ms before the new note-on
        bool filtered;
    };
    const Case cases[] = {
        { "held, same key", noteNumber, false, false },
        { "held, a fourth up", noteNumber + 5, false, false },
        { "releasing, same key", noteNumber, true, false },
        { "held, a fourth up, through the filter", noteNumber + 5, false, true },
    };
    constexpr double rate = 48000.0;
    constexpr int strikeBlock = 30;
    const auto window = static_cast<size_t> (rate * 0.02);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        float worst = 0.0f;
        for (int k = 0; k < 8; ++k)
        {
            const int strike = strikeBlock + k;
            BuiltInSampler s;
            s.setRelease (0.5);
            s.setFilterEnabled (c.filtered);
            s.setFilterCutoff (800.0);
            s.setFilterResonance (0.5);
            s.setSampleRate (rate);
            s.publishSample (sampler::makeSample ({ sampler::sine (220.0, rate, static_cast<int> (rate) * 2, 0.5f) }, rate, noteNumber));
            const auto out = sampler::render (s, strike + 6, blockSize, [&] (int b) {
                juce::MidiBuffer m;
                if (b == 0)
                    addNoteStart (m, 0);
                if (c.releasedFirst && b == strike - 2)
                    m.addEvent (juce::MidiMessage::noteOff (channel, noteNumber), 0);
                if (b == strike)
                    m.addEvent (juce::MidiMessage::noteOn (channel, c.newNote, static_cast<juce::uint8> (100)), 7 * k);
                return m;
            }).left;
            const auto at = static_cast<size_t> (strike * blockSize + 7 * k);
            const float held = std::max (largestJump (out, at - window, at), largestJump (out, at + window, at + 2 * window));
            ASSERT_GT (held, 0.0f);
            worst = std::max (worst, largestJump (out, at, at + window) / held);
        }
        EXPECT_LE (worst, 1.5f) << "largest jump at the re-strike, relative to the sound either side";
    }
}
} // namespace vt::test::gainglide
