#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vt::test
{
/** The key press a key text such as "Ctrl+Z" or "O" names, as the framework delivers it. */
inline juce::KeyPress keyFromText (juce::String text)
{
    int mods = 0;
    for (;;)
    {
        if (text.startsWith ("Ctrl+"))
            mods |= juce::ModifierKeys::ctrlModifier;
        else if (text.startsWith ("Shift+"))
            mods |= juce::ModifierKeys::shiftModifier;
        else
            break;
        text = text.fromFirstOccurrenceOf ("+", false, false);
    }
    const auto c = text[0];
    return juce::KeyPress (static_cast<int> (juce::CharacterFunctions::toUpperCase (c)), juce::ModifierKeys (mods),
                           juce::CharacterFunctions::toLowerCase (c));
}
} // namespace vt::test
