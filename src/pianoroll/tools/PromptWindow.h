#pragma once

#include "services/TextPromptWindow.h"

#include <functional>

class PianoRollEditor;

namespace vt::roll
{
/** What a one-field prompt over the roll shows (OK on Return and Cancel on Escape by default). */
using PromptSpec = TextPromptSpec;

/** Asks for one line of text. The roll's `textPrompter`, when set, answers instead (it sees the
    title, message and initial text); otherwise an asynchronous window owned by the roll opens.
    `done` gets the text only after OK. */
void promptForValue (PianoRollEditor& roll, const PromptSpec& spec, std::function<void (const juce::String&)> done);
} // namespace vt::roll
