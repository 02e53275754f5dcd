#pragma once
#include "files/FileCommandUi.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** What the main window asks of the window system: popup menus attached to a header
    widget, two-button alerts, one-field text prompts and the file choosers (the chooser,
    alert and browse-folder calls of FileCommandUi, which the file commands share).
    Every answer arrives later through its callback, never by blocking. Production uses the
    framework (makeJuceEditorEnvironment); tests use a fake that records what was asked and
    answers at once. */
class EditorEnvironment : public FileCommandUi
{
public:
    /** Shows the menu at the target (or the mouse when null); `done` gets the id, 0 when dismissed. */
    virtual void showPopupMenu (const juce::PopupMenu&, juce::Component* target, std::function<void (int)> done) = 0;

    struct TwoButtonAlert
    {
        AlertIcon icon = AlertIcon::info;
        juce::String title, message;
        juce::String button1, button2; ///< results 1 and 0
    };
    virtual void showTwoButtonAlert (const TwoButtonAlert&, juce::Component* associated, std::function<void (int)> done) = 0;

    struct TextPrompt
    {
        juce::String title, message;
        juce::String fieldName, fieldLabel, initialText;
        bool returnAndEscapeKeys = false; ///< OK on Return and Cancel on Escape
    };
    /** A modal prompt with one text field and OK (1) / Cancel (0); `done` gets the result and
        the field's text. */
    virtual void promptForText (const TextPrompt&, juce::Component* associated,
                                std::function<void (int, const juce::String&)> done) = 0;

    /** A modal window holding `content` and two buttons (results 1 and 0), standing over
        `over` (centred on it and kept inside it, also when it moves or changes size; null:
        where the framework puts it). It is entered asynchronously, never in a modal loop; the
        window owns the content, deletes both when it is dismissed, and then hands the result
        to `done`. */
    virtual void showContentWindow (const juce::String& title, std::unique_ptr<juce::Component> content,
                                    const juce::String& button1, const juce::String& button2, juce::Component* over,
                                    std::function<void (int)> done) = 0;

    /** A chooser that is not kept in the window's chooser slots: it lives until its own
        callback has run (scan audio, overlay image). */
    virtual void chooseFileUnslotted (const ChooserRequest& r, std::function<void (const juce::File&)> done)
    {
        chooseFile (r, std::move (done));
    }

    /** The user's music folder and desktop; empty when the platform has none. */
    virtual juce::File musicFolder() = 0;
    virtual juce::File desktopFolder() = 0;
};

/** The framework's popup menus, alert windows, choosers and the shared settings' browse folder. */
std::unique_ptr<EditorEnvironment> makeJuceEditorEnvironment();
