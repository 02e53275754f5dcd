#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Every file chooser of the program opens through here: in the folder the musician used last,
    else the Documents folder, and drawn at the interface's scale. */
namespace vt::platform
{
/** What the process knows about the musician's choosers: the folder used last and the
    interface scale (1 to 1.5). The settings install theirs, which keep the folder across runs;
    until then the folder lives in memory and the scale is 1. */
struct ChooserSettings
{
    std::function<juce::File()> lastFolder;
    std::function<void (const juce::File& chosenFileOrFolder)> rememberFolder;
    std::function<float()> scale;
};

/** Installs the settings every chooser asks; blank members keep the in-memory defaults. */
void setChooserSettings (ChooserSettings);

/** The folder a chooser opens in when its caller names none: `remembered` while it is a folder
    (or the folder of a file) that exists, else the Documents folder (see SpecialFolders) while
    it exists, else the home folder. Never the program's working folder. */
juce::File chooserStartFolder (const juce::File& remembered);
/** The same for the folder the musician used last in any chooser. */
juce::File chooserStartFolder();

/** Remembers the folder of a chosen file (or the chosen folder) for the next chooser. */
void rememberChooserFolder (const juce::File& chosenFileOrFolder);

/** Where a chooser asked to start at `requested` opens: an existing folder as it is; a file
    (a proposed name) in its folder while that exists, else under the same name in
    chooserStartFolder(); nothing at all: chooserStartFolder(). */
juce::File chooserStart (const juce::File& requested);

/** The scale chooser windows are drawn at: the installed settings', clamped to 1..1.5. */
float chooserScale();

/** What a chooser shows. `flags` are juce::FileBrowserComponent's. */
struct ChooserSpec
{
    juce::String title;
    juce::File start; ///< a folder, a proposed file, or nothing (see chooserStart)
    juce::String patterns; ///< blank: every file
    int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    bool systemChooser = true; ///< the system's own chooser where there is one
};

/** A chooser on the screen; destroying it closes it without an answer. The system's chooser is
    used where there is one (and asked for): it follows the system's scale. Otherwise the
    framework's file browser opens in a window of its own drawn at chooserScale(). A chosen
    file's folder is remembered (rememberChooserFolder) before `done` hears of it; cancelling
    calls `done` with an empty File. */
class FileChooserWindow
{
public:
    explicit FileChooserWindow (ChooserSpec);
    ~FileChooserWindow();
    FileChooserWindow (const FileChooserWindow&) = delete;
    FileChooserWindow& operator= (const FileChooserWindow&) = delete;

    void launch (std::function<void (const juce::File&)> done);

    /** The framework browser's window while it shows (nullptr for the system's chooser). */
    juce::Component* getBrowserWindow() const noexcept;
    /** The folder and file name the chooser opened with. */
    juce::File getStart() const { return start; }

private:
    struct Browser;
    ChooserSpec spec;
    juce::File start;
    std::unique_ptr<juce::FileChooser> system;
    std::shared_ptr<Browser> browser;
};

/** Launches a chooser kept alive until it answers (callers that hold no chooser). */
void launchFileChooser (ChooserSpec, std::function<void (const juce::File&)> done);
} // namespace vt::platform
