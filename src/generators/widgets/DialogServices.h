#pragma once

#include "platform/FileChooserWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The platform dialogs a generator dialog opens (file choosers, warnings,
    confirmations), behind function objects so tests answer them directly. */
struct FileDialogRequest
{
    juce::String title;
    juce::String pattern;        ///< e.g. "*.vtlfop"
    bool save = false;           ///< save (warns before overwriting) or open one file
    juce::File startIn;          ///< empty: the folder used last, else Documents
};

struct DialogServices
{
    /** Where a dialog keeps the chooser it shows. */
    using ChooserHolder = std::shared_ptr<std::unique_ptr<vt::platform::FileChooserWindow>>;

    /** Shows a file dialog and calls back with the chosen file (empty File when cancelled). */
    std::function<void (const FileDialogRequest&, std::function<void (const juce::File&)>)> chooseFile;
    /** Shows a warning. */
    std::function<void (const juce::String& title, const juce::String& message)> warn;
    /** Asks OK/Cancel and calls back with the answer. */
    std::function<void (const juce::String& title, const juce::String& message, std::function<void (bool)>)> confirm;

    /** Native dialogs; the file chooser is kept alive in the holder until it is
        replaced or the holder is destroyed. */
    static DialogServices native (ChooserHolder chooserHolder);

    /** Gives every service not set the native one (see native). */
    void fillInNative (ChooserHolder chooserHolder);
};
