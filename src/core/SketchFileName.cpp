/*
 * Turns arbitrary text into a single file name, or into the empty text when nothing usable is
 * left.
 */
#include "core/SketchFileName.h"

namespace vt::state
{
juce::String legalFileName (const juce::String& text)
{
    static const juce::String controls = [] {
        juce::String s;
        for (juce::juce_wchar c = 1; c < 0x20; ++c)
            s += juce::String::charToString (c);
        return s + juce::String::charToString (0x7f);
    }();
    // Trimmed twice, because removing an illegal character can bare a space: "/ kick" becomes "
    // kick", then "kick".
    const auto legal = juce::File::createLegalFileName (text.removeCharacters (controls).trim()).trim();
    return legal.removeCharacters (". ").isNotEmpty() ? legal : juce::String();
}
} // namespace vt::state
