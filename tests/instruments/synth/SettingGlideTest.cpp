#include "instruments/sampler/SamplerTestSupport.h"
#include "instruments/synth/SynthTestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>
#include <vector>

// A knob turned (or a host automating it) while a note holds must not step the waveform: every
// setting that scales or colours a sounding note glides to its new value, so no sample-to-sample
// jump around the change exceeds by much the largest jump of the note held steady on either side.
namespace vt::test::settingglide
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int channel = 3;
constexpr int noteNumber = 57; // 220 Hz on both instruments

float largestJump (const std::vector<float>& x, size_t from, size_t to)
{
    float jump = 0.0f;
    for (size_t i = std::max<size_t> (from, 1); i < to && i < x.size(); ++i)
        jump = std::max (jump, std::abs (x[i] - x[i - 1]));
    return jump;
}

juce::MidiBuffer noteStart()
{
    juce::MidiBuffer m;
    m.addEvent (juce::MidiMessage::pitchWheel (channel, 8192), 0);
    m.addEvent (juce::MidiMessage::noteOn (channel, noteNumber, static_cast<juce::uint8> (100)), 1);
    return m;
}

/** One setting of one instrument, moved from `from` to `to` while the note holds: at once
    (over one block boundary) when `blocks` is 1, else in equal steps, one each block. */
template <typename Engine>
struct Turn
{
    const char* name;
    void (*prepare) (Engine&); ///< the rest of the sound, before the note starts
    void (*set) (Engine&, double);
    double from, to;
    int blocks;
};

/** Renders one held note, turning the setting from the start of block `turnBlock`. */
template <typename Engine>
std::vector<float> playTurn (const Turn<Engine>& turn, int turnBlock, int totalBlocks)
{
    Engine engine;
    turn.prepare (engine);
    turn.set (engine, turn.from);
    engine.setSampleRate (rate);
    const auto midiFor = [&] (int b) {
        if (b >= turnBlock && b < turnBlock + turn.blocks)
            turn.set (engine, turn.from + (turn.to - turn.from) * (b - turnBlock + 1) / turn.blocks);
        return b == 0 ? noteStart() : juce::MidiBuffer();
    };
    if constexpr (std::is_same_v<Engine, BuiltInSampler>)
    {
        engine.publishSample (sampler::makeSample ({ sampler::sine (220.0, rate, static_cast<int> (rate) * 2, 0.5f) }, rate, noteNumber));
        return sampler::render (engine, totalBlocks, blockSize, midiFor).left;
    }
    else
    {
        return synth::renderEachBlock (engine, totalBlocks, blockSize, midiFor).left;
    }
}

/** The worst ratio, over eight phases of the tone at the turn's start, of the largest jump
    from the turn's first change to 60 ms after its last to the largest jump of the note held
    steady: over 60 ms before the turn, and over 60 ms once a resonant filter's ringing has
    died away after it. */
template <typename Engine>
float worstJumpRatio (const Turn<Engine>& turn)
{
    const auto window = static_cast<size_t> (rate * 0.06);
    const auto ringing = static_cast<size_t> (rate * 0.25);
    const int firstTurnBlock = static_cast<int> (rate * 0.3) / blockSize;
    float worst = 0.0f;
    for (int k = 0; k < 8; ++k)
    {
        const int turnBlock = firstTurnBlock + k;
        const auto at = static_cast<size_t> (turnBlock * blockSize);
        const auto end = at + static_cast<size_t> ((turn.blocks - 1) * blockSize); // the last change
        const int total = turnBlock + turn.blocks + static_cast<int> (ringing + window) / blockSize + 2;
        const auto out = playTurn (turn, turnBlock, total);
        const float held = std::max (largestJump (out, at - window, at), largestJump (out, end + ringing, end + ringing + window));
        if (! (held > 0.0f))
            return 1.0e9f;
        worst = std::max (worst, largestJump (out, at, end + window) / held);
    }
    return worst;
}

// A glide from one sound to the other adds a little to the larger of their own jumps (the
// filter's response moving under the tone, 1.1 at most here); a setting taken in one sample
// makes jumps of 1.4 to 28 times it in these turns.
constexpr float bound = 1.25f;

void plainSynth (BuiltInSynth&) {}
void synthThroughLowPass (BuiltInSynth& s) { s.setFilterCutoff (400.0); }
void synthThroughDrive (BuiltInSynth& s) { s.setFilterDrive (0.3); }
void synthThroughHighPass (BuiltInSynth& s) { s.setFilterType (static_cast<int> (FilterType::HighPass12)); }
void synthThroughNotch (BuiltInSynth& s) { s.setFilterType (static_cast<int> (FilterType::Notch)); }
void synthThroughBandPass (BuiltInSynth& s)
{
    s.setFilterType (static_cast<int> (FilterType::BandPass12));
    s.setFilterCutoff (250.0);
}

void setSustain (BuiltInSynth& s, double v) { s.setSustain (v); }
void setDrive (BuiltInSynth& s, double v) { s.setFilterDrive (v); }
void setCutoff (BuiltInSynth& s, double v) { s.setFilterCutoff (v); }
void setResonance (BuiltInSynth& s, double v) { s.setFilterResonance (v); }
void setLevel (BuiltInSynth& s, double v) { s.setLevelDb (static_cast<float> (v)); }

TEST (SettingGlide, SynthSettingTurnedWhileANoteHoldsDoesNotStepTheOutput)
{
    const Turn<BuiltInSynth> turns[] = {
        { "sustain 0.7 -> 0.8", plainSynth, setSustain, 0.7, 0.8, 1 },
        { "sustain 0.2 -> 1", plainSynth, setSustain, 0.2, 1.0, 1 },
        { "sustain dragged 0.2 -> 0.9", plainSynth, setSustain, 0.2, 0.9, 12 },
        { "drive 0 -> 0.01", plainSynth, setDrive, 0.0, 0.01, 1 },
        { "drive 0.1 -> 1", plainSynth, setDrive, 0.1, 1.0, 1 },
        { "drive 1 -> 0", plainSynth, setDrive, 1.0, 0.0, 1 },
        { "cutoff 250 -> 5000", plainSynth, setCutoff, 250.0, 5000.0, 1 },
        { "cutoff 250 -> 5000, driven", synthThroughDrive, setCutoff, 250.0, 5000.0, 1 },
        { "cutoff dragged 250 -> 5000", plainSynth, setCutoff, 250.0, 5000.0, 4 },
        { "high-pass cutoff 100 -> 1000", synthThroughHighPass, setCutoff, 100.0, 1000.0, 1 },
        { "notch cutoff 150 -> 400", synthThroughNotch, setCutoff, 150.0, 400.0, 1 },
        { "resonance 0 -> 0.7 at 400 Hz", synthThroughLowPass, setResonance, 0.0, 0.7, 1 },
        { "band-pass resonance 0.9 -> 0.2 at 250 Hz", synthThroughBandPass, setResonance, 0.9, 0.2, 1 },
        { "level -8 -> +6 dB", plainSynth, setLevel, -8.0, 6.0, 1 },
        { "level 0 -> -40 dB", plainSynth, setLevel, 0.0, -40.0, 1 },
    };
    for (const auto& turn : turns)
    {
        SCOPED_TRACE (turn.name);
        EXPECT_LE (worstJumpRatio (turn), bound) << "largest jump around the turn, relative to the held note's";
    }
}

void plainSampler (BuiltInSampler&) {}
void samplerThroughLowPass (BuiltInSampler& s) { s.setFilterCutoff (400.0); }
void samplerThroughHighPass (BuiltInSampler& s) { s.setFilterType (static_cast<int> (FilterType::HighPass12)); }

void setSamplerSustain (BuiltInSampler& s, double v) { s.setSustain (v); }
void setSamplerCutoff (BuiltInSampler& s, double v) { s.setFilterCutoff (v); }
void setSamplerResonance (BuiltInSampler& s, double v) { s.setFilterResonance (v); }
void setSamplerLevel (BuiltInSampler& s, double v) { s.setLevelDb (static_cast<float> (v)); }

TEST (SettingGlide, SamplerSettingTurnedWhileANoteHoldsDoesNotStepTheOutput)
{
    const Turn<BuiltInSampler> turns[] = {
        { "sustain 1 -> 0.9", plainSampler, setSamplerSustain, 1.0, 0.9, 1 },
        { "sustain 0.2 -> 1", plainSampler, setSamplerSustain, 0.2, 1.0, 1 },
        { "sustain dragged 1 -> 0.3", plainSampler, setSamplerSustain, 1.0, 0.3, 12 },
        { "cutoff 250 -> 5000", plainSampler, setSamplerCutoff, 250.0, 5000.0, 1 },
        { "high-pass cutoff 100 -> 1000", samplerThroughHighPass, setSamplerCutoff, 100.0, 1000.0, 1 },
        { "resonance 0 -> 0.7 at 400 Hz", samplerThroughLowPass, setSamplerResonance, 0.0, 0.7, 1 },
        { "level 0 -> +12 dB", plainSampler, setSamplerLevel, 0.0, 12.0, 1 },
    };
    for (const auto& turn : turns)
    {
        SCOPED_TRACE (turn.name);
        EXPECT_LE (worstJumpRatio (turn), bound) << "largest jump around the turn, relative to the held note's";
    }
}

/** A held synth note with the given drive, 0.3 s in (well into its sustain). */
std::vector<float> heldWithDrive (double drive, int waveform, int unison)
{
    BuiltInSynth synth;
    synth.setWaveform (waveform);
    synth.setUnisonVoices (unison);
    synth.setFilterDrive (drive);
    synth.setSampleRate (rate);
    return synth::renderEachBlock (synth, static_cast<int> (rate * 0.4) / blockSize, blockSize, [] (int b) {
        return b == 0 ? noteStart() : juce::MidiBuffer();
    }).left;
}

// The drive's curve leaves the clean signal gradually: the first step of the knob colours the
// sound a little, it does not make it louder, for the soft and the loud parts of a waveform alike.
TEST (SettingGlide, DriveJustAboveZeroSoundsAsNoDrive)
{
    struct Source
    {
        const char* name;
        int waveform, unison;
    };
    const Source sources[] = { { "sine", 0, 1 }, { "saw, seven copies", 1, 7 } };
    for (const auto& source : sources)
    {
        SCOPED_TRACE (source.name);
        const auto clean = heldWithDrive (0.0, source.waveform, source.unison);
        const auto driven = heldWithDrive (0.01, source.waveform, source.unison);
        const auto from = static_cast<size_t> (rate * 0.3);
        const float peak = synth::peakOf (clean, from, clean.size());
        ASSERT_GT (peak, 0.05f);
        float difference = 0.0f;
        for (size_t i = from; i < clean.size(); ++i)
            difference = std::max (difference, std::abs (driven[i] - clean[i]));
        EXPECT_LE (difference, 0.01f * peak) << "drive 0.01 against none, relative to the clean peak";
        const auto full = heldWithDrive (1.0, source.waveform, source.unison);
        float fullDifference = 0.0f;
        for (size_t i = from; i < clean.size(); ++i)
            fullDifference = std::max (fullDifference, std::abs (full[i] - clean[i]));
        EXPECT_GT (fullDifference, 0.1f * peak) << "full drive still shapes the sound";
    }
}
} // namespace vt::test::settingglide
