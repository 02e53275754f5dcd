#pragma once
// The plug-in as a host runs it with its editor open: a settings folder of its own, a state
// loaded, activated and processing, the editor embedded in a window of the test and shown.
// Closed in the host's order.
#include "ClapPluginFixture.h"
#include "XDisplayForTests.h"
#include "support/StateBlock.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace vt::test
{
class EmbeddedEditorSession
{
public:
    struct SessionSetup
    {
        std::string settingsJson;         ///< the settings file the plug-in finds
        ClapTestHost::Options options;    ///< what the host offers
        std::string document;             ///< the state the host loads before activating
        int windowWidth = 1400, windowHeight = 850;
    };

    /** Call with the test's fatal-failure rules: a test checks HasFatalFailure() and
        IsSkipped() afterwards (without an X display the test is skipped). */
    void openSession (const SessionSetup& setup)
    {
        char folderTemplate[] = "/tmp/vt-session-test-XXXXXX";
        ASSERT_NE (::mkdtemp (folderTemplate), nullptr);
        settingsFolder = folderTemplate;
        std::ofstream (settingsFolder + "/settings.json") << setup.settingsJson;
        if (const char* before = std::getenv ("VELTRANCIO_APPDATA_DIR"))
            appDataBefore = before;
        ::setenv ("VELTRANCIO_APPDATA_DIR", settingsFolder.c_str(), 1);

        // The display must exist before the module's framework opens one.
        display = std::make_unique<XDisplayForTests>();
        if (! display->problem().empty())
            GTEST_SKIP() << display->problem();
        host = std::make_unique<ClapTestHost> (setup.options);
        module = std::make_unique<ClapModule>();
        ASSERT_TRUE (module->init());
        const auto* factory = module->factory();
        plugin = factory->create_plugin (factory, host->get(), veltrancioId);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->init (plugin));
        state = extension<clap_plugin_state_t> (plugin, CLAP_EXT_STATE);
        ASSERT_NE (state, nullptr);

        ByteSource source { stateBlock (setup.document) };
        ASSERT_TRUE (state->load (plugin, &source.stream));
        ASSERT_TRUE (plugin->activate (plugin, testSampleRate, 1, testBlockSize));
        host->audioThread = std::this_thread::get_id();
        ASSERT_TRUE (plugin->start_processing (plugin));

        gui = extension<clap_plugin_gui_t> (plugin, CLAP_EXT_GUI);
        ASSERT_NE (gui, nullptr);
        parent = display->createWindow (setup.windowWidth, setup.windowHeight);
        ASSERT_TRUE (embedEditor (plugin, gui, parent));
        ASSERT_TRUE (host->pumpUntil (plugin, [&] {
            editorWindow = display->firstChild (parent);
            return editorWindow != 0 && display->isViewable (editorWindow) && display->coloursOfFirstChild (parent) > 8;
        })) << "the editor never showed";
    }

    void closeSession()
    {
        if (plugin != nullptr)
        {
            if (gui != nullptr)
                gui->destroy (plugin);
            plugin->stop_processing (plugin);
            plugin->deactivate (plugin);
            plugin->destroy (plugin);
            plugin = nullptr;
            gui = nullptr;
        }
        module.reset();
        if (parent != 0)
            display->destroyWindow (parent);
        parent = 0;
        display.reset();
        if (! settingsFolder.empty())
        {
            std::filesystem::remove_all (settingsFolder);
            if (appDataBefore.empty())
                ::unsetenv ("VELTRANCIO_APPDATA_DIR");
            else
                ::setenv ("VELTRANCIO_APPDATA_DIR", appDataBefore.c_str(), 1);
            settingsFolder.clear();
        }
    }

    std::unique_ptr<XDisplayForTests> display;
    std::unique_ptr<ClapTestHost> host;
    std::unique_ptr<ClapModule> module;
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_gui_t* gui = nullptr;
    const clap_plugin_state_t* state = nullptr;
    unsigned long parent = 0, editorWindow = 0;
    std::string settingsFolder, appDataBefore;
};
} // namespace vt::test
