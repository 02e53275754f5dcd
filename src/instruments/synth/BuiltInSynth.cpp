/*
 * Runs the synth's block cycle: take one snapshot of the atomic settings, copy it into the
 * fourteen voices and the preview voice, render between MIDI events, then apply output gain and
 * limiter and publish the voice states for display. Setters and the rendering thread meet only in
 * relaxed atomics, so neither waits for the other. The voices hold pointers into this object's own
 * wavetables, which are therefore filled before settings are first applied. Voices add to the
 * buffer, so it has to be cleared before they render.
 */
#include "instruments/synth/BuiltInSynth.h"
#include "instruments/BlockRendering.h"
#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr float limiterKnee = 0.8f;

/** Above the knee the signal bends smoothly towards a ceiling of 1.0. */
inline float softLimit (float x) noexcept
{
    const float magnitude = std::abs (x);
    if (magnitude <= limiterKnee)
        return x;
    // The slope at the knee is 0.2 x 5 = 1, so the curve joins the straight part without a corner.
    // An input of 1.0 gives 0.8 + 0.2 x tanh(1), about 0.952.
    const float limited = limiterKnee + 0.2f * std::tanh (5.0f * (magnitude - limiterKnee));
    return x < 0.0f ? -limited : limited;
}
} // namespace

BuiltInSynth::BuiltInSynth()
{
    // The tables are the same for every synth: summed once per process (tens of thousands of
    // sines each), then copied, so a new instance opens at once.
    static const auto tables = []
    {
        std::array<Wavetable, numWaveforms> t {};
        t[0] = makeSineTable();
        t[1] = makeSawTable();
        t[2] = makeTriangleTable();
        t[3] = makeSquareTable();
        t[4] = makePulseTable (0.25);
        return t;
    }();
    wavetables = tables;

    // Note 0 is a valid MIDI note, so an entry without a note needs a value outside 0..127.
    channel1Notes.fill (-1);

    // Gives every voice a valid table pointer and sample rate before the first block.
    const auto settings = loadSettings();
    for (auto& voice : voices)
        applySettings (settings, voice);
    applySettings (settings, previewVoice);
}

void BuiltInSynth::setSampleRate (double newSampleRate)
{
    if (! std::isfinite (newSampleRate) || newSampleRate <= 0.0)
        return;

    // Stored before the loop, because applySettings copies this member into each voice and its
    // filter.
    sampleRate = newSampleRate;

    const auto settings = loadSettings();
    // Index numVoices stands for the preview voice here, as it does in the display slots.
    for (int i = 0; i <= numVoices; ++i)
    {
        auto& voice = i < numVoices ? voices[static_cast<size_t> (i)] : previewVoice;
        applySettings (settings, voice);
        voice.sampleRate = newSampleRate;
        voice.filter.sampleRate = newSampleRate;
        voice.resetEnvelope();
        voice.filter.markDirty();
        voice.filter.reset();
        // The seed depends on the index alone: voices differ from each other, yet every call puts
        // them back to the same random states. A result of 0 is replaced by 1.
        const std::uint32_t seed = (static_cast<std::uint32_t> (i) + 1u) * 0x9E3779B9u ^ 0xDEADBEEFu;
        voice.randomState = seed != 0 ? seed : 1u;
    }

    // Shows the silenced voices at once instead of after the next block.
    publishDisplayState();
}

// Each load is atomic by itself, but the set is not: of two settings changed together, one may
// arrive in this block and the other in the next. Relaxed order is enough, as no value guards
// other data.
BuiltInSynth::Settings BuiltInSynth::loadSettings() const noexcept
{
    Settings s {};
    s.waveform = waveform.load (relaxed);
    s.unisonVoices = unisonVoices.load (relaxed);
    s.octave = octave.load (relaxed);
    s.semitones = semitones.load (relaxed);
    s.filterType = filterType.load (relaxed);
    s.detuneCents = detuneCents.load (relaxed);
    s.phaseRandom = phaseRandom.load (relaxed);
    s.phaseOffset = phaseOffset.load (relaxed);
    s.tuningA4 = tuningA4.load (relaxed);
    s.attack = attack.load (relaxed);
    s.hold = hold.load (relaxed);
    s.decay = decay.load (relaxed);
    s.sustain = sustain.load (relaxed);
    s.release = release.load (relaxed);
    s.filterEnabled = filterEnabled.load (relaxed);
    s.cutoff = cutoff.load (relaxed);
    s.resonance = resonance.load (relaxed);
    s.drive = drive.load (relaxed);
    return s;
}

void BuiltInSynth::applySettings (const Settings& s, SynthVoice& voice) const noexcept
{
    // Envelope values are limited here and not in the setters, so the getters return what was
    // given while the voices get usable numbers.
    voice.attack = std::max (0.0, s.attack);
    voice.hold = std::max (0.0, s.hold);
    voice.decay = std::max (0.0, s.decay);
    voice.sustain = std::clamp (s.sustain, 0.0, 1.0);
    voice.release = std::max (0.0, s.release);
    voice.wavetable = getWavetable (s.waveform);
    voice.octave = s.octave;
    voice.semitones = s.semitones;
    voice.unisonVoices = s.unisonVoices;
    voice.detuneCents = s.detuneCents;
    voice.phaseRandom = s.phaseRandom;
    voice.phaseOffset = s.phaseOffset;
    voice.tuningA4 = s.tuningA4;
    voice.sampleRate = sampleRate;

    auto& f = voice.filter;
    f.enabled = s.filterEnabled;
    f.type = s.filterType;
    f.cutoff = s.cutoff;       // the filter notices a changed cutoff or resonance itself
    f.resonance = s.resonance;
    f.drive = s.drive;
    f.sampleRate = sampleRate;
}

const float* BuiltInSynth::getWavetable (int w) const noexcept
{
    // Maps every int to an index of 0..4, so a stored waveform such as 7 or -1 plays the sine and
    // never indexes past the tables.
    return wavetables[static_cast<size_t> (w >= 1 && w <= 4 ? w : 0)].data();
}

bool BuiltInSynth::isKeyHeld (int note) const noexcept
{
    return note >= 0 && note < 128 && heldKeys[static_cast<size_t> (note)].load (relaxed);
}

BuiltInSynth::VoiceDisplayState BuiltInSynth::getVoiceDisplayState (int voiceIndex) const noexcept
{
    if (voiceIndex < 0 || voiceIndex > numVoices)
        return {};

    const auto& slot = display[static_cast<size_t> (voiceIndex)];
    // Three separate loads, so a read during publishing can combine values of two blocks.
    return { slot.active.load (relaxed), static_cast<EnvelopeStage> (slot.stage.load (relaxed)), slot.level.load (relaxed) };
}

void BuiltInSynth::publishDisplayState() noexcept
{
    for (int i = 0; i <= numVoices; ++i)
    {
        const auto& voice = i < numVoices ? voices[static_cast<size_t> (i)] : previewVoice;
        auto& slot = display[static_cast<size_t> (i)];
        slot.active.store (voice.active, relaxed);
        slot.stage.store (static_cast<int> (voice.stage), relaxed);
        slot.level.store (static_cast<float> (voice.level), relaxed);
    }
}

void BuiltInSynth::renderVoices (float* left, float* right, int numSamples) noexcept
{
    // Activity is tested on each call, so a voice started by an event joins in the next stretch
    // rendered.
    for (auto& voice : voices)
        if (voice.active)
            voice.render (left, right, numSamples);

    if (previewVoice.active)
        previewVoice.render (left, right, numSamples);
}

void BuiltInSynth::renderNextBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    buffer.clear();

    const int numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() < 2 || numSamples <= 0)
        return;

    // Denormal integrator states and gains would cost far more than they are worth.
    const juce::ScopedNoDenormals noDenormals;

    // Comes before any event is handled, so a note that starts in this block already uses the new
    // settings.
    const auto settings = loadSettings();
    for (auto& voice : voices)
        applySettings (settings, voice);
    applySettings (settings, previewVoice);

    float* const left = buffer.getWritePointer (0);
    float* const right = buffer.getWritePointer (1);

    // The first callback renders a stretch of samples through the voices; the second handles one
    // MIDI message, which changes voice state for the stretches after it.
    vt::blocks::renderBetweenEvents (
        midi, left, right, numSamples, [this] (float* l, float* r, int n) { renderVoices (l, r, n); },
        [this] (const juce::uint8* data, int size) { handleMidiEvent (data, size); });
    // The returned gain is kept as the next block's starting point, so a level change carries on
    // across the block boundary without a jump.
    currentGain = vt::blocks::applyOutputGain (left, right, numSamples, currentGain, targetGain.load (relaxed), softLimit);

    publishDisplayState();
}
