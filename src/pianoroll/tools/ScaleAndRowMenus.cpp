/*
 * Tidies a typed row name.
 */
#include "pianoroll/tools/ScaleAndRowMenus.h"

namespace vt::roll::menus
{
juce::String cleanRowName (const juce::String& typed)
{
    // The second trim removes a space the cut left last.
    return typed.trim().substring (0, 32).trim();
}
} // namespace vt::roll::menus
