#pragma once
#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** What the file commands need of the window system: file choosers, alerts, a yes/no
    question, a popup menu, the remembered browse folder and a way back to the message
    thread. Every call is asynchronous: the answer arrives through the callback, never by
    blocking. The editor window's environment is the real implementation (it shares its
    chooser slots and the remembered folder with the window's own choosers); tests answer at
    once. */
class FileCommandUi
{
public:
    virtual ~FileCommandUi() = default;

    struct ChooserRequest
    {
        juce::String title;
        juce::File startFolder; ///< the folder to start in, or a file in it to propose
        juce::String patterns;          ///< e.g. "*.vt" or "*.mid;*.midi;*.mpe"
        bool save = false;              ///< save dialog rather than open dialog
        bool warnAboutOverwriting = false;
        bool folders = false;           ///< choose a folder rather than a file
        bool bundles = false;           ///< a folder named by the patterns is chosen as a file is (a VST3 bundle)
    };

    /** Shows a chooser; `done` receives the chosen file, or an empty File when cancelled. */
    virtual void chooseFile (const ChooserRequest&, std::function<void (const juce::File&)> done) = 0;

    enum class AlertIcon { info, warning };
    virtual void showAlert (AlertIcon, const juce::String& title, const juce::String& message) = 0;

    /** Asks a question with two buttons; `done` receives true for the first button. */
    virtual void confirm (const juce::String& title, const juce::String& message, const juce::String& yesText,
                          const juce::String& noText, std::function<void (bool)> done) = 0;

    struct MenuItem
    {
        int id = 0;                 ///< 0 with an empty text: a separator
        juce::String text;
        bool ticked = false;
        bool isSectionHeader = false;
    };
    /** Shows a popup menu; `done` receives the chosen id, or 0 when it was dismissed. */
    virtual void showMenu (const std::vector<MenuItem>&, std::function<void (int)> done) = 0;

    /** Runs `fn` later on the message thread (from any thread). */
    virtual void postToMessageThread (std::function<void()> fn) = 0;

    /** The folder every chooser starts in, and the folder of the last completed choice. */
    virtual juce::File getLastBrowseDirectory() = 0;
    virtual void setLastBrowseDirectory (const juce::File& folderOrFile) = 0;
};
