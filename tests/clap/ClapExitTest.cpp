// Hosts and scanners exit however they like: with instances alive, without
// deinit, without dlclose. Each order runs in a child process, which must exit
// with status 0 and without a crash or a framework report.
#include "ClapPluginFixture.h"
#include "XDisplayForTests.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

using namespace vt::test;

namespace
{
enum class ExitOrder
{
    instanceAlive,            // the process exits with an active instance
    instanceAliveWithEditor,  // ... whose editor is open
    destroyedWithoutDeinit,   // destroy, then exit with the module initialised
    deinitWithoutDlclose,     // destroy and deinit, module still mapped
    everything,               // destroy, deinit, dlclose
    editorClosedThenEverything, // the editor painted and closed, then all of the above
};

/** The child's life: never returns. Exit code 0 when every step worked. */
[[noreturn]] void runChild (ExitOrder order)
{
    auto* module = new ClapModule(); // left to the exit path, as a host would
    if (module->handle == nullptr || ! module->init())
        std::_Exit (10);
    const auto* factory = module->factory();
    auto* host = new ClapTestHost();
    const auto* plugin = factory->create_plugin (factory, host->get(), veltrancioId);
    if (plugin == nullptr || ! plugin->init (plugin))
        std::_Exit (11);
    if (! plugin->activate (plugin, 48000.0, 1, 256) || ! plugin->start_processing (plugin))
        std::_Exit (12);
    InputEvents in;
    in.add (noteEvent (CLAP_EVENT_NOTE_ON, 0, 1, 60, 1.0));
    OutputEvents out;
    StereoOutput audio (256);
    processBlock (plugin, 256, in, out, audio);
    host->pumpFor (plugin, 20);

    if (order == ExitOrder::instanceAliveWithEditor || order == ExitOrder::editorClosedThenEverything)
    {
        const auto* gui = extension<clap_plugin_gui_t> (plugin, CLAP_EXT_GUI);
        if (gui == nullptr || ! gui->create (plugin, CLAP_WINDOW_API_X11, true) || ! gui->show (plugin))
            std::_Exit (13);
        host->pumpFor (plugin, 200);
        if (order == ExitOrder::editorClosedThenEverything)
            gui->destroy (plugin);
    }
    if (order == ExitOrder::instanceAlive || order == ExitOrder::instanceAliveWithEditor)
        std::exit (0);

    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
    plugin->destroy (plugin);
    if (order == ExitOrder::destroyedWithoutDeinit)
        std::exit (0);

    module->deinit();
    if (order == ExitOrder::deinitWithoutDlclose)
        std::exit (0);

    delete module; // dlclose
    std::exit (0);
}

struct ChildResult
{
    int status = -1;
    std::string output;
};

ChildResult runInChild (ExitOrder order)
{
    int fds[2];
    if (::pipe (fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::dup2 (fds[1], STDERR_FILENO);
        ::dup2 (fds[1], STDOUT_FILENO);
        ::close (fds[0]);
        ::close (fds[1]);
        runChild (order);
    }
    ::close (fds[1]);
    ChildResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    for (;;)
    {
        pollfd p { fds[0], POLLIN, 0 };
        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill (pid, SIGKILL);
            result.output += "\n[killed: the child did not exit]";
            break;
        }
        if (::poll (&p, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const auto n = ::read (fds[0], buffer, sizeof (buffer));
        if (n <= 0)
            break;
        result.output.append (buffer, static_cast<size_t> (n));
    }
    ::close (fds[0]);
    int status = 0;
    ::waitpid (pid, &status, 0);
    result.status = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    return result;
}
} // namespace

TEST (ClapExit, EveryExitOrderIsQuiet)
{
    struct Case
    {
        const char* what;
        ExitOrder order;
        bool needsDisplay;
    };
    const Case cases[] = {
        { "instance alive", ExitOrder::instanceAlive, false },
        { "instance alive with its editor open", ExitOrder::instanceAliveWithEditor, true },
        { "destroyed without deinit", ExitOrder::destroyedWithoutDeinit, false },
        { "deinit without dlclose", ExitOrder::deinitWithoutDlclose, false },
        { "everything", ExitOrder::everything, false },
        { "the editor painted and closed, then everything", ExitOrder::editorClosedThenEverything, true },
    };
    XDisplayForTests display; // the child finds it through DISPLAY
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (c.needsDisplay && ! display.problem().empty())
            continue;
        const auto child = runInChild (c.order);
        EXPECT_EQ (child.status, 0) << child.output;
        for (const char* report : { "JUCE Assertion", "Leaked objects", "Sanitizer", "runtime error" })
            EXPECT_EQ (child.output.find (report), std::string::npos) << child.output;
    }
}
