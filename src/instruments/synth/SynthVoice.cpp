/*
 * Turns a playing note into sound: unison copies read a wavetable, each with its own pitch and
 * pan, their sum passes through a filter, and the envelope and glided gains scale it into the
 * caller's buffers. noteOn() chooses between a fresh start, a legato change and a return from
 * Release. render() refreshes the cached increments and pans if their inputs changed, then steps
 * the envelope before each sample, with phases and glides carried over between calls.
 */
#include "instruments/synth/SynthVoice.h"
#include <algorithm>
#include <cmath>
#include <numbers>

double SynthVoice::nextRandom() noexcept
{
    // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus. The low bits of
    // such a generator repeat quickly, so the top 24 are used; dividing by 2^24 keeps the result
    // below 1.
    randomState = randomState * 1664525u + 1013904223u;
    return static_cast<double> (randomState >> 8) * (1.0 / 16777216.0);
}

void SynthVoice::noteOn (int newNote, int newVelocity) noexcept
{
    const float newVel = static_cast<float> (std::clamp (newVelocity, 0, 127)) / 127.0f;

    if (active && stage == EnvelopeStage::Release)
    {
        // Taken before anything changes: the level heard now, including a catch-up glide still
        // running from an earlier re-strike.
        const double sounding = level + levelCatchUp.current();
        const double heldSustain = std::clamp (sustainNow, 0.0, 1.0);
        note = newNote;
        velocity = newVel;
        stage = EnvelopeStage::Sustain;
        if (level < heldSustain)
            level = heldSustain;
        // From the next sample the envelope holds the sustain level; the sound gets there
        // from where it was over a few milliseconds.
        levelCatchUp.restart();
        // The first call after restart() sets the offset at once, the second starts its glide to
        // 0. Released to 0.2 with sustain 0.7, the offset starts at -0.5, so level plus offset is
        // still 0.2.
        levelCatchUp.setTarget (static_cast<float> (sounding - heldSustain), sampleRate);
        levelCatchUp.setTarget (0.0f, sampleRate);
        return;
    }

    if (active)
    {
        note = newNote;
        velocity = newVel;
        return;
    }

    note = newNote;
    velocity = newVel;
    // The gain is only armed here; the setTarget() in the next render() takes the new velocity at
    // once.
    noteGain.restart();
    levelCatchUp.restart();
    levelCatchUp.setTarget (0.0f, sampleRate);
    startEnvelope();
    filter.reset();

    const double base = nextRandom() * phaseRandom + phaseOffset;
    const int u = std::clamp (unisonVoices, 1, maxUnison);

    // All seven phases are set whatever the unison count, so copies added while the note sounds
    // have one ready. With four voices, copies 1 to 3 are offset by 0.05, 0.10 and 0.15 of a cycle
    // before their random part.
    for (int i = 0; i < maxUnison; ++i)
    {
        const double spread = (u > 1 && i > 0) ? 0.15 * i / (u - 1) : 0.0;
        const double own = i > 0 ? nextRandom() * phaseRandom : 0.0;
        const double p = base + spread + own;
        const double wrapped = p - std::floor (p);
        // A non-finite or rounding-to-one phase would index outside the table.
        unisonPhases[i] = (std::isfinite (wrapped) && wrapped < 1.0) ? wrapped : 0.0;
    }
}

double SynthVoice::getFrequency() const noexcept
{
    return tuningA4 * std::exp2 ((note + pitchBend + 12.0 * octave + semitones - 69.0) / 12.0);
}

double SynthVoice::getCopyDetuneCents (int copy) const noexcept
{
    const int u = std::clamp (unisonVoices, 1, maxUnison);
    if (u < 2)
        return 0.0;
    // Three copies at 25 cents give -25, 0 and +25.
    return detuneCents * (2.0 * (static_cast<double> (copy) / (u - 1) - 0.5));
}

void SynthVoice::getCopyPan (int copy, double& leftGain, double& rightGain) const noexcept
{
    const int u = std::clamp (unisonVoices, 1, maxUnison);
    // Width 1 sends the first copy fully left (angle 0) and the last fully right (pi/2); width 0
    // puts them all at pi/4, the centre.
    const double angle = u >= 2 ? ((static_cast<double> (copy) / (u - 1) - 0.5) * stereoWidth + 0.5) * std::numbers::pi * 0.5
                                : std::numbers::pi * 0.25;
    leftGain = std::cos (angle);
    rightGain = std::sin (angle);
}

void SynthVoice::updateOscillatorCache() noexcept
{
    const int u = std::clamp (unisonVoices, 1, maxUnison);
    const double f = getFrequency();
    const double norm = 1.0 / std::sqrt (static_cast<double> (u));

    for (int j = 0; j < u; ++j)
    {
        // At extreme pitch the increment can exceed a whole cycle per sample;
        // only its fractional part matters to a phase kept in 0..1.
        const double inc = f * std::exp2 (getCopyDetuneCents (j) / 1200.0) / sampleRate;
        const double wrapped = inc - std::floor (inc);
        phaseIncrements[j] = (std::isfinite (wrapped) && wrapped < 1.0) ? wrapped : 0.0;

        double l = 0.0, r = 0.0;
        getCopyPan (j, l, r);
        panLeft[j] = static_cast<float> (l * norm);
        panRight[j] = static_cast<float> (r * norm);
    }

    cacheKey = { note, octave, semitones, unisonVoices, pitchBend, detuneCents, stereoWidth, tuningA4, sampleRate };
}

void SynthVoice::render (float* left, float* right, int numSamples) noexcept
{
    if (! active || wavetable == nullptr)
        return;

    const CacheKey key { note, octave, semitones, unisonVoices, pitchBend, detuneCents, stereoWidth, tuningA4, sampleRate };
    if (! (key == cacheKey))
        updateOscillatorCache();

    const int u = std::clamp (unisonVoices, 1, maxUnison);
    const float* const table = wavetable;
    noteGain.setTarget (static_cast<float> (velocity * (1.0 + 0.3 * pressure)), sampleRate);

    // Work in short chunks: oscillator and envelope first, then the filter
    // over the chunk, then the gains. Sample for sample the same as running
    // the three steps per sample, but each loop stays tight.
    constexpr int chunkSize = 64;
    float chunkL[chunkSize], chunkR[chunkSize], chunkGain[chunkSize];

    for (int done = 0; done < numSamples;)
    {
        const int wanted = std::min (chunkSize, numSamples - done);
        int produced = 0;

        for (; produced < wanted; ++produced)
        {
            advanceEnvelope();
            // The step that ends the release yields no sample, so `produced` counts only those
            // before it.
            if (! active)
                break;

            float sumL = 0.0f, sumR = 0.0f;
            for (int j = 0; j < u; ++j)
            {
                double phase = unisonPhases[j] + phaseIncrements[j];
                // Both terms are below 1, so one subtraction is enough.
                if (phase >= 1.0)
                    phase -= 1.0;
                unisonPhases[j] = phase;

                const double position = phase * tableSize;
                const int whole = static_cast<int> (position);
                const float frac = static_cast<float> (position - whole);
                const int index = whole & (tableSize - 1);
                const float a = table[index];
                // The mask wraps the neighbour of point 2047 to point 0, joining the table's ends.
                const float s = a + (table[(index + 1) & (tableSize - 1)] - a) * frac;
                sumL += panLeft[j] * s;
                sumR += panRight[j] * s;
            }

            chunkL[produced] = sumL;
            chunkR[produced] = sumR;
            chunkGain[produced] = (static_cast<float> (level) + levelCatchUp.next()) * noteGain.next();
        }

        filter.processBlock (chunkL, chunkR, produced);

        for (int i = 0; i < produced; ++i)
        {
            left[done + i] += chunkGain[i] * chunkL[i];
            right[done + i] += chunkGain[i] * chunkR[i];
        }

        done += produced;
        if (produced < wanted)
            break; // the envelope has finished
    }
}
