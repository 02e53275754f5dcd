#pragma once
#include "core/SamplerFileRecord.h"
#include "core/StateXmlReader.h"
#include "core/StateXmlWriter.h"

#include <optional>

class BuiltInSampler;

/** The built-in sampler in the state document: one "Sampler" child with the settings its panel
    shows and, while it has a sample (or a restored file could not be read), the file's "path"
    and the sample's region. */
namespace vt::state
{
/** Writes the "Sampler" child: the settings, then the current sample's file and region, or
    else those of `unapplied` when given. */
void writeSamplerState (xml::Writer&, const BuiltInSampler&, const SamplerFileRecord* unapplied);

/** Applies a "Sampler" child: the settings through the sampler's setters (missing ones take the
    sampler's defaults), then its file, read whole and published with its region; without a
    "path" the sampler is left without a sample. Message thread (reads the file). Returns the
    file record when the file could not be read: the sampler then has no sample. */
std::optional<SamplerFileRecord> readSamplerState (const xml::Element&, BuiltInSampler&);

/** Reads the file at `path` whole into a new sample (its file path set); null with `problem`
    set: "File not found" (not an absolute path to a regular file) or "Unreadable audio file". */
std::unique_ptr<SamplerSample> readSamplerFile (const juce::String& path, juce::String& problem);
} // namespace vt::state
