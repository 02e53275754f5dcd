#pragma once
#include <juce_core/juce_core.h>

namespace vt::state
{
/** A name fit to propose for a file in a folder, made from a text that may come from anywhere (a
    stored document, an instance's name): characters no file name may hold are left out, so no
    path leads out of the folder, and a name of nothing but dots or spaces, which would name the
    folder itself or its parent, gives the empty text. */
juce::String legalFileName (const juce::String& text);
} // namespace vt::state
