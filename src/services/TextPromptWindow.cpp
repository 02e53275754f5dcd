/*
 * Shows a modal prompt with one text field and returns at once; the answer arrives later through
 * the callback. Keyboard focus goes to the field on opening and is handed back after the callback.
 */
#include "services/TextPromptWindow.h"

#include "services/PopupClosing.h"

void showTextPromptWindow (const TextPromptSpec& spec, juce::Component* associated,
                           std::function<void (int, const juce::String&)> done)
{
    auto* window = new juce::AlertWindow (spec.title, spec.message, spec.icon, associated);
    window->addTextEditor (spec.fieldName, spec.initial, spec.fieldLabel);
    window->addButton ("OK", 1, spec.returnAndEscapeKeys ? juce::KeyPress (juce::KeyPress::returnKey) : juce::KeyPress());
    window->addButton ("Cancel", 0, spec.returnAndEscapeKeys ? juce::KeyPress (juce::KeyPress::escapeKey) : juce::KeyPress());
    const juce::Component::SafePointer<juce::AlertWindow> safe (window);
    // Copied because spec may no longer exist when the prompt is dismissed.
    const auto field = spec.fieldName;
    auto returnKeyboard = vt::ui::keyboardReturnsOnClose (associated);
    // The framework deletes the window after this callback has run (the last argument).
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safe, field, done = std::move (done), returnKeyboard] (int result) {
                                 juce::String text;
                                 // If the window is already gone, done still runs, with empty
                                 // text.
                                 if (safe != nullptr)
                                     if (auto* editor = safe->getTextEditor (field))
                                         text = editor->getText();
                                 // Cancel passes the typed text too, so done must check for result
                                 // 1 before using it.
                                 if (done)
                                     done (result, text);
                                 returnKeyboard();
                             }),
                             true);
    vt::ui::keyboardGoesToWhenShown (*window, window->getTextEditor (spec.fieldName));
}
