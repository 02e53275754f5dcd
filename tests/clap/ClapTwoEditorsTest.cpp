// Two instances of the plug-in in one host, each editor embedded in a window of its own, the
// windows apart on the screen: a musician's click in one window edits that instance, and only
// that one, whichever window was clicked before. The pointer is the display's own (XTEST), so
// the server sends the crossing, motion and button events as it does for a real mouse.
#include "EmbeddedEditorSession.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace vt::test;

namespace
{
/** An editor of 800 x 500 with the pencil, one note far from where the test draws. */
std::string sketchForPencil()
{
    return stateDocument ("<Notes><Note nn=\"40\" start=\"0\" len=\"1\" vel=\"100\"/></Notes>",
                          " editorW=\"800\" editorH=\"500\" uiTool=\"0\"");
}

int notesIn (const clap_plugin_t* plugin)
{
    const auto* state = extension<clap_plugin_state_t> (plugin, CLAP_EXT_STATE);
    ByteSink sink;
    EXPECT_TRUE (state->save (plugin, &sink.stream));
    const std::string text (sink.bytes.begin(), sink.bytes.end());
    int n = 0;
    for (auto at = text.find ("<Note "); at != std::string::npos; at = text.find ("<Note ", at + 1))
        ++n;
    return n;
}

struct Instance
{
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_gui_t* gui = nullptr;
    unsigned long parent = 0;
    int x = 0, y = 0; ///< where its window is on the screen
};

class ClapTwoEditors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folderTemplate[] = "/tmp/vt-two-editors-test-XXXXXX";
        ASSERT_NE (::mkdtemp (folderTemplate), nullptr);
        settingsFolder = folderTemplate;
        std::ofstream (settingsFolder + "/settings.json")
            << R"({"showModeOnboarding": false, "showQuickStartOnOpen": false, "showSynthQuickStart": false})";
        if (const char* before = std::getenv ("VELTRANCIO_APPDATA_DIR"))
            appDataBefore = before;
        ::setenv ("VELTRANCIO_APPDATA_DIR", settingsFolder.c_str(), 1);

        display = std::make_unique<XDisplayForTests>();
        if (! display->problem().empty())
            GTEST_SKIP() << display->problem();
        if (! display->pointerTo (1, 1))
            GTEST_SKIP() << "the display has no XTEST pointer";
        host = std::make_unique<ClapTestHost>();
        module = std::make_unique<ClapModule>();
        ASSERT_TRUE (module->init());
        const auto* factory = module->factory();
        // Side by side, apart: the second window lower and to the right of the first.
        instances[1].x = 420;
        instances[1].y = 520;
        for (auto& in : instances)
        {
            in.plugin = factory->create_plugin (factory, host->get(), veltrancioId);
            ASSERT_NE (in.plugin, nullptr);
            ASSERT_TRUE (in.plugin->init (in.plugin));
            ByteSource source { stateBlock (sketchForPencil()) };
            ASSERT_TRUE (extension<clap_plugin_state_t> (in.plugin, CLAP_EXT_STATE)->load (in.plugin, &source.stream));
            in.gui = extension<clap_plugin_gui_t> (in.plugin, CLAP_EXT_GUI);
            ASSERT_NE (in.gui, nullptr);
            in.parent = display->createWindow (800, 500, in.x, in.y);
            ASSERT_TRUE (embedEditor (in.plugin, in.gui, in.parent));
        }
        for (auto& in : instances)
            ASSERT_TRUE (host->pumpUntil (in.plugin, [&] {
                const auto editor = display->firstChild (in.parent);
                return editor != 0 && display->isViewable (editor) && display->coloursOfFirstChild (in.parent) > 8;
            })) << "an editor never showed";
    }

    void TearDown() override
    {
        for (auto& in : instances)
            if (in.plugin != nullptr)
            {
                if (in.gui != nullptr)
                    in.gui->destroy (in.plugin);
                in.plugin->destroy (in.plugin);
            }
        module.reset();
        for (auto& in : instances)
            if (in.parent != 0)
                display->destroyWindow (in.parent);
        display.reset();
        if (! settingsFolder.empty())
        {
            std::filesystem::remove_all (settingsFolder);
            if (appDataBefore.empty())
                ::unsetenv ("VELTRANCIO_APPDATA_DIR");
            else
                ::setenv ("VELTRANCIO_APPDATA_DIR", appDataBefore.c_str(), 1);
        }
    }

    /** The pointer coming into an instance's window from outside and clicking there, again
        until the window has taken a click (one that comes with the pointer's first move into
        the program's windows is not taken). Done once it has drawn a note. */
    bool firstClickIn (const Instance& in, int px, int py)
    {
        const int before = notesIn (in.plugin);
        return host->pumpUntil (in.plugin, [&] {
            if (notesIn (in.plugin) > before)
                return true;
            display->pointerTo (in.x + px, in.y + py);
            display->leftButton (true);
            display->leftButton (false);
            return false;
        }, 10000);
    }

    /** A quick click at a point of an instance's window: the pointer moves there and the button
        goes down before the program has read the move, as a musician's quick hand does. Done
        once the press has drawn a note in either instance. */
    bool clickIn (const Instance& in, int px, int py)
    {
        const int before = notesIn (instances[0].plugin) + notesIn (instances[1].plugin);
        if (! display->pointerTo (in.x + px, in.y + py))
            return false;

        if (! display->leftButton (true))
            return false;
        const bool drew = host->pumpUntil (in.plugin, [&] {
            return notesIn (instances[0].plugin) + notesIn (instances[1].plugin) > before;
        }, 10000);
        display->leftButton (false);
        return drew;
    }

    std::unique_ptr<XDisplayForTests> display;
    std::unique_ptr<ClapTestHost> host;
    std::unique_ptr<ClapModule> module;
    std::array<Instance, 2> instances;
    std::string settingsFolder, appDataBefore;
};
} // namespace

TEST_F (ClapTwoEditors, APencilClickEditsTheInstanceWhoseWindowWasClicked)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    // A note drawn in the first window; then the hand goes from one window to the other, each
    // in turn, twice, clicking places of the roll's grid away from the notes there.
    ASSERT_TRUE (firstClickIn (instances[0], 300, 200)) << "the first window drew no note";
    ASSERT_TRUE (clickIn (instances[0], 360, 240)) << "the first window drew no second note";
    ASSERT_EQ (notesIn (instances[0].plugin), 3);
    struct Click
    {
        int instance, x, y;
    };
    const Click clicks[] { { 1, 470, 300 }, { 0, 520, 280 }, { 1, 380, 240 }, { 0, 420, 260 } };
    std::array<int, 2> drawn { 2, 0 };
    for (const auto& c : clicks)
    {
        SCOPED_TRACE (testing::Message() << "click in window " << c.instance + 1 << " at " << c.x << "," << c.y);
        ASSERT_TRUE (clickIn (instances[(size_t) c.instance], c.x, c.y)) << "the click drew no note";
        ++drawn[(size_t) c.instance];
        EXPECT_EQ (notesIn (instances[0].plugin), 1 + drawn[0]);
        EXPECT_EQ (notesIn (instances[1].plugin), 1 + drawn[1]);
    }
}
