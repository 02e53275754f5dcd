#pragma once
#include "core/SamplerFileRecord.h"

#include <memory>
#include <optional>

class BuiltInSampler;

/** Everything the built-in sampler plays with, held apart from any sampler: the settings its
    panel shows, a copy of its sample, and the file a loaded state named and could not read. */
struct SamplerSound
{
    int octave = 0, semitones = 0;
    float levelDb = 0.0f;
    bool hermite = true;
    double attack = 0.005, hold = 0.0, decay = 0.1, sustain = 1.0, release = 0.05;
    bool filterOn = true;
    int filterType = 1;
    double cutoff = 20000.0, resonance = 0.0;
    std::unique_ptr<SamplerSample> sample; ///< null: no sample loaded
    std::optional<SamplerFileRecord> unreadFile;
};

namespace vt::core
{
/** Copies the sampler's sound (the sample's audio included). Message thread. */
SamplerSound copySamplerSound (const BuiltInSampler&, const std::optional<SamplerFileRecord>& unreadFile);

/** Gives the sampler the sound: its settings, its sample (or none) and its unread file record.
    Message thread. */
void applySamplerSound (SamplerSound, BuiltInSampler&, std::optional<SamplerFileRecord>& unreadFile);
} // namespace vt::core
