#pragma once
#include <juce_core/juce_core.h>

namespace vt::platform
{
/** Walks the chunk list of a RIFF/RF64 WAVE or an AIFF/AIFC stream and says whether its
    header can be trusted to a reader. The framework's readers size buffers and loops from
    metadata chunks as declared: a few hundred damaged bytes can ask for gigabytes or for
    hundreds of millions of cue entries, freezing the load. A metadata chunk that claims more
    bytes than the stream holds, or an AIFF marker or comment count that cannot fit in its
    chunk, marks the file as damaged. Other content (FLAC, Ogg, unknown) passes unchecked.
    The stream's position is restored. */
bool audioChunksArePlausible (juce::InputStream& stream);

/** Whether a WAVE or AIFF stream's chunk list holds its audio chunk ("data", "SSND"): without
    one the file holds no frames, whatever its format chunk claims. True for other content.
    The stream's position is restored. */
bool audioChunkIsPresent (juce::InputStream& stream);
} // namespace vt::platform
