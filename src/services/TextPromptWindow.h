#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What a one-field text prompt shows. */
struct TextPromptSpec
{
    juce::String title, message;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    juce::String fieldName = "value", fieldLabel, initial;
    bool returnAndEscapeKeys = true; ///< OK on Return and Cancel on Escape
};

/** Opens the prompt asynchronously over `associated`: one text field, OK (1) and Cancel (0).
    The window deletes itself when dismissed; `done` gets the result and the field's text. */
void showTextPromptWindow (const TextPromptSpec&, juce::Component* associated,
                           std::function<void (int, const juce::String&)> done);
