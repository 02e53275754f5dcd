#include "app/StandaloneAudioDevices.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern "C" char** environ;

// The standalone's device types as its window sets them up: its audio device manager, the
// framework's JACK backend built in, against a dummy JACK server of the test's own (a private
// server name, so a JACK the machine runs is never seen) or against none.
namespace
{
juce::String uniqueServerName() { return "vt-test-" + juce::String (::getpid()); }

/** A JACK server of its own on the dummy driver, under `name`; stopped at the end as a musician
    stops it (SIGTERM), so that it takes its shared-memory files with it. */
class DummyJackServer
{
public:
    explicit DummyJackServer (const juce::String& name)
    {
        const std::string serverName = name.toStdString();
        std::vector<std::string> args { "jackd", "--no-realtime", "-n", serverName, "-d", "dummy", "-r", "48000", "-p", "512" };
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (a.data());
        argv.push_back (nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init (&quiet);
        posix_spawn_file_actions_addopen (&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        started = ::posix_spawnp (&pid, "jackd", &quiet, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy (&quiet);
    }
    ~DummyJackServer()
    {
        if (! started)
            return;
        ::kill (pid, SIGTERM);
        int status = 0;
        ::waitpid (pid, &status, 0);
    }

    /** True once a client can connect to it: the server is up (30 s at most). */
    bool waitUntilItAnswers()
    {
        if (! started)
            return false;
        vt::app::quietJackLibrary(); // no "server is not running" while it starts
        void* jack = ::dlopen ("libjack.so.0", RTLD_LAZY);
        if (jack == nullptr)
            return false;
        using Open = void* (*) (const char*, int, int*, ...);
        using Close = int (*) (void*);
        const auto open = reinterpret_cast<Open> (::dlsym (jack, "jack_client_open"));
        const auto close = reinterpret_cast<Close> (::dlsym (jack, "jack_client_close"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
        while (std::chrono::steady_clock::now() < deadline && ::waitpid (pid, nullptr, WNOHANG) == 0)
        {
            int status = 0;
            if (void* client = open ("vt-test-probe", 1 /* JackNoStartServer */, &status))
            {
                close (client);
                return true;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
        return false;
    }

    bool started = false;

private:
    pid_t pid = 0;
};

juce::StringArray typeNames (juce::AudioDeviceManager& devices)
{
    juce::StringArray names;
    for (auto* type : devices.getAvailableDeviceTypes())
        names.add (type->getTypeName());
    return names;
}

/** What the process writes to its standard error while `fn` runs. */
template <typename Fn>
juce::String standardErrorOf (Fn&& fn)
{
    const juce::TemporaryFile captured;
    const int file = ::open (captured.getFile().getFullPathName().toRawUTF8(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    const int saved = ::dup (STDERR_FILENO);
    ::dup2 (file, STDERR_FILENO);
    fn();
    std::fflush (stderr);
    ::dup2 (saved, STDERR_FILENO);
    ::close (saved);
    ::close (file);
    return captured.getFile().loadFileAsString();
}

/** The standalone's setup: quiet library, the manager's first scan for a stereo output, then the
    list of types offered. */
void setUpAsTheStandaloneDoes (juce::AudioDeviceManager& devices)
{
    vt::app::quietJackLibrary();
    devices.initialise (0, 2, nullptr, true);
    vt::app::offerJackOnlyWithAServer (devices);
}
} // namespace

TEST (StandaloneAudioDevices, JackIsOfferedBesideAlsaWhileAServerRuns)
{
    const auto name = uniqueServerName();
    ::setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
    DummyJackServer server (name);
    ASSERT_TRUE (server.started) << "jackd could not be started (Debian's jackd2 package)";
    ASSERT_TRUE (server.waitUntilItAnswers()) << "the dummy JACK server never answered";

    juce::AudioDeviceManager devices;
    setUpAsTheStandaloneDoes (devices);
    EXPECT_EQ (typeNames (devices).joinIntoString (", "), "ALSA, JACK");
    auto* jack = devices.getAvailableDeviceTypes()[1];
    EXPECT_TRUE (jack->getDeviceNames (false).contains ("system")) << jack->getDeviceNames (false).joinIntoString (", ");

    // Chosen in the settings, it plays into the server.
    devices.setCurrentAudioDeviceType ("JACK", true);
    auto setup = devices.getAudioDeviceSetup();
    setup.outputDeviceName = "system";
    EXPECT_EQ (devices.setAudioDeviceSetup (setup, true), juce::String());
    ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (devices.getCurrentAudioDevice()->getCurrentSampleRate(), 48000.0);
    EXPECT_EQ (devices.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 512);
    devices.closeAudioDevice();
}

TEST (StandaloneAudioDevices, WithoutAServerAlsaAloneIsOfferedAndJackSaysNothing)
{
    ::setenv ("JACK_DEFAULT_SERVER", (uniqueServerName() + "-never-started").toRawUTF8(), 1);
    juce::AudioDeviceManager devices;
    const auto said = standardErrorOf ([&] { setUpAsTheStandaloneDoes (devices); });
    EXPECT_EQ (typeNames (devices).joinIntoString (", "), "ALSA");
    EXPECT_FALSE (said.containsIgnoreCase ("jack") || said.containsIgnoreCase ("server")) << said;
}
