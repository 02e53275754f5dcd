/*
 * Sends a one-line text question either to the roll's own hook or to a prompt window, and moves
 * the callback into whichever one answers.
 */
#include "pianoroll/tools/PromptWindow.h"

#include "pianoroll/PianoRollEditor.h"

namespace vt::roll
{
void promptForValue (PianoRollEditor& roll, const PromptSpec& spec, std::function<void (const juce::String&)> done)
{
    if (roll.textPrompter)
    {
        roll.textPrompter (spec.title, spec.message, spec.initial, std::move (done));
        return;
    }
    showTextPromptWindow (spec, &roll, [done = std::move (done)] (int result, const juce::String& text) {
        // Any result other than 1 drops the text; calling an empty std::function would throw.
        if (result == 1 && done)
            done (text);
    });
}
} // namespace vt::roll
