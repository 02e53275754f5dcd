#pragma once
#include <juce_core/juce_core.h>

class VeltrancioAudioProcessor;

/** What the window says about a sampler that has nothing to play. Message thread. */
namespace vt::core
{
/** True when the block's sound comes from the built-in sampler: no hosted instrument, the
    built-in source and sampler mode chosen. */
bool samplerIsSource (const VeltrancioAudioProcessor&);

/** While the sampler has no sample because the file a loaded state names could not be read:
    that file's name and why ("kick.wav: File not found"), for the sampler panel. Else "". */
juce::String samplerFileProblem (const VeltrancioAudioProcessor&);

/** The status bar's line while the sampler is the source and has no sample: the file a loaded
    state names and could not read, at any time; otherwise, while playing, that playback is
    silent. "" when the sampler is not the source or has a sample. */
juce::String samplerStatusNotice (const VeltrancioAudioProcessor&, bool playing);

/** What Export Audio says instead of rendering while the sampler is the source and has no
    sample: the render would be silent. "" when the sampler has a sample. */
juce::String samplerSilentRenderText (const VeltrancioAudioProcessor&);
} // namespace vt::core
