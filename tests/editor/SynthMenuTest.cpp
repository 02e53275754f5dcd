// Choosing the sound source from the main window: the synth menu, the browser's rows and
// buttons, the end of a hosted load, and the synth tab's commands.
#include "OpenEditor.h"
#include "support/SharedSettingsGuards.h"
#include "TempFolder.h"
#include "core/MappableParameter.h"
#include "core/VeltrancioAudioProcessor.h"
#include "editor/MpeGuideDialog.h"
#include "editor/PluginWindowSize.h"
#include "editor/services/GlobalSettings.h"
#include "instruments/hosting/SynthDatabase.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

namespace
{
using vt::test::findItem;
using vt::test::OpenEditor;
using Tab = VeltrancioAudioProcessorEditor::Tab;

constexpr vt::test::PumpUntil pumpUntil { 30000 };

/** The bundle folder around a test instrument's module. */
juce::File bundleOf (const char* module)
{
    return juce::File (module).getParentDirectory().getParentDirectory().getParentDirectory();
}

/** A window over a processor whose scans search only a folder of the test's own. */
struct SynthWindow
{
    vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    juce::File plugins = temp.get().getChildFile ("plugins");
    std::unique_ptr<VeltrancioAudioProcessor> processor;
    std::unique_ptr<OpenEditor> window;

    SynthWindow()
    {
        GlobalSettings::getInstance().showSynthQuickStart = false;
        GlobalSettings::getInstance().pluginHostingMode = 1;
        GlobalSettings::getInstance().setCustomScanPaths ({});
        plugins.createDirectory();
        processor = std::make_unique<VeltrancioAudioProcessor>();
        processor->getSynthDatabase().scanDirectories = [f = plugins] { return std::vector<juce::File> { f }; };
        window = std::make_unique<OpenEditor> (*processor);
        e().setSize (1200, 800);
    }
    ~SynthWindow()
    {
        window.reset();
        processor.reset();
    }
    VeltrancioAudioProcessorEditor& e() { return window->e(); }
    vt::test::FakeEditorEnvironment& env() { return *window->env; }
    SynthDatabase& db() { return processor->getSynthDatabase(); }
    HostedPluginEditor& view() { return e().hostedPluginEditor; }

    /** Opens the synth menu and waits for its Quick Scan. */
    std::vector<vt::test::ShownMenuItem> openMenu()
    {
        const int before = env().menusShown;
        e().showSynthMenu();
        EXPECT_TRUE (pumpUntil ([&] { return env().menusShown > before; }));
        return env().shownItems();
    }
    void copyBundle (const char* module, const juce::String& as = {})
    {
        const auto bundle = bundleOf (module);
        bundle.copyDirectoryTo (plugins.getChildFile (as.isEmpty() ? bundle.getFileName() : as));
    }
};

bool hasText (const std::vector<vt::test::ShownMenuItem>& items, const juce::String& text)
{
    for (const auto& i : items)
        if (i.text == text)
            return true;
    return false;
}

TEST (SynthMenu, ItemsFollowTheSourceAndTheList)
{
    SynthWindow w;
    w.processor->useBuiltInSynth = true;
    auto items = w.openMenu();
    EXPECT_FALSE (hasText (items, "Detected Synths"));
    ASSERT_NE (findItem (items, 3), nullptr);
    EXPECT_EQ (findItem (items, 3)->text, "Scan for all VSTs...");
    EXPECT_EQ (findItem (items, 50)->text, juce::String::fromUTF8 ("\xe2\x9c\x93 Veltrancio Synth (WIP)"));
    EXPECT_EQ (findItem (items, 51)->text, "Veltrancio Sampler (WIP)");
    EXPECT_EQ (findItem (items, 2), nullptr);
    for (const auto& i : items)
        EXPECT_FALSE (i.ticked);

    w.env().pickMenu (51);
    EXPECT_TRUE (w.processor->useSamplerMode.load());
    EXPECT_TRUE (w.e().builtInSamplerPanel.isVisible());
    items = w.openMenu();
    EXPECT_EQ (findItem (items, 50)->text, "Veltrancio Synth (WIP)");
    EXPECT_EQ (findItem (items, 51)->text, juce::String::fromUTF8 ("\xe2\x9c\x93 Veltrancio Sampler (WIP)"));
    w.env().pickMenu (0);

    // Item 3 runs a Deep Scan and opens the menu again each time, with what it found.
    w.copyBundle (VT_TEST_VST3_PLAIN);
    for (int round = 0; round < 2; ++round)
    {
        w.openMenu();
        const int before = w.env().menusShown;
        w.env().pickMenu (3);
        ASSERT_TRUE (pumpUntil ([&] { return w.env().menusShown > before; }));
        items = w.env().shownItems();
        EXPECT_EQ (findItem (items, 3)->text, "Re-scan for all VSTs...");
        EXPECT_TRUE (hasText (items, "Detected Synths"));
        ASSERT_NE (findItem (items, 100), nullptr);
        EXPECT_EQ (findItem (items, 100)->text, "VtTestSynth");
        EXPECT_EQ (findItem (items, 101), nullptr);
        w.env().pickMenu (0);
    }
}

TEST (SynthMenu, ALateAnswerFindsNoWindow)
{
    SynthWindow w;
    w.e().showSynthMenu();
    w.window->close(); // the Quick Scan's answer arrives after the window has gone
    EXPECT_TRUE (pumpUntil ([&] { return ! w.db().isScanning(); }));
}

TEST (PluginWindowSize, AroundTheEditorAndTheDisplayScale)
{
    struct Case
    {
        int w, h;
        double scale;
        juce::Point<int> size, maximum;
    };
    const Case cases[] = {
        { 1000, 700, 1.0, { 1012, 792 }, { 2000, 1200 } },
        { 1600, 1000, 2.0, { 900, 592 }, { 2000, 1200 } },
        { 1600, 1000, 1.0, { 1612, 1092 }, { 2000, 1292 } },
        { 1900, 800, 1.0, { 1912, 892 }, { 2112, 1200 } },
        { 300, 200, 1.0, { 900, 400 }, { 2000, 1200 } },
        { 1200, 800, 2.0, { 1212, 892 }, { 2000, 1200 } }, // small enough: not scaled
    };
    for (const auto& c : cases)
    {
        const auto s = vt::editor::windowAroundPluginEditor (c.w, c.h, c.scale);
        EXPECT_EQ (s.size, c.size) << c.w << "x" << c.h << " @" << c.scale;
        EXPECT_EQ (s.maximum, c.maximum) << c.w << "x" << c.h << " @" << c.scale;
        EXPECT_EQ (s.minimum, juce::Point<int> (600, 400));
    }
}

TEST (SynthBrowser, RowsLoadTheInstrumentOrReportTheFailure)
{
    SynthWindow w;
    w.copyBundle (VT_TEST_VST3_PLAIN);
    w.copyBundle (VT_TEST_VST3_CRASH);
    w.processor->useBuiltInSynth = false;
    w.e().setActiveTab (Tab::Synth);
    EXPECT_TRUE (w.view().isVisible());
    EXPECT_FALSE (w.e().mappingStrip.isVisible());

    auto& askAnswer = w.env();
    w.view().deepScanButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! askAnswer.alerts.empty(); }));
    EXPECT_EQ (askAnswer.alerts.back().title, "Deep Scan");
    w.view().confirmDeepScan(); // no second box while one is open
    EXPECT_EQ (askAnswer.alerts.size(), 1u);
    askAnswer.answerAlert (1);
    EXPECT_TRUE (w.view().isDeepScanRunning());
    ASSERT_TRUE (pumpUntil ([&] { return ! w.view().isDeepScanRunning(); }));
    const auto& unknown = w.view().unknownPanel.list.entries;
    ASSERT_EQ (unknown.size(), 2);
    EXPECT_EQ (unknown[0].name, "VtTestSynth");
    EXPECT_EQ (unknown[1].name, "VtTestSynth_crash");

    for (int slot = 0; slot < 3; ++slot)
        w.processor->setParameterMapping (slot, slot, "x");
    w.processor->useBuiltInSynth = true;
    auto plain = unknown[0].path;
    w.view().onSynthClicked (plain);
    EXPECT_TRUE (pumpUntil ([&] { return w.view().getHostedEditor() != nullptr || ! w.env().plainAlerts.empty(); }, 60000));
    ASSERT_NE (w.view().getHostedEditor(), nullptr);
    EXPECT_TRUE (w.processor->pluginHost.hasPlugin());
    EXPECT_FALSE (w.processor->useBuiltInSynth.load());
    EXPECT_EQ (w.e().synthTabButton.label, "Piano Roll");
    EXPECT_EQ (w.e().mappingStrip.getSynthName(), "VtTestSynth");
    EXPECT_TRUE (w.e().mappingStrip.isVisible());
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_FALSE (w.processor->getMappableParameter (slot)->isMapped());
    EXPECT_FALSE (w.view().mpePanel.isVisible());

    // Back on the roll the tab reads the instrument's name; right click offers the unload.
    w.e().setActiveTab (Tab::PianoRoll);
    EXPECT_EQ (w.e().synthTabButton.label, "VtTestSynth");
    w.e().unloadSynthFromTab();
    ASSERT_EQ (w.env().menuTargets.back(), &w.e().synthTabButton);
    EXPECT_EQ (w.env().shownItems().front().text, "VtTestSynth");
    w.env().pickMenu (1);
    EXPECT_FALSE (w.processor->pluginHost.hasPlugin());
    EXPECT_EQ (w.e().synthTabButton.label, "Synth");

    // The crashing one: an alert, the browser back, the host still working.
    auto crash = w.view().unknownPanel.list.entries[1].path;
    w.e().setActiveTab (Tab::Synth);
    w.view().onSynthClicked (crash);
    ASSERT_TRUE (pumpUntil ([&] { return ! w.env().plainAlerts.empty(); }, 60000));
    EXPECT_EQ (w.env().plainAlerts.back().first, "Failed to load plugin");
    EXPECT_TRUE (w.view().mpePanel.isVisible());
    EXPECT_EQ (w.view().getHostedEditor(), nullptr);
    EXPECT_FALSE (w.processor->pluginHost.hasPlugin());

    // "Browse for VST3..." loads the plain one too.
    w.openMenu();
    w.env().pickMenu (1);
    ASSERT_FALSE (w.env().choosers.empty());
    EXPECT_EQ (w.env().choosers.back().patterns, "*.vst3");
    w.env().choose (plain);
    ASSERT_TRUE (pumpUntil ([&] { return w.view().getHostedEditor() != nullptr; }, 60000));
    EXPECT_TRUE (w.processor->pluginHost.hasPlugin());
}

TEST (SynthBrowser, ARestoredInstrumentShowsItsEditor)
{
    SynthWindow w;
    juce::MemoryBlock state;
    {
        VeltrancioAudioProcessor source;
        bool done = false, ok = false;
        source.pluginHost.loadPluginFromFile (bundleOf (VT_TEST_VST3_PLAIN).getFullPathName(), [&] (bool success, juce::String) {
            ok = success;
            done = true;
        });
        ASSERT_TRUE (pumpUntil ([&] { return done; }, 60000));
        ASSERT_TRUE (ok);
        source.getStateInformation (state);
    }
    w.e().setActiveTab (Tab::Synth);
    w.processor->setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (pumpUntil ([&] {
        w.e().tick();
        return w.view().getHostedEditor() != nullptr;
    }, 60000));
    EXPECT_TRUE (w.view().isVisible());
    EXPECT_EQ (w.view().pluginName, "VtTestSynth");
}

TEST (SynthBrowser, ListsOrderTheBuiltInRowAndTheReadyOnesFirst)
{
    SynthWindow w;
    auto& view = w.view();
    view.refreshTierPanels();
    const auto& mpe = view.mpePanel.list.entries;
    ASSERT_EQ (mpe.size(), 1);
    EXPECT_EQ (mpe[0].name, "Veltrancio Synth");
    EXPECT_TRUE (mpe[0].path.getFullPathName().isEmpty());

    auto& list = w.db().entries;
    list.add ({ "zeta", juce::File ("/p/zeta.vst3"), 0, "Settings > MPE", 0 });
    list.add ({ "Alpha", juce::File ("/p/Alpha.vst3"), 0, "MPE ready out of the box", 0 });
    list.add ({ "alpha", juce::File ("/p/alpha.vst3"), 0, "MPE presets", 0 });
    list.add ({ "Beta", juce::File ("/p/Beta.vst3"), 0, "", 0 });
    list.add ({ "Veltrancio Dev", juce::File ("/p/VD.vst3"), 0, "", 0 });
    list.add ({ "Amp", juce::File ("/p/Amp.vst3"), 2, "Effect plugin", 0 });
    view.refreshTierPanels();
    juce::StringArray names;
    for (const auto& e : mpe)
        names.add (e.name);
    EXPECT_EQ (names.joinIntoString (","), "Veltrancio Dev,Alpha,alpha,Beta,zeta");
    EXPECT_EQ (view.effectsPanel.list.entries.size(), 1);
}

TEST (SynthBrowser, RowClicksAndGuideBadges)
{
    SynthWindow w;
    auto& view = w.view();
    view.setBounds (0, 0, 1000, 700);
    w.db().entries.add ({ "Quiet", w.plugins, 3, "", 0 });
    w.db().entries.add ({ "Marker", juce::File ("/nowhere/__veltrancio_sampler_sentinel__"), 3, "", 0 });
    w.db().entries.add ({ "Gone", juce::File ("/nowhere/Gone.vst3"), 3, "", 0 });
    view.refreshTierPanels();
    int loads = 0, samplers = 0;
    view.onLoadPluginFile = [&] (juce::File&) { ++loads; };
    view.onChooseSampler = [&] { ++samplers; };

    auto& list = view.unknownPanel.list;
    juce::Image image (juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    juce::Graphics g (image);
    list.paint (g);
    ASSERT_EQ (list.guideAreas.size(), 3u);
    const auto badge = list.guideAreas.at (0);
    const auto click = [&] (juce::Point<float> at) {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &list, &list, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
        list.mouseUp (e);
    };
    click ({ badge.getRight() + 3.5f, badge.getCentreY() });
    ASSERT_NE (view.getGuideDialog(), nullptr);
    view.closeGuideDialog();
    click ({ badge.getRight() + 5.0f, badge.getCentreY() }); // outside the 4 px margin: the row
    EXPECT_EQ (loads, 1);
    const float pitch = list.rowHeight + 2.0f;
    click ({ 20.0f, 2.0f + pitch * 1.5f });
    EXPECT_EQ (samplers, 1);
    click ({ 20.0f, 2.0f + pitch * 2.5f }); // a file that is gone: nothing
    click ({ 20.0f, 2.0f + pitch * 3.5f }); // below the last row: nothing
    EXPECT_EQ (loads, 1);
    EXPECT_EQ (view.getGuideDialog(), nullptr);

    // The card of an entry without a note names it twice.
    juce::String shownName, shownNote;
    list.onGuideClicked = [&] (juce::String& n, juce::String& t) { shownName = n, shownNote = t; };
    click ({ badge.getCentreX(), badge.getCentreY() });
    EXPECT_EQ (shownNote, "Quiet may or may not be MPE compatible.\nPlease refer to Quiet's documentation for MPE setup instructions.");
}

TEST (SynthBrowser, OneQuickScanAtATime)
{
    SynthWindow w;
    auto& view = w.view();
    view.startQuickScan();
    EXPECT_TRUE (view.isQuickScanRunning());
    EXPECT_EQ (view.quickScanButton.getButtonText(), "Scanning...");
    EXPECT_FALSE (view.quickScanButton.isEnabled());
    view.startQuickScan();
    ASSERT_TRUE (pumpUntil ([&] { return ! view.isQuickScanRunning(); }));
    EXPECT_FALSE (w.db().isScanning()); // the second press queued nothing
    EXPECT_EQ (view.quickScanButton.getButtonText(), "Quick Scan");
    EXPECT_TRUE (view.quickScanButton.isEnabled());
}

TEST (SynthTab, SwitchHelpAndScanPathCommands)
{
    SynthWindow w;
    auto& e = w.e();
    e.setActiveTab (Tab::Synth);
    e.useBuiltInSynth();
    ASSERT_TRUE (e.mappingStrip.onNewSynth && e.mappingStrip.onShowHelp);

    // Right click with nothing loaded: no menu.
    const int menus = w.env().menusShown;
    e.unloadSynthFromTab();
    EXPECT_EQ (w.env().menusShown, menus);

    e.mappingStrip.onNewSynth();
    ASSERT_EQ (w.env().alerts.back().title, "Switch Synth?");
    w.env().answerAlert (0);
    EXPECT_TRUE (w.processor->useBuiltInSynth.load());
    e.mappingStrip.onNewSynth();
    w.env().answerAlert (1);
    EXPECT_FALSE (w.processor->useBuiltInSynth.load());
    EXPECT_FALSE (w.processor->useSamplerMode.load());
    EXPECT_TRUE (w.view().isVisible());
    EXPECT_FALSE (e.builtInSynthPanel.isVisible());
    EXPECT_TRUE (e.mappingStrip.getSynthName().isEmpty());
    EXPECT_EQ (e.synthTabButton.label, "Synth");
    EXPECT_EQ (e.getActiveTab(), Tab::Synth);

    e.mappingStrip.onShowHelp();
    ASSERT_NE (e.getMpeGuide(), nullptr);

    // A folder already listed is not added twice but still scanned.
    w.copyBundle (VT_TEST_VST3_PLAIN);
    GlobalSettings::getInstance().setCustomScanPaths ({ w.plugins.getFullPathName() });
    e.showScanPathsMenu();
    w.env().pickMenu (100);
    ASSERT_TRUE (w.env().choosers.back().folders);
    w.env().choose (w.plugins);
    EXPECT_EQ (GlobalSettings::getInstance().getCustomScanPaths().size(), 1);
    ASSERT_TRUE (pumpUntil ([&] { return w.db().entries.size() == 1; }));
    GlobalSettings::getInstance().setCustomScanPaths ({});
}

TEST (SynthTab, TheSameDisplayModeRecreatesTheEditor)
{
    SynthWindow w;
    w.copyBundle (VT_TEST_VST3_PLAIN);
    w.processor->useBuiltInSynth = false;
    w.e().setActiveTab (Tab::Synth);
    w.e().loadPluginFromBrowser (w.plugins.getChildFile ("VtTestSynth.vst3"));
    ASSERT_TRUE (pumpUntil ([&] { return w.view().getHostedEditor() != nullptr; }, 60000));
    juce::Component::SafePointer<juce::Component> first (w.view().getHostedEditor());
    w.e().showScanPathsMenu();
    bool embeddedTicked = false;
    for (juce::PopupMenu::MenuItemIterator it (w.env().lastMenu, true); it.next();)
        if (it.getItem().itemID == 302)
            embeddedTicked = it.getItem().isTicked;
    EXPECT_TRUE (embeddedTicked);
    w.env().pickMenu (302);
    EXPECT_EQ (first, nullptr);
    EXPECT_NE (w.view().getHostedEditor(), nullptr);
}
} // namespace

TEST (SynthTab, CtrlShiftDWritesTheHostedInstrumentsStateToTheDesktop)
{
    SynthWindow w;
    const auto dump = vt::platform::desktopFolder().getChildFile ("veltrancio_plugin_state.bin");
    const juce::KeyPress key ('D', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);

    EXPECT_TRUE (w.e().getPianoRoll()->keyPressed (key)) << "the key is the roll's even with nothing hosted";
    EXPECT_FALSE (dump.exists()) << "nothing hosted: nothing written";

    bool done = false, ok = false;
    w.processor->pluginHost.loadPluginFromFile (bundleOf (VT_TEST_VST3_PLAIN).getFullPathName(), [&] (bool success, juce::String) {
        ok = success;
        done = true;
    });
    ASSERT_TRUE (pumpUntil ([&] { return done; }, 60000));
    ASSERT_TRUE (ok);
    EXPECT_TRUE (w.e().getPianoRoll()->keyPressed (key));
    ASSERT_TRUE (dump.existsAsFile());
    juce::MemoryBlock expected;
    w.processor->pluginHost.getInstrument()->getStateInformation (expected);
    juce::MemoryBlock written;
    ASSERT_TRUE (dump.loadFileAsData (written));
    EXPECT_GT (written.getSize(), 0u);
    EXPECT_EQ (written, expected);
}
