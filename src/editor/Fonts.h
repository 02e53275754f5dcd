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
} // namespace vt::fonts
