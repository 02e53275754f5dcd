/*
 * Opens file choosers, works out where each one starts and remembers the folder of its answer.
 * Installed settings supply the last folder and the scale through callbacks, and a blank callback
 * falls back to a value kept here. A FileChooserWindow settles its start when constructed; launch
 * then shows the system's dialog or the framework's browser, and both answer through one wrapper.
 * launchFileChooser adds a window that owns itself for callers that keep none.
 */
#include "platform/FileChooserWindow.h"

#include "platform/SpecialFolders.h"

#include <mutex>

namespace vt::platform
{
namespace
{
// Guards both the installed settings and the in-memory folder.
std::mutex settingsLock;
ChooserSettings installed;
juce::File inMemoryFolder;

// Returns a copy so that the settings' callbacks run after the lock is released; one that called
// back into these functions would otherwise block on the non-recursive mutex.
ChooserSettings current()
{
    const std::lock_guard<std::mutex> lock (settingsLock);
    return installed;
}

juce::File folderOf (const juce::File& f) { return f.isDirectory() ? f : f.getParentDirectory(); }

/** The framework's chooser box drawn at the interface scale: its window is a desktop
    component, which the framework sizes and paints at the scale it reports. */
class ScaledChooserBox final : public juce::FileChooserDialogBox
{
public:
    ScaledChooserBox (const juce::String& title, juce::FileBrowserComponent& browser, bool warnAboutOverwriting, float s)
        : juce::FileChooserDialogBox (title, {}, browser, warnAboutOverwriting,
                                      browser.findColour (juce::AlertWindow::backgroundColourId)),
          scale (s)
    {
    }

    float getDesktopScaleFactor() const override { return juce::Desktop::getInstance().getGlobalScaleFactor() * scale; }

private:
    const float scale;
};
} // namespace

void setChooserSettings (ChooserSettings s)
{
    const std::lock_guard<std::mutex> lock (settingsLock);
    installed = std::move (s);
}

juce::File chooserStartFolder (const juce::File& remembered)
{
    if (remembered.isDirectory())
        return remembered;
    if (remembered.existsAsFile())
        return remembered.getParentDirectory();
    // A missing Documents folder would be offered to a save chooser as a file name.
    if (const auto documents = documentsFolder(); documents.isDirectory())
        return documents;
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File chooserStartFolder()
{
    const auto s = current();
    if (s.lastFolder)
        return chooserStartFolder (s.lastFolder());
    // The overload called below takes no lock itself, so holding it here cannot deadlock.
    const std::lock_guard<std::mutex> lock (settingsLock);
    return chooserStartFolder (inMemoryFolder);
}

void rememberChooserFolder (const juce::File& chosen)
{
    // A cancelled chooser answers with an empty File, which must not replace the folder remembered
    // before.
    if (chosen == juce::File())
        return;
    if (const auto s = current(); s.rememberFolder)
    {
        s.rememberFolder (chosen);
        return;
    }
    const std::lock_guard<std::mutex> lock (settingsLock);
    inMemoryFolder = folderOf (chosen);
}

juce::File chooserStart (const juce::File& requested)
{
    if (requested == juce::File())
        return chooserStartFolder();
    if (requested.isDirectory())
        return requested;
    // The file itself need not exist, since a save chooser proposes a new name. If "take.wav" is
    // proposed in a folder that is gone, the name is kept and moved to the start folder below.
    if (requested.getParentDirectory().isDirectory())
        return requested;
    return chooserStartFolder().getChildFile (requested.getFileName());
}

float chooserScale()
{
    const auto s = current();
    // A setting of 2.0 gives 1.5 and one of 0.8 gives 1.0.
    return juce::jlimit (1.0f, 1.5f, s.scale ? s.scale() : 1.0f);
}

struct FileChooserWindow::Browser
{
    // Blank patterns become "*" when files can be selected; a kind that cannot be selected gets an
    // empty pattern.
    Browser (const ChooserSpec& spec, const juce::File& start)
        : filter ((spec.flags & juce::FileBrowserComponent::canSelectFiles) != 0
                      ? (spec.patterns.trim().isEmpty() ? juce::String ("*") : spec.patterns) : juce::String(),
                  (spec.flags & juce::FileBrowserComponent::canSelectDirectories) != 0 ? "*" : juce::String(), {}),
          component (spec.flags, start, &filter, nullptr),
          box (spec.title, component, (spec.flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0, chooserScale())
    {
    }

    // The order matters: the component points to the filter and the box refers to the component,
    // so each must be built before its user and destroyed after it.
    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent component;
    ScaledChooserBox box;
};

// The start is read from the member spec, because the parameter has already been moved from; spec
// is declared before start and so is initialised first.
FileChooserWindow::FileChooserWindow (ChooserSpec s) : spec (std::move (s)), start (chooserStart (spec.start)) {}

FileChooserWindow::~FileChooserWindow()
{
    if (browser != nullptr)
        browser->box.exitModalState (0);
}

void FileChooserWindow::launch (std::function<void (const juce::File&)> done)
{
    const auto answer = [done = std::move (done)] (const juce::File& chosen) {
        rememberChooserFolder (chosen);
        if (done)
            done (chosen);
    };
    if (spec.systemChooser && juce::FileChooser::isPlatformDialogAvailable())
    {
        system = std::make_unique<juce::FileChooser> (spec.title, start, spec.patterns.trim().isEmpty() ? "*" : spec.patterns, true);
        system->launchAsync (spec.flags, [answer] (const juce::FileChooser& c) { answer (c.getResult()); });
        return;
    }
    browser = std::make_shared<Browser> (spec, start);
    browser->box.centreWithDefaultSize (nullptr);
    // A strong pointer in the callback would keep the browser alive after its owner was destroyed.
    // With a weak one, a chooser destroyed early gives no answer.
    const std::weak_ptr<Browser> weak = browser;
    browser->box.enterModalState (true, juce::ModalCallbackFunction::create ([weak, answer] (int result) {
                                      const auto b = weak.lock();
                                      if (b == nullptr)
                                          return; // closed by its owner
                                      // Answered (Cancel hides the window itself, the others leave it).
                                      b->box.setVisible (false);
                                      // Result 0 means cancelled. The strong pointer b keeps the
                                      // box alive through this call, even if the answer destroys
                                      // the FileChooserWindow.
                                      answer (result != 0 ? b->component.getSelectedFile (0) : juce::File());
                                  }),
                                  false);
}

juce::Component* FileChooserWindow::getBrowserWindow() const noexcept
{
    return browser != nullptr ? &browser->box : nullptr;
}

void launchFileChooser (ChooserSpec spec, std::function<void (const juce::File&)> done)
{
    auto window = std::make_shared<FileChooserWindow> (std::move (spec));
    // The window keeps itself until its answer has been given.
    window->launch ([window, done = std::move (done)] (const juce::File& chosen) mutable {
        // The stored callback is what keeps the window alive. Its reference moves to the message
        // queued below, so the chooser is not destroyed while its own callback is still running.
        auto keep = std::move (window);
        if (done)
            done (chosen);
        juce::MessageManager::callAsync ([keep] {});
    });
}
} // namespace vt::platform
