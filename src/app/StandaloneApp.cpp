#include "app/StandaloneAudioDevices.h"
#include "editor/MainEditorFactory.h"
#include "services/Fonts.h"
#include "services/WindowFit.h"
#include "platform/SpecialFolders.h"
#include "platform/WindowManagerAtoms.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

// The processor's factory, defined with the processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
// Set from a signal handler (a lock-free store and a write are all it may do); the byte written
// to the pipe wakes the message loop, which reads the flag.
std::atomic<bool> quitSignalled { false };
static_assert (std::atomic<bool>::is_always_lock_free);
int quitPipe[2] = { -1, -1 };

extern "C" void requestQuitFromSignal (int)
{
    const int savedErrno = errno;
    quitSignalled.store (true);
    if (quitPipe[1] >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (quitPipe[1], &byte, 1);
    }
    errno = savedErrno;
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
class VeltrancioStandaloneApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Veltrancio"; }
    const juce::String getApplicationVersion() override { return "0.9.91"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        vt::registerMainEditorFactory();
        // A signal only raises a flag and writes to a pipe the message loop watches; the
        // message thread turns it into a quit.
        if (quitPipe[0] < 0 && ::pipe2 (quitPipe, O_NONBLOCK | O_CLOEXEC) == 0)
            juce::LinuxEventLoop::registerFdCallback (quitPipe[0], [this] (int fd) {
                char bytes[16];
                while (::read (fd, bytes, sizeof (bytes)) > 0)
                {
                }
                if (quitSignalled.exchange (false))
                    systemRequestedQuit();
            });
        std::signal (SIGTERM, requestQuitFromSignal);
        std::signal (SIGINT, requestQuitFromSignal);

        juce::PropertiesFile::Options options;
        options.applicationName = "Veltrancio";
        options.filenameSuffix = ".settings";
        options.folderName = "Veltrancio";
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        settings = std::make_unique<juce::PropertiesFile> (settingsFileLocation(), options);

        // The window's audio setup scans every device type as it opens, JACK's too.
        vt::app::quietJackLibrary();
        window = std::make_unique<StandaloneWindow> (getApplicationName(), juce::Colour (0xff15171c), settings.get(), false);
        if (auto* holder = window->getPluginHolder())
            vt::app::offerJackOnlyWithAServer (holder->deviceManager);
        fitWindowInWorkArea();
        window->setVisible (true);
    }

    void shutdown() override
    {
        if (quitPipe[0] >= 0)
            juce::LinuxEventLoop::unregisterFdCallback (quitPipe[0]);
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
