#include "editor/MainEditorFactory.h"
#include "services/Fonts.h"
#include "services/WindowFit.h"
#include "platform/SpecialFolders.h"
#include "platform/WindowManagerAtoms.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <csignal>
#include <memory>

// The processor's factory, defined with the processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
// Set from a signal handler (a lock-free store is all it may do), read by a timer.
std::atomic<bool> quitSignalled { false };
static_assert (std::atomic<bool>::is_always_lock_free);

extern "C" void requestQuitFromSignal (int)
{
    quitSignalled.store (true);
}

/** The settings file (audio setup and the sketch): in the app-data folder. */
juce::File settingsFileLocation()
{
    return vt::platform::appDataFolder().getChildFile ("Veltrancio.settings");
}

/** The framework's standalone window, kept within the editor's size limits whoever sizes it.
    A size given from outside (the window manager, a script) passes no constrainer, and the
    editor only refuses it when that changes the editor: a window shrunk again while its editor
    stays at the minimum would keep a size too small for it. */
class StandaloneWindow final : public juce::StandaloneFilterWindow
{
public:
    using juce::StandaloneFilterWindow::StandaloneFilterWindow;

    void resized() override
    {
        juce::StandaloneFilterWindow::resized();
        if (isOnDesktop() && ! isMinimised() && ! isFullScreen())
            setBoundsConstrained (getBounds());
    }
};

/** The processor in a desktop window with audio and MIDI device settings. The
    sketch is saved on every way out: the window's close button, a quit request
    from the desktop session, SIGTERM and SIGINT. */
class VeltrancioStandaloneApp final : public juce::JUCEApplication, private juce::Timer
{
public:
    const juce::String getApplicationName() override { return "Veltrancio"; }
    const juce::String getApplicationVersion() override { return "0.9.91"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        vt::registerMainEditorFactory();
        // A signal only raises a flag; the message thread turns it into a quit.
        std::signal (SIGTERM, requestQuitFromSignal);
        std::signal (SIGINT, requestQuitFromSignal);
        startTimer (50);

        juce::PropertiesFile::Options options;
        options.applicationName = "Veltrancio";
        options.filenameSuffix = ".settings";
        options.folderName = "Veltrancio";
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        settings = std::make_unique<juce::PropertiesFile> (settingsFileLocation(), options);

        window = std::make_unique<StandaloneWindow> (getApplicationName(), juce::Colour (0xff15171c), settings.get(), false);
        fitWindowInWorkArea();
        window->setVisible (true);
    }

    void shutdown() override
    {
        stopTimer();
        saveSketch();
        window = nullptr;
        settings = nullptr;
        vt::fonts::releaseTypefaces();
    }

    void systemRequestedQuit() override
    {
        saveSketch();
        quit();
    }

private:
    /** The window, title bar included, opens inside the display's work area, at its saved
        place or centred, with the editor made smaller when the screen is. */
    void fitWindowInWorkArea()
    {
        auto* processor = window->getAudioProcessor();
        auto* editor = processor != nullptr ? processor->getActiveEditor() : nullptr;
        if (editor == nullptr)
            return;
        const auto* limits = editor->getConstrainer();
        const juce::Point<int> minimum { limits != nullptr ? limits->getMinimumWidth() : 0, limits != nullptr ? limits->getMinimumHeight() : 0 };
        vt::window::fitContentInWorkArea (*editor, { editor->getWidth(), editor->getHeight() }, minimum);
    }

    void timerCallback() override
    {
        if (quitSignalled.exchange (false))
            systemRequestedQuit();
    }

    void saveSketch()
    {
        if (window == nullptr || settings == nullptr)
            return;
        if (auto* holder = window->getPluginHolder())
            holder->savePluginState();
        // Written whether or not a value changed: the file may have gone meanwhile,
        // and the folder may not exist on a first run.
        settingsFileLocation().getParentDirectory().createDirectory();
        settings->save();
    }

    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<StandaloneWindow> window;
};

juce::JUCEApplicationBase* createApp() { return new VeltrancioStandaloneApp(); }
} // namespace

int main (int argc, char* argv[])
{
    // Before the framework opens its display: without a window manager it would otherwise
    // name missing atoms in its requests.
    vt::platform::internWindowManagerAtoms();
    juce::JUCEApplicationBase::createInstance = &createApp;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
