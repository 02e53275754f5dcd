/*
 * Keeps the synth's settings, one atomic per value, with level held as both decibels and gain.
 * Limits are applied on the way in, so a getter returns the value after clamping, not what the
 * caller passed. Input that is refused, such as NaN, leaves the previous setting in force and
 * reports nothing.
 */
#include "instruments/synth/BuiltInSynth.h"
#include <cmath>

// The setters only store atomics: the rendering thread copies them into the
// voices at the start of its next block, so no voice field is ever written
// from two threads.

namespace
{
// Relaxed order makes each load and store whole but promises nothing between settings, so a reader
// may see the second of two quick changes before the first.
constexpr auto relaxed = std::memory_order_relaxed;
}

void BuiltInSynth::setWaveform (int w) noexcept { waveform.store (w, relaxed); }
int BuiltInSynth::getWaveform() const noexcept { return waveform.load (relaxed); }

void BuiltInSynth::setUnisonVoices (int v) noexcept { unisonVoices.store (std::clamp (v, 1, SynthVoice::maxUnison), relaxed); }
int BuiltInSynth::getUnisonVoices() const noexcept { return unisonVoices.load (relaxed); }

void BuiltInSynth::setDetune (double cents) noexcept
{
    // Refuses both infinities as well as NaN; negative cents are stored as given.
    if (std::isfinite (cents))
        detuneCents.store (cents, relaxed);
}
double BuiltInSynth::getDetune() const noexcept { return detuneCents.load (relaxed); }

void BuiltInSynth::setPhaseRandom (double amount) noexcept
{
    // There is a floor but no ceiling: -0.3 becomes 0, while 1.5 stays 1.5.
    if (std::isfinite (amount))
        phaseRandom.store (std::max (0.0, amount), relaxed);
}
double BuiltInSynth::getPhaseRandom() const noexcept { return phaseRandom.load (relaxed); }

void BuiltInSynth::setPhaseOffset (double offset) noexcept
{
    if (std::isfinite (offset))
        phaseOffset.store (std::max (0.0, offset), relaxed);
}
double BuiltInSynth::getPhaseOffset() const noexcept { return phaseOffset.load (relaxed); }

void BuiltInSynth::setTuningReference (double hz) noexcept
{
    // Again only a floor: 390 becomes 400, 442 is kept.
    if (std::isfinite (hz))
        tuningA4.store (std::max (400.0, hz), relaxed);
}
double BuiltInSynth::getTuningReference() const noexcept { return tuningA4.load (relaxed); }

void BuiltInSynth::setLevelDb (float db) noexcept
{
    if (std::isnan (db))
        return;

    // At -59 dB and below, minus infinity included, the gain is exactly 0 instead of a tiny
    // remainder. Above that it is 10^(dB / 20): 0 dB gives 1 and -6 dB about 0.501.
    const float gain = db <= -59.0f ? 0.0f : static_cast<float> (std::pow (10.0, static_cast<double> (db) / 20.0));
    if (! std::isfinite (gain))
        return;

    // Both stores come after the last refusal, so a rejected level (plus infinity, say) changes
    // neither the decibels shown nor the gain.
    levelDb.store (db, relaxed);
    targetGain.exchange (gain, relaxed);
}
float BuiltInSynth::getLevelDb() const noexcept { return levelDb.load (relaxed); }

// Octave and semitones are clamped separately, so a request for 5 octaves is stored as 3 and does
// not spill into the semitones.
void BuiltInSynth::setOctave (int o) noexcept { octave.store (std::clamp (o, -3, 3), relaxed); }
int BuiltInSynth::getOctave() const noexcept { return octave.load (relaxed); }

void BuiltInSynth::setSemitones (int s) noexcept { semitones.store (std::clamp (s, -24, 24), relaxed); }
int BuiltInSynth::getSemitones() const noexcept { return semitones.load (relaxed); }

namespace
{
void storeIfNotNan (std::atomic<double>& field, double value) noexcept
{
    // An infinite time is meaningful (a stage that never ends); NaN is not.
    if (! std::isnan (value))
        field.store (value, relaxed);
}
} // namespace

// Envelope times below zero mean no time at all; the sustain level is a gain of 0..1.
// (A NaN passes through the clamps unchanged and is then refused.)
void BuiltInSynth::setAttack (double s) noexcept { storeIfNotNan (attack, s < 0.0 ? 0.0 : s); }
void BuiltInSynth::setHold (double s) noexcept { storeIfNotNan (hold, s < 0.0 ? 0.0 : s); }
void BuiltInSynth::setDecay (double s) noexcept { storeIfNotNan (decay, s < 0.0 ? 0.0 : s); }
void BuiltInSynth::setRelease (double s) noexcept { storeIfNotNan (release, s < 0.0 ? 0.0 : s); }
double BuiltInSynth::getAttack() const noexcept { return attack.load (relaxed); }
double BuiltInSynth::getHold() const noexcept { return hold.load (relaxed); }
double BuiltInSynth::getDecay() const noexcept { return decay.load (relaxed); }
double BuiltInSynth::getRelease() const noexcept { return release.load (relaxed); }

void BuiltInSynth::setSustain (double level) noexcept
{
    // Unlike the times, the level has a ceiling, so plus infinity becomes 1 here.
    storeIfNotNan (sustain, level < 0.0 ? 0.0 : (level > 1.0 ? 1.0 : level));
}
double BuiltInSynth::getSustain() const noexcept { return sustain.load (relaxed); }

void BuiltInSynth::setFilterEnabled (bool enabled) noexcept { filterEnabled.store (enabled, relaxed); }
bool BuiltInSynth::isFilterEnabled() const noexcept { return filterEnabled.load (relaxed); }

// Needs no clamp: StateVariableFilter passes the driven input through for a type outside 0..4.
void BuiltInSynth::setFilterType (int type) noexcept { filterType.store (type, relaxed); }
int BuiltInSynth::getFilterType() const noexcept { return filterType.load (relaxed); }

void BuiltInSynth::setFilterCutoff (double hz) noexcept
{
    // NaN is refused first because std::clamp cannot order it. Infinities need no such check, as
    // they land on 20 or 20000.
    if (! std::isnan (hz))
        cutoff.store (std::clamp (hz, 20.0, 20000.0), relaxed);
}
double BuiltInSynth::getFilterCutoff() const noexcept { return cutoff.load (relaxed); }

void BuiltInSynth::setFilterResonance (double amount) noexcept
{
    // The ceiling matters to the filter, whose damping target is 2 - 1.96 x resonance: at 1 that
    // is 0.04, still positive, but beyond about 1.02 it would drop below zero.
    if (! std::isnan (amount))
        resonance.store (std::clamp (amount, 0.0, 1.0), relaxed);
}
double BuiltInSynth::getFilterResonance() const noexcept { return resonance.load (relaxed); }

void BuiltInSynth::setFilterDrive (double amount) noexcept
{
    // The range matches driveSteepness, which is laid out for a drive of 0..1.
    if (! std::isnan (amount))
        drive.store (std::clamp (amount, 0.0, 1.0), relaxed);
}
double BuiltInSynth::getFilterDrive() const noexcept { return drive.load (relaxed); }
