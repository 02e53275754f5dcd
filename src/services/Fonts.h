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

/** Interface fonts in the embedded Rajdhani faces, sized for the user's interface scale:
    height × (scale percent / 100 × 1.05), with extra kerning 0.04. The height is in unscaled
    design pixels; each call returns a new font the caller may change freely. */
juce::Font getRegularFont (float height);
juce::Font getSemiBoldFont (float height);
juce::Font getBoldFont (float height);

namespace vt::fonts
{
/** The interface font of a weight for a given scale percent (clamped to 100..150). */
juce::Font makeScaled (Weight, float height, int uiScalePercent);
} // namespace vt::fonts
