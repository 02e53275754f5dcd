// The test VST3 instrument's own editor inside the view, embedded and as a native window,
// driven by real pointer events through the X server's test extension.
#include "editor/HostedPluginEditor.h"
#include "instruments/hosting/PluginHost.h"
#include "platform/SpecialFolders.h"

#include "support/FakeUserInput.h"
#include "support/PumpUntil.h"
#include "support/DesktopWindows.h"

#include <gtest/gtest.h>

namespace
{
constexpr vt::test::PumpUntil pumpUntil; // every wait here names its own deadline

juce::AudioProcessorParameter* gainOf (juce::AudioProcessor& p)
{
    for (auto* parameter : p.getParameters())
        if (parameter->getName (128) == "Gain")
            return parameter;
    return nullptr;
}
} // namespace

TEST (HostedPluginEditorVst3, DraggingTheInstrumentsSliderChangesGainEmbeddedAndNative)
{
    VT_SKIP_WITHOUT_DESKTOP()
    // Real pointer drags need a display no other test's windows share; CTest runs this test
    // again on a private display of its own (see tests/CMakeLists.txt).
    if (juce::SystemStats::getEnvironmentVariable ("VELTRANCIO_PRIVATE_DISPLAY", {}) != "1")
        GTEST_SKIP() << "runs on a display of its own";
    vt::test::FakeUserInput pointer;
    if (! pointer.ready())
        GTEST_SKIP() << "needs the X test extension";
    const juce::TemporaryFile root;
    root.getFile().createDirectory();
    const vt::platform::ScopedFolderOverride folders (root.getFile());

    PluginHost host;
    host.prepareToPlay (48000.0, 512);
    bool loaded = false;
    const auto bundle = juce::File (VT_TEST_VST3_PLAIN).getParentDirectory().getParentDirectory().getParentDirectory();
    host.loadPluginFromFile (bundle.getFullPathName(), [&] (bool ok, juce::String error)
    {
        EXPECT_TRUE (ok) << error;
        loaded = true;
    });
    ASSERT_TRUE (pumpUntil ([&] { return loaded; }, 60000));
    ASSERT_TRUE (host.hasPlugin());
    auto* gain = gainOf (*host.getInstrument());
    ASSERT_NE (gain, nullptr);

    for (const int mode : { 1, 2 })
    {
        juce::Component top;
        HostedPluginEditor view;
        view.hostingMode = [mode] { return mode; };
        top.setSize (900, 700);
        top.addAndMakeVisible (view);
        view.setBounds (50, 40, 800, 600);
        top.setTopLeftPosition ({ 20, 30 });
        ASSERT_TRUE (vt::test::showOnDesktop (top));

        view.pluginName = host.getPluginName();
        view.setHostedEditor (host.createPluginEditor().release());
        auto* editor = view.getHostedEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (view.isHostedAsNativeWindow(), mode == 2);
        ASSERT_TRUE (pumpUntil ([&] { return editor->getWidth() == 320 && editor->isShowing(); }, 5000)) << mode;
        pumpUntil ([] { return false; }, 300); // let the instrument map its window

        // The suite shares one display: another test's window may be mapped over ours, so the
        // window is raised before each try.
        bool moved = false;
        for (int attempt = 0; attempt < 3 && ! moved; ++attempt)
        {
            gain->setValueNotifyingHost (0.1f);
            top.toFront (false);
            pumpUntil ([] { return false; }, 100);
            const auto origin = editor->getScreenPosition();
            pointer.drag (origin + juce::Point<int> (40, 60), origin + juce::Point<int> (280, 60));
            moved = pumpUntil ([&] { return gain->getValue() > 0.5f; }, 30000);
        }
        EXPECT_TRUE (moved) << "mode " << mode << ": " << gain->getValue();

        view.clearHostedEditor();
    }

    // Unloading with the editor still shown: the editor goes first and the view lets go of it.
    {
        juce::Component top;
        HostedPluginEditor view;
        top.setSize (900, 700);
        top.addAndMakeVisible (view);
        view.setBounds (0, 0, 800, 600);
        ASSERT_TRUE (vt::test::showOnDesktop (top));
        view.setHostedEditor (host.createPluginEditor().release());
        ASSERT_NE (view.getHostedEditor(), nullptr);
        EXPECT_EQ (host.createPluginEditor(), nullptr); // one at a time
        host.unloadPlugin();
        EXPECT_EQ (view.getHostedEditor(), nullptr);
        EXPECT_TRUE (view.isBrowserVisible());
        pumpUntil ([] { return false; }, 100);
    }
    // Tearing down the instrument's embedded window can race its parent's (BadWindow, harmless
    // with a handler set); a missing atom would have ended the process without one.
    EXPECT_EQ (vt::test::xProtocolErrors (5), 0);
}
