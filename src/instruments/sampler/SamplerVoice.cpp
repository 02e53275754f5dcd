/*
 * Plays one sampler voice: for each output sample it steps the envelope, reads the audio at a
 * fractional position and moves that position on, then filters in chunks of up to 64 and adds the
 * result to the caller's buffers. FrameReader turns a frame index into a value, applying loop wrap
 * and crossfade, while wrapLoopPosition keeps the moving position inside the loop. A note-on over
 * a sounding note moves the old playback state into the tail, which render mixes beside the new
 * note. The position step dereferences sample and region unchecked and relies on the test at the
 * top of render.
 */
#include "instruments/sampler/SamplerVoice.h"
#include <algorithm>
#include <cmath>

namespace
{
/** Reads frames of one channel: plain, or through the loop with its crossfaded seam. */
struct FrameReader
{
    const float* s = nullptr;
    std::int64_t length = 0;
    bool looped = false;
    std::int64_t loopStart = 0, loopEnd = 0, span = 1;
    std::int64_t fadeStart = 0, fadeLength = 0; ///< loop-mode seam: [loopEnd - L, loopEnd)

    // Frames outside the file read as silence, so interpolation taps may reach past either end.
    float raw (std::int64_t k) const noexcept { return k >= 0 && k < length ? s[k] : 0.0f; }

    float at (std::int64_t k, bool inLoop) const noexcept
    {
        if (! inLoop)
            return raw (k);
        if (k >= loopEnd)
        {
            k = loopStart + (k - loopStart) % span;
        }
        else if (k < loopStart)
        {
            if (fadeLength >= 2)
                return raw (k); // the crossfaded seam ends on the frame before the loop
            // Without a crossfade the tap before the loop comes from its end: in a loop of
            // 100..200, frame 99 reads frame 199.
            k = loopEnd - 1 - (loopStart - 1 - k) % span;
        }
        // The blend divides by fadeLength - 1, hence the minimum of 2. With a loop of 100..200 and
        // a fade of 50, frame 150 is still itself and frame 199 has become frame 99, which leads
        // into frame 100.
        if (k >= fadeStart && fadeLength >= 2)
        {
            // Equal-power blend of the loop's end into the material before its start, so
            // the frame before loopStart meets loopStart at the seam.
            const double a = static_cast<double> (k - fadeStart) / static_cast<double> (fadeLength - 1)
                             * juce::MathConstants<double>::halfPi;
            return static_cast<float> (raw (k) * std::cos (a) + raw (k - span) * std::sin (a));
        }
        return raw (k);
    }

    float read (std::int64_t i, float frac, bool hermite, bool inLoop) const noexcept
    {
        // Away from the file's ends and the loop seam every tap is a plain frame.
        const std::int64_t plainEnd = ! inLoop ? length : (fadeLength >= 2 ? fadeStart : loopEnd);
        // The direct path indexes s without a bounds check, so all four taps, i - 1 to i + 2, must
        // lie inside the file and short of the seam. For an unlooped file of 1000 frames that
        // means i from 1 to 997.
        const bool plain = i >= 1 && i + 2 < plainEnd && (! inLoop || i - 1 >= loopStart || fadeLength >= 2);
        const float s0 = plain ? s[i] : at (i, inLoop), s1 = plain ? s[i + 1] : at (i + 1, inLoop);
        if (! hermite)
            return s0 + (s1 - s0) * frac;
        const float sm = plain ? s[i - 1] : at (i - 1, inLoop), s2 = plain ? s[i + 2] : at (i + 2, inLoop);
        // Cubic between s0 and s1 whose slope at each end comes from the frames on either side; a
        // frac of 0 gives exactly s0.
        return ((1.5f * s0 - 0.5f * sm - 1.5f * s1 + 0.5f * s2) * frac + (sm - 2.5f * s0 + 2.0f * s1 - 0.5f * s2)) * frac * frac
               + (0.5f * s1 - 0.5f * sm) * frac + s0;
    }
};
} // namespace

SamplerVoice::SamplerVoice()
{
    sustain = 1.0;
}

void SamplerVoice::noteOn (int newNote, int newVelocity) noexcept
{
    // Taken before velocity, envelope and pressure gain are overwritten below, because the tail
    // has to start from the gain the old note had.
    const float sounding = active ? static_cast<float> (level) * velocity * pressureGain.current() : 0.0f;
    tail.remaining = 0;
    if (sounding > 0.0f && sample != nullptr && region != nullptr)
    {
        const double samples = VoiceGainGlide::glideSeconds * sampleRate;
        // At least one sample, as the step below divides by this count.
        tail.remaining = std::isfinite (samples) ? std::clamp (static_cast<int> (samples + 0.5), 1, 1 << 20) : 1;
        tail.position = position;
        // Still the old note's rate, since note is assigned further down. It stays fixed for the
        // whole tail.
        tail.rate = getRate();
        tail.forward = forward;
        tail.gain = sounding;
        tail.step = sounding / static_cast<float> (tail.remaining);
        tail.filter = filter;
    }
    note = newNote;
    velocity = static_cast<float> (newVelocity) / 127.0f;
    pressureGain.restart();
    startEnvelope();
    // Must follow the copy into the tail, which needs the filter state as the old note left it.
    filter.reset();
    position = region != nullptr && region->startMarker > 0 ? region->startMarker : 0.0;
    forward = true;
    releasedAtEnd = false;
}

double SamplerVoice::getRate() const noexcept
{
    if (sample == nullptr || region == nullptr || ! (sampleRate > 0.0))
        return 0.0;
    // Example: note 72 on root 60 with no bend or transposition is 12 semitones, a factor of 2; a
    // 48 kHz sample in a 96 kHz engine halves that to 1 frame per output sample.
    const double semis = note + pitchBend + 12.0 * octave + semitones - region->rootNote;
    return std::exp2 (semis / 12.0) * sample->sampleRate / sampleRate;
}

void wrapLoopPosition (double& position, bool& forward, const SamplerRegion& r) noexcept
{
    if (! r.isLoopValid())
        return;
    const double start = r.loopStart, end = r.loopEnd, span = end - start;
    if (r.loopMode == static_cast<int> (SamplerLoopMode::Loop))
    {
        if (position >= end)
            position = start + std::fmod (position - start, span);
        return;
    }

    if ((forward && position < end) || (! forward && position >= start))
        return;
    // Unfold the reflections onto one line of period 2 x span and fold back.
    const double period = 2.0 * span;
    // The way forward fills 0..span on this line and the way back span..period. In a loop of
    // 100..200, position 210 moving forward gives 110 and folds to 190 moving back; position 90
    // moving back gives 210, wraps to 10 and folds to 110 moving forward.
    double v = forward ? position - start : period - (position - start);
    v = std::fmod (v, period);
    if (v < 0.0)
        v += period;
    forward = v < span;
    position = forward ? start + v : end - (v - span);
}

void SamplerVoice::advancePosition (double rate) noexcept
{
    position += forward ? rate : -rate;
    if (region->isLoopValid())
    {
        wrapLoopPosition (position, forward, *region);
        return;
    }
    // Loop mode can be switched off while a ping-pong voice is running backwards; without this it
    // would go on towards the start and never reach the end.
    forward = true;
    const double end = region->endMarker > 0 ? region->endMarker : sample->length;
    // The flag lets the release start once only, although the position stays past the end on later
    // samples. Reading goes on during the release: frames after the end marker still sound, and
    // silence follows after the file's last frame.
    if (position >= end && ! releasedAtEnd)
    {
        releasedAtEnd = true;
        releaseEnvelope();
    }
}

void SamplerVoice::render (float* left, float* right, int numSamples) noexcept
{
    if (! active || sample == nullptr || region == nullptr || sample->length <= 0
        || sample->data.getNumSamples() <= 0 || sample->data.getNumChannels() <= 0)
        return;

    const auto& r = *region;
    const int length = std::min (sample->length, sample->data.getNumSamples());
    FrameReader readers[2];
    for (int c = 0; c < 2; ++c)
    {
        auto& rd = readers[c];
        // For a mono file both readers use channel 0, so it plays equally on both sides.
        rd.s = sample->data.getReadPointer (std::min (c, sample->data.getNumChannels() - 1));
        rd.length = length;
        rd.looped = r.isLoopValid();
        rd.loopStart = r.loopStart;
        rd.loopEnd = r.loopEnd;
        // Never 0, because FrameReader takes remainders by it.
        rd.span = std::max<std::int64_t> (1, r.loopEnd - r.loopStart);
        // Ping-pong turns round at the ends and gets no crossfade. In Loop mode the fade covers at
        // most half the loop: 512 frames on a span of 600 become 300.
        const std::int64_t fade = r.loopMode == static_cast<int> (SamplerLoopMode::Loop)
                                      ? std::min<std::int64_t> (r.crossfadeLength, rd.span / 2) : 0;
        rd.fadeLength = fade;
        rd.fadeStart = r.loopEnd - fade;
    }

    const double rate = getRate();
    pressureGain.setTarget (1.0f + 0.3f * static_cast<float> (pressure), sampleRate);
    constexpr int chunk = 64;
    float bufL[chunk], bufR[chunk], gains[chunk];
    float tailL[chunk], tailR[chunk], tailGains[chunk];
    const auto readAt = [&] (double at, float& l, float& rr) noexcept
    {
        l = rr = 0.0f;
        if (at >= 0.0 && at < length)
        {
            const auto i = static_cast<std::int64_t> (at);
            const float frac = static_cast<float> (at - static_cast<double> (i));
            // The lead-in before loopStart is read plainly; wrapping and crossfade apply from the
            // loop's first frame on.
            const bool inLoop = readers[0].looped && i >= r.loopStart;
            l = readers[0].read (i, frac, hermite, inLoop);
            rr = readers[1].read (i, frac, hermite, inLoop);
        }
    };

    int done = 0;
    while (done < numSamples && active)
    {
        const int todo = std::min (chunk, numSamples - done);
        // Remembered for the whole chunk, since the tail may run out part way through and its
        // earlier samples must still be filtered and mixed.
        const bool tailing = tail.remaining > 0;
        int m = 0;
        for (; m < todo; ++m)
        {
            advanceEnvelope();
            if (! active)
                break;

            readAt (position, bufL[m], bufR[m]);
            gains[m] = static_cast<float> (level) * velocity * pressureGain.next();
            advancePosition (rate);

            if (tail.remaining > 0)
            {
                readAt (tail.position, tailL[m], tailR[m]);
                // The last sample is set to exactly 0, so rounding in the steps leaves no residue.
                // A gain of 0.8 over 4 samples gives 0.6, 0.4, 0.2, 0.
                tail.gain = --tail.remaining == 0 ? 0.0f : std::max (0.0f, tail.gain - tail.step);
                tailGains[m] = tail.gain;
                tail.position += tail.forward ? tail.rate : -tail.rate;
                wrapLoopPosition (tail.position, tail.forward, r);
            }
            else if (tailing)
            {
                // Fills the rest of the chunk after the tail has ended; the filter and mix below
                // would otherwise read uninitialised values.
                tailL[m] = tailR[m] = tailGains[m] = 0.0f;
            }
        }

        if (filter.enabled)
            filter.processBlock (bufL, bufR, m);
        for (int k = 0; k < m; ++k)
        {
            left[done + k] += gains[k] * bufL[k];
            right[done + k] += gains[k] * bufR[k];
        }
        if (tailing)
        {
            if (tail.filter.enabled)
                tail.filter.processBlock (tailL, tailR, m);
            for (int k = 0; k < m; ++k)
            {
                left[done + k] += tailGains[k] * tailL[k];
                right[done + k] += tailGains[k] * tailR[k];
            }
        }
        done += m;
        if (m < todo)
            break;
    }
}
