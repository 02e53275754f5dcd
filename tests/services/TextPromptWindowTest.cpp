/*
 * Opens the real prompt once per case, finds it as the currently modal component, changes its
 * text, then sends a key or clicks a button. Answers arrive through a callback while the message
 * loop is pumped, so each step that expects one waits for it. Each case also waits for its window
 * to go, since the next lookup would otherwise find the old one.
 */
#include "support/PumpUntil.h"
#include "support/DesktopWindows.h"
#include "services/TextPromptWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace
{
constexpr vt::test::PumpUntil pumpUntil { 20000 };

// Null when nothing is modal, and also when the modal component is some other kind of window.
juce::AlertWindow* shownPrompt()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

// Looks at direct children only and returns the first button whose text matches exactly, or null.
juce::Button* buttonNamed (juce::Component& window, const juce::String& text)
{
    for (auto* child : window.getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == text)
            return b;
    return nullptr;
}
} // namespace

// The real prompt window: what the spec asks for shows, Return and Escape answer only when the
// spec gives them to the buttons, the typed text reaches the answer, and the window is gone after.
TEST (TextPromptWindow, AnswersWithTheTypedTextOnItsButtonsAndKeys)
{
    VT_SKIP_WITHOUT_DESKTOP()
    struct Case
    {
        const char* name;
        bool keys;
        // A default KeyPress is not valid, which marks a case that sends no key.
        juce::KeyPress key;
        const char* button; // clicked when the key gave no answer
        int result;
    };
    const Case cases[] = {
        { "Return is OK", true, juce::KeyPress (juce::KeyPress::returnKey), nullptr, 1 },
        { "Escape is Cancel", true, juce::KeyPress (juce::KeyPress::escapeKey), nullptr, 0 },
        { "Return without keys does nothing", false, juce::KeyPress (juce::KeyPress::returnKey), "OK", 1 },
        { "Cancel button", false, juce::KeyPress(), "Cancel", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TextPromptSpec spec;
        spec.title = "Set Audio BPM";
        spec.message = "Enter the BPM";
        spec.icon = juce::MessageBoxIconType::QuestionIcon;
        spec.fieldName = "bpm";
        spec.fieldLabel = "BPM";
        spec.initial = "120.0";
        spec.returnAndEscapeKeys = c.keys;
        // Empty until the callback runs, so a Cancel result of 0 differs from no answer yet.
        std::optional<std::pair<int, juce::String>> answer;
        showTextPromptWindow (spec, nullptr, [&answer] (int result, const juce::String& text) { answer.emplace (result, text); });

        auto* window = shownPrompt();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getName(), "Set Audio BPM");
        EXPECT_EQ (window->getAlertType(), juce::MessageBoxIconType::QuestionIcon);
        auto* field = window->getTextEditor ("bpm");
        ASSERT_NE (field, nullptr);
        EXPECT_EQ (field->getText(), "120.0");
        // Differs from the initial text, so the answer shows which of the two was read.
        field->setText ("128.5");

        if (c.key.isValid())
            static_cast<juce::Component*> (window)->keyPressed (c.key); // as the focused window hears it
        if (c.button != nullptr)
        {
            // This wait is meant to run out: the short limit of 100 replaces the long default, and
            // an answer within it fails the case.
            EXPECT_FALSE (pumpUntil ([&] { return answer.has_value(); }, 100)) << "the key answered";
            auto* button = buttonNamed (*window, c.button);
            ASSERT_NE (button, nullptr);
            // triggerClick only posts the click; the button acts once the loop is pumped below.
            button->triggerClick();
        }
        ASSERT_TRUE (pumpUntil ([&] { return answer.has_value(); }));
        EXPECT_EQ (answer->first, c.result);
        // Cancel and Escape hand over the edited text too, not an empty string.
        EXPECT_EQ (answer->second, "128.5");
        EXPECT_TRUE (pumpUntil ([] { return shownPrompt() == nullptr; })) << "the window closes";
    }
}
