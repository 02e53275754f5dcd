/*
 * Words the messages that explain a silent built-in sampler. missingFile decides whether an
 * unreadable file is the cause, and the functions after it phrase that or fall back to a general
 * hint; once a sample is loaded, they return empty strings.
 */
#include "core/SamplerNotice.h"

#include "core/VeltrancioAudioProcessor.h"

namespace vt::core
{
namespace
{
/** The record of a file a loaded state named and could not read, while it is why the sampler
    has no sample; null otherwise. */
const SamplerFileRecord* missingFile (const VeltrancioAudioProcessor& p)
{
    if (p.builtInSampler.hasSample() || ! p.unappliedSamplerFile || p.unappliedSamplerFile->problem.isEmpty())
        return nullptr;
    return &*p.unappliedSamplerFile;
}

juce::String fileNameOf (const juce::String& path)
{
    // Cuts at both separators whatever the platform: "D:\kits\kick.wav" has no slash, passes the
    // first call whole and leaves the second as "kick.wav".
    return path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
}
} // namespace

bool samplerIsSource (const VeltrancioAudioProcessor& p)
{
    return ! p.pluginHost.hasPlugin() && p.useBuiltInSynth.load() && p.useSamplerMode.load();
}

juce::String samplerFileProblem (const VeltrancioAudioProcessor& p)
{
    const auto* file = missingFile (p);
    return file != nullptr ? fileNameOf (file->path) + ": " + file->problem : juce::String();
}

juce::String samplerStatusNotice (const VeltrancioAudioProcessor& p, bool playing)
{
    if (! samplerIsSource (p) || p.builtInSampler.hasSample())
        return {};
    // A file problem shows even while stopped; the general hint below needs playback.
    if (const auto* file = missingFile (p))
    {
        // Compares the exact stored text: any other wording reads as not readable.
        const auto why = file->problem == "File not found" ? juce::String ("not found") : juce::String ("not readable as audio");
        return "Sample " + fileNameOf (file->path) + " " + why + ": the sampler is silent (" + file->path + ")";
    }
    return playing ? juce::String ("No sample loaded: the sampler is silent. Load one in the Sampler view") : juce::String();
}

// Goes by the sample alone, without asking samplerIsSource.
juce::String samplerSilentRenderText (const VeltrancioAudioProcessor& p)
{
    if (p.builtInSampler.hasSample())
        return {};
    const auto problem = samplerFileProblem (p);
    return (problem.isNotEmpty() ? "Sample " + problem + ". " : juce::String ("No sample loaded. "))
           + "The sampler has nothing to play, so the render would be silent: load a sample in the Sampler view first.";
}
} // namespace vt::core
