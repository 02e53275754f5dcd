// The editor embedded in a host's X11 window and as a floating window.
#include "ClapPluginFixture.h"
#include "XDisplayForTests.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace vt::test;

namespace
{
// Drives the editor through CLAP's gui extension on an X11 display and compares what the extension
// reports with what the X server shows. The fixture builds up from display to module, instance and
// extension, and tears down in reverse; two further tests build the same chain by hand, to choose
// the creating thread or to load several times. Window changes arrive as messages, so checks on
// the display pump the host until a condition holds. Without a usable display the tests skip.
class ClapGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The display must exist before the module's framework opens one.
        display = std::make_unique<XDisplayForTests>();
        // The skip returns from SetUp, so module, plugin and gui stay null; TearDown still runs.
        if (! display->problem().empty())
            GTEST_SKIP() << display->problem();
        module = std::make_unique<ClapModule>();
        ASSERT_TRUE (module->init());
        const auto* factory = module->factory();
        plugin = factory->create_plugin (factory, host.get(), veltrancioId);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->init (plugin));
        gui = extension<clap_plugin_gui_t> (plugin, CLAP_EXT_GUI);
        ASSERT_NE (gui, nullptr);
    }

    void TearDown() override
    {
        // Null when SetUp skipped or stopped early. The instance goes before the module, because
        // its destroy function is code inside that library.
        if (plugin != nullptr)
            plugin->destroy (plugin);
        // Unloading comes before the display closes, since the framework in the module holds a
        // connection to it.
        module.reset();
        display.reset();
    }

    std::unique_ptr<XDisplayForTests> display;
    // The plug-in is given this host's pointer. As a member it outlives TearDown, where the
    // instance is destroyed.
    ClapTestHost host;
    std::unique_ptr<ClapModule> module;
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_gui_t* gui = nullptr;
};
}

TEST_F (ClapGui, AnswersForX11Only)
{
    EXPECT_TRUE (gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_TRUE (gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui->is_api_supported (plugin, "win32", false));
    EXPECT_FALSE (gui->is_api_supported (plugin, "wayland", false));
    const char* api = nullptr;
    // Starts as true, so the check below passes only if the call wrote false.
    bool floating = true;
    ASSERT_TRUE (gui->get_preferred_api (plugin, &api, &floating));
    EXPECT_STREQ (api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE (floating);
    EXPECT_FALSE (gui->create (plugin, "cocoa", false));
    uint32_t w = 0, h = 0;
    EXPECT_FALSE (gui->get_size (plugin, &w, &h)) << "no size before create";
}

TEST_F (ClapGui, EmbedsInTheHostWindowAndFollowsHostResizes)
{
    const auto parent = display->createWindow (1400, 1000);
    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->create (plugin, CLAP_WINDOW_API_X11, false)) << "one editor at a time";

    uint32_t width = 0, height = 0;
    ASSERT_TRUE (gui->get_size (plugin, &width, &height));
    EXPECT_GT (width, 0u);
    EXPECT_GT (height, 0u);

    clap_window_t window {};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent;
    ASSERT_TRUE (gui->set_parent (plugin, &window));
    ASSERT_TRUE (gui->show (plugin));
    // The framework's X connection joined its message queue among the
    // descriptors the host watches for it.
    EXPECT_TRUE (host.pumpUntil (plugin, [&] { return host.fds.size() >= 2u; }));
    // The one child is the editor's window, now inside the host's.
    EXPECT_TRUE (host.pumpUntil (plugin, [&] { return display->countChildren (parent) == 1; }));
    unsigned childW = 0, childH = 0;
    ASSERT_TRUE (display->firstChildSize (parent, childW, childH));
    EXPECT_EQ (childW, width);
    EXPECT_EQ (childH, height);

    ASSERT_TRUE (gui->can_resize (plugin)) << "the editor is resizable";
    clap_gui_resize_hints_t hints {};
    ASSERT_TRUE (gui->get_resize_hints (plugin, &hints));
    EXPECT_TRUE (hints.can_resize_horizontally && hints.can_resize_vertically);

    // adjust_size may change both values to a size the editor accepts, so the checks below compare
    // with the adjusted size and not with the plain +60 and +40.
    uint32_t newW = width + 60, newH = height + 40;
    ASSERT_TRUE (gui->adjust_size (plugin, &newW, &newH));
    ASSERT_TRUE (gui->set_size (plugin, newW, newH));
    uint32_t nowW = 0, nowH = 0;
    ASSERT_TRUE (gui->get_size (plugin, &nowW, &nowH));
    EXPECT_EQ (nowW, newW);
    EXPECT_EQ (nowH, newH);
    // get_size answers at once, but the X window follows through messages, so this check has to
    // pump. The lambda refreshes childW and childH on each call, and a failure prints the last
    // size seen.
    EXPECT_TRUE (host.pumpUntil (plugin, [&] {
        return display->firstChildSize (parent, childW, childH) && childW == newW && childH == newH;
    })) << "the window is " << childW << " x " << childH;

    // A size the editor cannot take is refused and changes nothing.
    EXPECT_FALSE (gui->set_size (plugin, 10, 10));
    ASSERT_TRUE (gui->get_size (plugin, &nowW, &nowH));
    EXPECT_EQ (nowW, newW);
    EXPECT_EQ (nowH, newH);

    EXPECT_TRUE (gui->hide (plugin));
    gui->destroy (plugin);
    // The parent must still exist here: X destroys child windows along with their parent, and the
    // check would then say nothing about the editor's own cleanup.
    EXPECT_TRUE (host.pumpUntil (plugin, [&] { return display->countChildren (parent) == 0; }))
        << "the editor's window outlived destroy";
    display->destroyWindow (parent);
}

TEST_F (ClapGui, FloatingWindowWhenTheHostAsksForOne)
{
    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, true));
    gui->suggest_title (plugin, "Veltrancio (track 1)");
    clap_window_t window {};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = 1;
    // The refusal has to come from the floating mode chosen in create, so the test makes no real
    // parent window for it.
    EXPECT_FALSE (gui->set_parent (plugin, &window)) << "a floating window has no parent";
    ASSERT_TRUE (gui->show (plugin));
    uint32_t w = 0, h = 0;
    EXPECT_TRUE (gui->get_size (plugin, &w, &h));
    EXPECT_GT (w, 0u);
    EXPECT_TRUE (gui->hide (plugin));
    gui->destroy (plugin);
    EXPECT_FALSE (gui->get_size (plugin, &w, &h)) << "gone with destroy";
}

TEST_F (ClapGui, EmbeddedWithoutParentDoesNotShow)
{
    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
    // create succeeds without a parent, but an embedded editor needs set_parent before show.
    EXPECT_FALSE (gui->show (plugin));
    gui->destroy (plugin);
}

// Hosts may create plug-ins on a worker thread (creation is thread-safe) and
// initialise them on their main thread: the editor must then live on the main
// thread, repaint there and get its messages dispatched.
TEST (ClapGuiThreads, CreatedOnAWorkerInitialisedOnMainTheEditorRepaints)
{
    XDisplayForTests display;
    if (! display.problem().empty())
        GTEST_SKIP() << display.problem();
    ClapTestHost host;
    // Declared after display and host, so it is destroyed before both when the test returns, also
    // when an ASSERT leaves early.
    ClapModule module;
    ASSERT_TRUE (module.init());
    const auto* factory = module.factory();

    const clap_plugin_t* plugin = nullptr;
    std::thread worker ([&] { plugin = factory->create_plugin (factory, host.get(), veltrancioId); });
    // join() makes the worker's write to plugin visible here before the pointer is read.
    worker.join();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->get_extension (plugin, CLAP_EXT_GUI), nullptr) << "nothing is offered before init";
    ASSERT_TRUE (plugin->init (plugin));

    const auto* gui = extension<clap_plugin_gui_t> (plugin, CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    const auto parent = display.createWindow (1400, 1000);
    ASSERT_TRUE (embedEditor (plugin, gui, parent));

    // Painting needs the message loop: expose events and repaints are messages.
    EXPECT_TRUE (host.pumpUntil (plugin, [&] { return display.coloursOfFirstChild (parent) > 2; }))
        << "the editor never painted";

    gui->destroy (plugin);
    plugin->destroy (plugin);
    display.destroyWindow (parent);
}

// Load, open the editor (which paints text), close it, unload: three times in
// one process. Under memcheck (tools/valgrind_clap_host.sh) nothing may leak,
// typefaces and their glyphs included.
TEST (ClapGuiRounds, OpenAndCloseTheEditorThenUnloadThreeTimes)
{
    XDisplayForTests display;
    if (! display.problem().empty())
        GTEST_SKIP() << display.problem();
    // One parent serves all the rounds, so each must leave it without children; the count near the
    // end of the round checks that.
    const auto parent = display.createWindow (1400, 1000);
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        ClapTestHost host;
        // Local to the round, so leaving the loop body destroys it and the next round loads the
        // library again.
        ClapModule module;
        ASSERT_TRUE (module.init());
        const auto* factory = module.factory();
        const auto* plugin = factory->create_plugin (factory, host.get(), veltrancioId);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->init (plugin));
        const auto* gui = extension<clap_plugin_gui_t> (plugin, CLAP_EXT_GUI);
        ASSERT_TRUE (embedEditor (plugin, gui, parent));
        // More than two colours tells painted content from a plain background.
        EXPECT_TRUE (host.pumpUntil (plugin, [&] { return display.coloursOfFirstChild (parent) > 2; }, 30000));
        gui->hide (plugin);
        gui->destroy (plugin);
        // Pumping goes through the instance, so the wait for the window to vanish must come before
        // plugin->destroy.
        EXPECT_TRUE (host.pumpUntil (plugin, [&] { return display.countChildren (parent) == 0; }, 30000));
        plugin->destroy (plugin);
        module.deinit();
    }
    display.destroyWindow (parent);
}
