#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class PianoRollEditor;

namespace vt::roll
{
/** What a one-field prompt over the roll shows. */
struct PromptSpec
{
    juce::String title, message;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    juce::String fieldName = "value", fieldLabel, initial;
};

/** The window a prompt opens: the spec's icon, its field named and labelled, OK (1) on Return and
    Cancel (0) on Escape. */
std::unique_ptr<juce::AlertWindow> makePromptWindow (const PromptSpec& spec, juce::Component* owner);

/** Asks for one line of text. The roll's `textPrompter`, when set, answers instead (it sees the
    title, message and initial text); otherwise an asynchronous window owned by the roll opens with
    OK on Return and Cancel on Escape. `done` gets the text only after OK. */
void promptForValue (PianoRollEditor& roll, const PromptSpec& spec, std::function<void (const juce::String&)> done);
} // namespace vt::roll
