#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The roll's embedded artwork, looked up by file name. Anything missing or undecodable
    gives an empty result, never an error. */
namespace vt::roll::artwork
{
std::unique_ptr<juce::Drawable> loadDrawable (const char* name);
/** The drawable rendered into a transparent image of w x h (scaled to fit, centred). */
juce::Image render (const char* name, int w, int h);
/** A cursor from a 64-unit source drawn at 24 x 24, with its hot spot in that space;
    the framework's normal cursor when the source is missing. */
juce::MouseCursor cursor (const char* name, int hotX, int hotY);
/** A 24 x 24 four-way arrow, drawn in code. */
juce::MouseCursor moveCursor();
/** The Camera hint icon: a small camera drawn in code, its lens in the given colour. */
juce::Image cameraIcon (juce::Colour lens);
} // namespace vt::roll::artwork
