/*
 * Carries a sampler's whole sound out of a BuiltInSampler into a free-standing SamplerSound and
 * back, through the getters one way and the matching setters the other. Both functions walk the
 * same fields, so a setting added to one must be added to the other or it is lost on the way. The
 * unread file record is kept outside the sampler, so callers pass it alongside.
 */
#include "core/SamplerSound.h"

#include "instruments/sampler/BuiltInSampler.h"

namespace vt::core
{
SamplerSound copySamplerSound (const BuiltInSampler& s, const std::optional<SamplerFileRecord>& unreadFile)
{
    SamplerSound out;
    out.octave = s.getOctave();
    out.semitones = s.getSemitones();
    out.levelDb = s.getLevelDb();
    out.hermite = s.isHermite();
    out.attack = s.getAttack();
    out.hold = s.getHold();
    out.decay = s.getDecay();
    out.sustain = s.getSustain();
    out.release = s.getRelease();
    out.filterOn = s.isFilterEnabled();
    out.filterType = s.getFilterType();
    out.cutoff = s.getFilterCutoff();
    out.resonance = s.getFilterResonance();
    if (const auto* sample = s.getCurrentSample())
        out.sample = sample->copy();
    out.unreadFile = unreadFile;
    return out;
}

void applySamplerSound (SamplerSound sound, BuiltInSampler& s, std::optional<SamplerFileRecord>& unreadFile)
{
    s.setOctave (sound.octave);
    s.setSemitones (sound.semitones);
    s.setLevelDb (sound.levelDb);
    s.setInterpolation (sound.hermite);
    s.setAttack (sound.attack);
    s.setHold (sound.hold);
    s.setDecay (sound.decay);
    s.setSustain (sound.sustain);
    s.setRelease (sound.release);
    s.setFilterEnabled (sound.filterOn);
    s.setFilterType (sound.filterType);
    s.setFilterCutoff (sound.cutoff);
    s.setFilterResonance (sound.resonance);
    // A null sample clears the sampler's old one, so the previous sound's audio does not stay
    // under the new settings.
    if (sound.sample != nullptr)
        s.publishSample (std::move (sound.sample));
    else
        s.clearSample();
    unreadFile = std::move (sound.unreadFile);
}
} // namespace vt::core
