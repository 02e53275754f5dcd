/*
 * Renders one shared sample through fourteen channel voices and an audition voice while another
 * thread loads, edits and turns knobs. Each block takes the sample pointer, a copy of its region
 * and the settings once at its start, hands them to the voices, then interleaves MIDI events with
 * rendering. A replaced sample is parked in the retired list with the epoch of its replacement.
 * That scheme needs a fixed order: writers swap the pointer before reading the epoch, and a block
 * raises the epoch before loading the pointer.
 */
#include "instruments/sampler/BuiltInSampler.h"
#include "instruments/BlockRendering.h"
#include "instruments/sampler/AutomaticLoopPoints.h"
#include "platform/AudioFileReaders.h"
#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr double memberBendRange = 48.0;
} // namespace

BuiltInSampler::BuiltInSampler()
{
    retired.reserve (16);
    const auto s = loadSettings();
    for (auto& v : voices)
        applySettings (s, v);
    applySettings (s, previewVoice);
}

BuiltInSampler::~BuiltInSampler()
{
    releaseSamples();
}

//==============================================================================
bool BuiltInSampler::loadSampleFile (const juce::String& path)
{
    if (path.isEmpty())
        return false;
    const juce::File file (path);
    auto reader = vt::platform::createAudioFileReader (file);
    if (reader == nullptr)
        return false;
    auto sample = SamplerSample::fromReader (*reader, SamplerSample::nameFromPath (path));
    if (sample == nullptr)
        return false;
    // Set while this thread is the sole owner; once published, the sample may be in use by a
    // block.
    sample->filePath = path;
    publishSample (std::move (sample));
    return true;
}

void BuiltInSampler::publishSample (std::unique_ptr<SamplerSample> sample)
{
    if (sample == nullptr)
        return;
    // Swap first, then read the epoch: an even value proves that no running block holds the old
    // pointer, since a later block finds the new one. Read the other way round, a block starting
    // in between could pick up the old sample unnoticed.
    SamplerSample* const old = currentSample.exchange (sample.release(), std::memory_order_seq_cst);
    loadedOnce.store (true, relaxed);
    if (old != nullptr)
        retired.push_back ({ std::unique_ptr<SamplerSample> (old), renderEpoch.load (std::memory_order_seq_cst) });
    freeRetiredSamples();
}

void BuiltInSampler::clearSample()
{
    SamplerSample* const old = currentSample.exchange (nullptr, std::memory_order_seq_cst);
    loadedOnce.store (false, relaxed);
    if (old != nullptr)
        retired.push_back ({ std::unique_ptr<SamplerSample> (old), renderEpoch.load (std::memory_order_seq_cst) });
    freeRetiredSamples();
}

void BuiltInSampler::freeRetiredSamples()
{
    // A sample replaced at epoch e was visible to a block only if that block was running
    // then (e odd); once the epoch has moved past e, that block has ended.
    const auto now = renderEpoch.load (std::memory_order_seq_cst);
    // A sample retired at epoch 6 goes at once, as no block was running; one retired at 7 waits
    // until the counter reaches 8.
    std::erase_if (retired, [now] (const Retired& r) { return (r.epoch & 1u) == 0 || now > r.epoch; });
}

void BuiltInSampler::releaseSamples()
{
    // The epochs are not consulted here, so rendering must have ended before this call.
    retired.clear();
    const std::unique_ptr<SamplerSample> last (currentSample.exchange (nullptr));
}

juce::String BuiltInSampler::getSampleName() const
{
    const auto* s = getCurrentSample();
    return s != nullptr ? s->name : juce::String();
}

//==============================================================================
template <typename Edit>
void BuiltInSampler::editRegion (Edit&& edit)
{
    // The callback edits a private copy and setRegion sanitises the result, so a block gets the
    // old region or the finished one. This read, edit and store is not atomic as a whole: edits
    // from two threads could overwrite each other.
    auto* s = currentSample.load (std::memory_order_acquire);
    if (s == nullptr)
        return;
    auto region = s->getRegion();
    edit (region, s->length);
    s->setRegion (region);
}

void BuiltInSampler::setWholeRegion (const SamplerRegion& region)
{
    editRegion ([&region] (SamplerRegion& r, std::int32_t) { r = region; });
}

void BuiltInSampler::setLoopMode (int mode)
{
    auto* s = currentSample.load (std::memory_order_acquire);
    if (s == nullptr)
        return;
    auto region = s->getRegion();
    region.loopMode = std::clamp (mode, 0, 2);
    // Looping switched on over a loop too short to sound (one frame, left by clamping):
    // the sampler picks loop points of its own instead of buzzing.
    if (region.loopMode != 0 && region.loopEnd - region.loopStart < 2)
    {
        // A loop set from 500 to 500 is stored as 500 to 501 and lands here. Mode and new points
        // then go out in one snapshot.
        const auto loop = chooseAutomaticLoop (*s);
        region.loopStart = loop.start;
        region.loopEnd = loop.end;
    }
    s->setRegion (region);
}

void BuiltInSampler::chooseLoopPoints()
{
    editRegion ([this] (SamplerRegion& r, int) {
        // The callback gets no sample, so it is loaded again; it is the same one, as only this
        // thread replaces it.
        const auto loop = chooseAutomaticLoop (*currentSample.load (std::memory_order_acquire));
        r.loopStart = loop.start;
        r.loopEnd = loop.end;
    });
}

void BuiltInSampler::setLoopPoints (int start, int end)
{
    editRegion ([start, end] (SamplerRegion& r, int length) {
        // The start stays on an existing frame and the end at least one past it: with 1000 frames,
        // 1500 and 200 become 999 and 1000.
        r.loopStart = std::clamp (start, 0, std::max (0, length - 1));
        r.loopEnd = std::max (r.loopStart + 1, std::min (end, length));
    });
}

void BuiltInSampler::setPlayRegion (int start, int end)
{
    editRegion ([start, end] (SamplerRegion& r, int length) {
        // Clamped as the loop points are. The end is at least 1, so this never stores the 0 that
        // sanitiseRegion lets through.
        r.startMarker = std::clamp (start, 0, std::max (0, length - 1));
        r.endMarker = std::max (r.startMarker + 1, std::min (end, length));
    });
}

void BuiltInSampler::setCrossfadeLength (int frames)
{
    editRegion ([frames] (SamplerRegion& r, int) {
        // A loop from 100 to 301 allows at most 100 frames.
        r.crossfadeLength = r.isLoopValid() ? std::clamp (frames, 0, (r.loopEnd - r.loopStart) / 2) : 0;
    });
}

void BuiltInSampler::setRootNote (int note)
{
    editRegion ([note] (SamplerRegion& r, int) { r.rootNote = std::clamp (note, 0, 127); });
}

//==============================================================================
void BuiltInSampler::setOctave (int v) noexcept { octave.store (std::clamp (v, -3, 3), relaxed); }
void BuiltInSampler::setSemitones (int v) noexcept { semitones.store (std::clamp (v, -24, 24), relaxed); }

void BuiltInSampler::setLevelDb (float db) noexcept
{
    // std::clamp would pass NaN on, and from there it would reach the output gain.
    if (std::isnan (db))
        return;
    db = std::clamp (db, -60.0f, 12.0f);
    levelDb.store (db, relaxed);
    // Converted here so that the rendering thread has just a load to do: -6 dB gives about 0.501,
    // and -59 dB or less exactly 0.
    targetGain.exchange (db <= -59.0f ? 0.0f : static_cast<float> (std::pow (10.0, db / 20.0)), relaxed);
}

namespace
{
// Infinities end at a bound; NaN is dropped and the previous value stays.
void storeClamped (std::atomic<double>& target, double v, double lo, double hi) noexcept
{
    if (! std::isnan (v))
        target.store (std::clamp (v, lo, hi), relaxed);
}
} // namespace

void BuiltInSampler::setAttack (double v) noexcept { storeClamped (attack, v, 0.0, 5.0); }
void BuiltInSampler::setHold (double v) noexcept { storeClamped (hold, v, 0.0, 5.0); }
void BuiltInSampler::setDecay (double v) noexcept { storeClamped (decay, v, 0.001, 10.0); }
void BuiltInSampler::setSustain (double v) noexcept { storeClamped (sustain, v, 0.0, 1.0); }
void BuiltInSampler::setRelease (double v) noexcept { storeClamped (release, v, 0.001, 10.0); }
void BuiltInSampler::setFilterEnabled (bool v) noexcept { filterEnabled.store (v, relaxed); }
void BuiltInSampler::setFilterType (int v) noexcept { filterType.store (std::clamp (v, 0, 4), relaxed); }
void BuiltInSampler::setFilterCutoff (double v) noexcept { storeClamped (cutoff, v, 20.0, 20000.0); }
void BuiltInSampler::setFilterResonance (double v) noexcept { storeClamped (resonance, v, 0.0, 1.0); }
void BuiltInSampler::setInterpolation (bool v) noexcept { hermite.store (v, relaxed); }

BuiltInSampler::Settings BuiltInSampler::loadSettings() const noexcept
{
    // Filled by position, so the order must match the struct; two swapped doubles would still
    // compile. Each load stands alone, so settings changed together may arrive in different
    // blocks.
    return { octave.load (relaxed), semitones.load (relaxed), filterType.load (relaxed),
             attack.load (relaxed), hold.load (relaxed), decay.load (relaxed), sustain.load (relaxed),
             release.load (relaxed), cutoff.load (relaxed), resonance.load (relaxed),
             filterEnabled.load (relaxed), hermite.load (relaxed) };
}

// Overwrites parameters without resetting envelope or filter, so it can run on a sounding voice in
// every block.
void BuiltInSampler::applySettings (const Settings& s, SamplerVoice& v) const noexcept
{
    v.octave = s.octave;
    v.semitones = s.semitones;
    v.attack = s.attack;
    v.hold = s.hold;
    v.decay = s.decay;
    v.sustain = s.sustain;
    v.release = s.release;
    v.hermite = s.hermite;
    v.sampleRate = sampleRate;
    v.filter.enabled = s.filterEnabled;
    v.filter.type = s.filterType;
    v.filter.cutoff = s.cutoff; // the filter notices a changed cutoff or resonance itself
    v.filter.resonance = s.resonance;
    v.filter.drive = 0.0;
    v.filter.sampleRate = sampleRate;
}

void BuiltInSampler::setSampleRate (double newRate)
{
    if (! std::isfinite (newRate) || newRate <= 0.0)
        return;
    // Stored before the loop, because applySettings copies this member into each voice and filter.
    sampleRate = newRate;
    const auto s = loadSettings();
    for (int i = 0; i <= numVoices; ++i)
    {
        auto& v = i < numVoices ? voices[static_cast<size_t> (i)] : previewVoice;
        applySettings (s, v);
        v.resetEnvelope();
        v.filter.markDirty();
        v.filter.reset();
    }
}

//==============================================================================
void BuiltInSampler::handleMidiEvent (const std::uint8_t* data, int numBytes) noexcept
{
    if (data == nullptr || numBytes < 2)
        return;
    const int status = data[0];
    if (status < 0x80 || status >= 0xF0)
        return;
    const int type = status & 0xF0, channel = (status & 0x0F) + 1;
    if (channel == 1)
        return;
    // Channel 1 has already returned, so channels 2 to 15 give indices 0 to 13.
    auto& voice = channel == 16 ? previewVoice : voices[static_cast<size_t> (channel - 2)];
    const int d1 = data[1] & 0x7F;
    // Channel pressure carries one data byte, so a missing second byte reads as 0 and the cases
    // that need it check numBytes.
    const int d2 = numBytes > 2 ? (data[2] & 0x7F) : 0;
    switch (type)
    {
        case 0x90:
            if (numBytes < 3)
                return;
            if (d2 > 0)
                voice.noteOn (d1, d2);
            else
                voice.releaseEnvelope();
            break;
        case 0x80:
            voice.releaseEnvelope();
            break;
        case 0xE0:
            // Two 7-bit halves, low one first, centred on 8192: bytes 0 and 64 give no bend, 0 and
            // 0 give -48 semitones, 127 and 127 just under +48.
            if (numBytes >= 3)
                voice.pitchBend = (((d2 << 7) | d1) - 8192) / 8192.0 * memberBendRange;
            break;
        case 0xD0:
            voice.pressure = d1 / 127.0;
            break;
        default:
            break;
    }
}

void BuiltInSampler::renderVoices (float* left, float* right, int numSamples) noexcept
{
    for (auto& v : voices)
        if (v.active)
            v.render (left, right, numSamples);
    if (previewVoice.active)
        previewVoice.render (left, right, numSamples);
}

void BuiltInSampler::renderNextBlock (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi) noexcept
{
    audio.clear();
    renderEpoch.fetch_add (1, std::memory_order_seq_cst); // odd: a block is reading the sample

    // Loaded only once the epoch is odd; otherwise the message thread could swap the pointer, see
    // an even epoch and free the sample about to be read.
    const SamplerSample* const sample = currentSample.load (std::memory_order_seq_cst);
    if (sample != regionOwner)
    {
        // If the region read below fails, blockRegion is kept, so the previous sample's loop and
        // markers must be gone by then. regionOwner is compared but never dereferenced, so it may
        // outlive its sample.
        regionOwner = sample;
        blockRegion = {};
        blockRegion.loopEnd = sample != nullptr ? sample->length : 0;
    }
    if (sample != nullptr)
    {
        sample->tryReadRegion (blockRegion); // under a concurrent edit the last region stays
        // Covers the fallback too: for an empty sample, loopEnd 0 becomes 1 and stays above
        // loopStart.
        blockRegion = sanitiseRegion (blockRegion, sample->length);
    }

    // One load for all voices, so they agree within the block.
    const auto settings = loadSettings();
    for (auto& v : voices)
    {
        applySettings (settings, v);
        v.sample = sample;
        v.region = &blockRegion;
    }
    applySettings (settings, previewVoice);
    previewVoice.sample = sample;
    previewVoice.region = &blockRegion;

    const int numSamples = audio.getNumSamples();
    // An unsuitable buffer skips only this part, not the closing epoch step, without which the
    // count would stay odd between blocks.
    if (audio.getNumChannels() >= 2 && numSamples > 0)
    {
        const juce::ScopedNoDenormals noDenormals;
        float* const left = audio.getWritePointer (0);
        float* const right = audio.getWritePointer (1);
        vt::blocks::renderBetweenEvents (
            midi, left, right, numSamples, [this] (float* l, float* r, int n) { renderVoices (l, r, n); },
            [this] (const juce::uint8* data, int size) { handleMidiEvent (data, size); });
        // The returned gain is where the next block starts, so a level change carries on across
        // the boundary.
        currentGain = vt::blocks::applyOutputGain (left, right, numSamples, currentGain, targetGain.load (relaxed),
                                                   [] (float x) { return std::tanh (x); });
    }

    renderEpoch.fetch_add (1, std::memory_order_seq_cst); // even: the block is done with it
}
