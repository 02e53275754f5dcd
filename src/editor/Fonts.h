#pragma once
#include <juce_graphics/juce_graphics.h>

namespace vt::fonts
{
enum class Weight { regular, semiBold, bold };

/** The interface face when it was embedded at build time, else a system sans-serif. */
juce::Typeface::Ptr typeface (Weight);

/** True when the embedded interface face is available. */
bool haveEmbeddedFace();

juce::Font make (Weight, float height);

/** Drops the cached interface faces (and the glyphs they hold) so that nothing
    of them outlives the framework; call before it shuts down. The next use
    loads them again. */
void releaseTypefaces();
} // namespace vt::fonts
