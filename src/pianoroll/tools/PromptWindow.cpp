#include "pianoroll/tools/PromptWindow.h"

#include "pianoroll/PianoRollEditor.h"

namespace vt::roll
{
std::unique_ptr<juce::AlertWindow> makePromptWindow (const PromptSpec& spec, juce::Component* owner)
{
    auto window = std::make_unique<juce::AlertWindow> (spec.title, spec.message, spec.icon, owner);
    window->addTextEditor (spec.fieldName, spec.initial, spec.fieldLabel);
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    return window;
}

void promptForValue (PianoRollEditor& roll, const PromptSpec& spec, std::function<void (const juce::String&)> done)
{
    if (roll.textPrompter)
    {
        roll.textPrompter (spec.title, spec.message, spec.initial, std::move (done));
        return;
    }
    auto* window = makePromptWindow (spec, &roll).release();
    const auto field = spec.fieldName;
    // The window deletes itself when it closes (the last argument of enterModalState).
    window->enterModalState (true, juce::ModalCallbackFunction::create ([window, field, done = std::move (done)] (int result) {
                                 if (result == 1)
                                     done (window->getTextEditorContents (field));
                             }),
                             true);
}
} // namespace vt::roll
