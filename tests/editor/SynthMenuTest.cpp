// Choosing the sound source from the main window: the synth menu, the browser's rows and
// buttons, the end of a hosted load, and the synth tab's commands.
#include "OpenEditor.h"
#include "support/SharedSettingsGuards.h"
#include "support/TempFolder.h"
#include "core/MappableParameter.h"
#include "core/VeltrancioAudioProcessor.h"
#include "editor/FileChoosers.h"
#include "editor/MpeGuideDialog.h"
#include "editor/PluginWindowSize.h"
#include "files/SketchFileCommands.h"
#include "services/GlobalSettings.h"
#include "instruments/hosting/PluginHost.h"
#include "instruments/hosting/SynthDatabase.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

namespace
{
using vt::test::findItem;
using vt::test::OpenEditor;
using Tab = VeltrancioAudioProcessorEditor::Tab;

// Waits for scans, menus and clicks use this object as it stands, while a wait for a hosted load
// passes 60000 as a second argument. Keep the two apart when adding a test.
constexpr vt::test::PumpUntil pumpUntil { 30000 };

/** The bundle folder around a test instrument's module. */
juce::File bundleOf (const char* module)
{
    // A module lies three levels inside its bundle, as in
    // VtTestSynth.vst3/Contents/x86_64-linux/VtTestSynth.so, so three steps to the parent give
    // VtTestSynth.vst3.
    return juce::File (module).getParentDirectory().getParentDirectory().getParentDirectory();
}

/** A window over a processor whose scans search only a folder of the test's own. */
struct SynthWindow
{
    // The order of these members matters. The plugins path is built from temp, so temp must be
    // declared first. The settings guard comes before the processor and the window, so it is set
    // up before the constructor changes any setting and is destroyed after both have gone.
    vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    juce::File plugins = temp.get().getChildFile ("plugins");
    std::unique_ptr<VeltrancioAudioProcessor> processor;
    std::unique_ptr<OpenEditor> window;

    // The settings and the two database overrides are in place before the window opens, so nothing
    // the editor does reaches the machine's own plug-in folders or scan results through them.
    // Tests that need another source or a filled folder set it up after this and before they
    // switch to the synth tab.
    SynthWindow()
    {
        GlobalSettings::getInstance().showSynthQuickStart = false;
        GlobalSettings::getInstance().pluginHostingMode = 1;
        GlobalSettings::getInstance().setCustomScanPaths ({});
        plugins.createDirectory();
        processor = std::make_unique<VeltrancioAudioProcessor>();
        // The lambda holds its own copy of the folder, so it does not depend on this struct while
        // a scan on the worker asks for it.
        processor->getSynthDatabase().scanDirectories = [f = plugins] { return std::vector<juce::File> { f }; };
        processor->getSynthDatabase().dataFolder = temp.get().getChildFile ("data");
        window = std::make_unique<OpenEditor> (*processor);
        e().setSize (1200, 800);
    }
    ~SynthWindow()
    {
        // The editor works on the processor by reference, so the window has to go first.
        window.reset();
        processor.reset();
    }
    // This goes through the open window. Tests that close it carry on with the processor or the
    // database and do not call e() or view() afterwards.
    VeltrancioAudioProcessorEditor& e() { return window->e(); }
    vt::test::FakeEditorEnvironment& env() { return *window->env; }
    SynthDatabase& db() { return processor->getSynthDatabase(); }
    HostedPluginEditor& view() { return e().hostedPluginEditor; }

    /** Opens the synth menu and waits for its Quick Scan. */
    std::vector<vt::test::ShownMenuItem> openMenu()
    {
        // The count is taken before the request, so the wait ends only at a menu shown by this
        // call and not at one left from an earlier step.
        const int before = env().menusShown;
        e().showSynthMenu();
        EXPECT_EQ (env().menusShown, before) << "the menu waits for its scan, which runs on the worker";
        // The checks here are EXPECT and not ASSERT because the function returns a value, and
        // ASSERT can only return from a void function. After a timeout the items returned are
        // whatever was shown last.
        EXPECT_TRUE (pumpUntil ([&] { return env().menusShown > before; }));
        return env().shownItems();
    }
    void copyBundle (const char* module, const juce::String& as = {})
    {
        // Scans look only in the plugins folder, so a test instrument is found only after it is
        // copied there. With no second argument the copy keeps the bundle's own name, and that is
        // the name other tests look up.
        const auto bundle = bundleOf (module);
        bundle.copyDirectoryTo (plugins.getChildFile (as.isEmpty() ? bundle.getFileName() : as));
    }
    /** Loads the plain test instrument through the browser's path and waits for its editor. */
    bool loadPlain()
    {
        // The copy is skipped when the bundle is already there, so a test can call this several
        // times, as the table of commands does after each unload.
        if (! plugins.getChildFile ("VtTestSynth.vst3").isDirectory())
            copyBundle (VT_TEST_VST3_PLAIN);
        e().loadPluginFromBrowser (plugins.getChildFile ("VtTestSynth.vst3"));
        // Only the appearance of an editor counts as success. A load that fails shows an alert
        // instead, so it comes back as false once the wait runs out.
        return pumpUntil ([&] { return view().getHostedEditor() != nullptr; }, 60000);
    }
    /** Runs the message loop until everything posted before this call has run. */
    void drainPosted()
    {
        // Posted messages run in the order they were posted, so when this one has run, those
        // queued before it have run too. Messages that they post in turn may still be waiting.
        bool reached = false;
        juce::MessageManager::callAsync ([&] { reached = true; });
        EXPECT_TRUE (pumpUntil ([&] { return reached; }));
    }
};

// The whole text must match, including case and any mark in front of the name.
bool hasText (const std::vector<vt::test::ShownMenuItem>& items, const juce::String& text)
{
    for (const auto& i : items)
        if (i.text == text)
            return true;
    return false;
}

// Walks the menu through three states: the built-in synth chosen, the sampler chosen, and a list
// filled by a Deep Scan. The ids are the contract with the window: 3 scans, 50 and 51 choose the
// built-in sources, 2 unloads, and the detected synths count up from 100.
TEST (SynthMenu, ItemsFollowTheSourceAndTheList)
{
    SynthWindow w;
    w.processor->useBuiltInSynth = true;
    auto items = w.openMenu();
    EXPECT_FALSE (hasText (items, "Detected Synths"));
    ASSERT_NE (findItem (items, 3), nullptr);
    EXPECT_EQ (findItem (items, 3)->text, "Scan for all VSTs...");
    // The mark of the current source is part of the item's text, so the menu's own tick stays
    // unused, which the loop below checks for every item. After the sampler is picked the mark
    // moves from item 50 to item 51.
    EXPECT_EQ (findItem (items, 50)->text, juce::String::fromUTF8 ("\xe2\x9c\x93 Veltrancio Synth (WIP)"));
    EXPECT_EQ (findItem (items, 51)->text, "Veltrancio Sampler (WIP)");
    // Nothing is hosted yet, so there is no unload item.
    EXPECT_EQ (findItem (items, 2), nullptr);
    for (const auto& i : items)
        EXPECT_FALSE (i.ticked);

    w.env().pickMenu (51);
    EXPECT_TRUE (w.processor->useSamplerMode.load());
    EXPECT_TRUE (w.e().builtInSamplerPanel.isVisible());
    items = w.openMenu();
    EXPECT_EQ (findItem (items, 50)->text, "Veltrancio Synth (WIP)");
    EXPECT_EQ (findItem (items, 51)->text, juce::String::fromUTF8 ("\xe2\x9c\x93 Veltrancio Sampler (WIP)"));
    // Zero is what a JUCE menu returns when it is dismissed without a choice, so this closes the
    // menu and runs no command.
    w.env().pickMenu (0);

    // Item 3 runs a Deep Scan and opens the menu again each time, with what it found.
    w.copyBundle (VT_TEST_VST3_PLAIN);
    // The second round scans a folder whose instrument is already listed. Item 101 must still be
    // absent then, which shows that a repeated scan adds no duplicate.
    for (int round = 0; round < 2; ++round)
    {
        w.openMenu();
        // This count is taken after openMenu() has shown its own menu, so the wait below is for
        // the one that the Deep Scan opens again.
        const int before = w.env().menusShown;
        w.env().pickMenu (3);
        EXPECT_TRUE (w.db().isScanning()); // the Deep Scan runs on the worker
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

// Passes when the scan ends normally although nobody is left to show its menu. The database
// belongs to the processor, which outlives the closed window, so it can still be asked.
TEST (SynthMenu, ALateAnswerFindsNoWindow)
{
    SynthWindow w;
    w.e().showSynthMenu();
    w.window->close(); // the Quick Scan's answer arrives after the window has gone
    EXPECT_TRUE (pumpUntil ([&] { return ! w.db().isScanning(); }));
}

// Pins down the arithmetic that turns an instrument's editor size into the window's size and
// limits. It calls a plain function, so no window or instrument is needed.
TEST (PluginWindowSize, AroundTheEditorTheDisplayScaleAndTheInterfaceScale)
{
    // The first four fields are the input: the editor's width and height, the display scale and
    // the interface scale. The last three are the expected window size and its smallest and
    // largest limits.
    struct Case
    {
        int w, h;
        double scale;
        float uiScale;
        juce::Point<int> size, minimum, maximum;
    };
    // The first row adds 12 to the width and 92 to the height: 1000 x 700 gives 1012 x 792. In the
    // second, 1600 x 1000 is halved to 800 x 500, giving 812 x 592, and the width is raised to
    // 900. The limit grows when the window comes near it: in the third row 1092 + 200 is 1292,
    // above the usual 1200. With an interface scale of 1.5 the 92 becomes 138 and the minimum of
    // 600 x 400 becomes 900 x 600, while the 12 stays.
    const Case cases[] = {
        { 1000, 700, 1.0, 1.0f, { 1012, 792 }, { 600, 400 }, { 2000, 1200 } },
        { 1600, 1000, 2.0, 1.0f, { 900, 592 }, { 600, 400 }, { 2000, 1200 } },
        { 1600, 1000, 1.0, 1.0f, { 1612, 1092 }, { 600, 400 }, { 2000, 1292 } },
        { 1900, 800, 1.0, 1.0f, { 1912, 892 }, { 600, 400 }, { 2112, 1200 } },
        { 300, 200, 1.0, 1.0f, { 900, 400 }, { 600, 400 }, { 2000, 1200 } },
        { 1200, 800, 2.0, 1.0f, { 1212, 892 }, { 600, 400 }, { 2000, 1200 } }, // small enough: not scaled
        // A small editor at a larger interface scale: framed in the smallest window of the scale.
        { 896, 342, 1.0, 1.0f, { 908, 434 }, { 600, 400 }, { 2000, 1200 } },
        { 896, 342, 1.0, 1.25f, { 908, 500 }, { 750, 500 }, { 2000, 1200 } },
        { 896, 342, 1.0, 1.5f, { 908, 600 }, { 900, 600 }, { 2000, 1200 } },
        // A tall one: the taller header and strip stay above it.
        { 1000, 700, 1.0, 1.5f, { 1012, 838 }, { 900, 600 }, { 2000, 1200 } },
    };
    for (const auto& c : cases)
    {
        const auto s = vt::editor::windowAroundPluginEditor (c.w, c.h, c.scale, c.uiScale);
        // The cases share the same three checks, so a failure would not tell which row it came
        // from without this trace.
        SCOPED_TRACE (testing::Message() << c.w << "x" << c.h << " @" << c.scale << " ui " << c.uiScale);
        EXPECT_EQ (s.size, c.size);
        EXPECT_EQ (s.minimum, c.minimum);
        EXPECT_EQ (s.maximum, c.maximum);
    }
}

// Follows the 1.5 rows of the size table through a real load: the minimum is 600 x 400 times 1.5,
// which is 900 x 600, and the constrainer has to carry it as well as the window.
TEST (SynthTab, ALoadAt150PercentKeepsTheWindowAtTheScalesSmallestSizeWithTheHeaderWhole)
{
    // The fixture has a guard of its own, but it is built after the scale is set and so would keep
    // 150. This outer one is made before the change and destroyed after the fixture, which brings
    // back the earlier scale.
    const vt::test::ScopedGlobalSettings keepScale;
    GlobalSettings::getInstance().setUiScale (150);
    SynthWindow w;
    ASSERT_TRUE (w.loadPlain());
    auto& e = w.e();
    auto* hosted = w.view().getHostedEditor();
    ASSERT_NE (hosted, nullptr);
    EXPECT_GE (e.getWidth(), 900);
    EXPECT_GE (e.getHeight(), 600);
    ASSERT_NE (e.getConstrainer(), nullptr);
    EXPECT_EQ (e.getConstrainer()->getMinimumWidth(), 900);
    EXPECT_EQ (e.getConstrainer()->getMinimumHeight(), 600);
    // The header keeps its logo, and the undo and redo buttons it shows, inside the window.
    const auto window = e.getLocalBounds();
    // The logo's bounds are floating point and the window's are whole numbers, so they are rounded
    // before the comparison.
    EXPECT_TRUE (window.contains (e.headerLayout.logo.toNearestInt())) << e.headerLayout.logo.toString();
    // A hidden button need not have been laid out, so only those on show are held to the window's
    // bounds.
    for (auto* b : { &e.undoButton, &e.redoButton })
        if (b->isVisible())
            EXPECT_TRUE (window.contains (b->getBounds())) << b->getBounds().toString();
    // The instrument's editor stands whole inside the synth view.
    EXPECT_TRUE (w.view().getLocalBounds().contains (hosted->getBounds())) << hosted->getBounds().toString();

    // "Reset Size" keeps the scale's smallest window as the limit too.
    e.resetEditorSize();
    EXPECT_EQ (e.getConstrainer()->getMinimumWidth(), 900);
    EXPECT_EQ (e.getConstrainer()->getMinimumHeight(), 600);
    EXPECT_GE (e.getHeight(), 600);
}

// One long session in a single window: scan, load, unload, a load that crashes, then a load
// through the file chooser. Each part starts from the state the part before it left, so steps
// cannot be moved or removed on their own.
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
    // triggerClick() posts the click instead of running it at once, so the alert can only be seen
    // after the message loop has run.
    w.view().deepScanButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! askAnswer.alerts.empty(); }));
    EXPECT_EQ (askAnswer.alerts.back().title, "Deep Scan");
    w.view().confirmDeepScan(); // no second box while one is open
    EXPECT_EQ (askAnswer.alerts.size(), 1u);
    // Answer 1 accepts and starts the scan. In the test of the switch question, 0 is the answer
    // that leaves things as they are.
    askAnswer.answerAlert (1);
    EXPECT_TRUE (w.view().isDeepScanRunning());
    ASSERT_TRUE (pumpUntil ([&] { return ! w.view().isDeepScanRunning(); }));
    const auto& unknown = w.view().unknownPanel.list.entries;
    ASSERT_EQ (unknown.size(), 2);
    EXPECT_EQ (unknown[0].name, "VtTestSynth");
    EXPECT_EQ (unknown[1].name, "VtTestSynth_crash");

    // The slots are spread over the range, so a load that clears only part of the mappings is
    // caught by the loop after it.
    const int mappedSlots[] = { 0, 64, 127 };
    for (const int slot : mappedSlots)
        w.processor->setParameterMapping (slot, 1, "x");
    // The built-in synth is switched on so that the load has something to change: the check after
    // it expects the flag to be off.
    w.processor->useBuiltInSynth = true;
    // This is a copy of the path. It is used again for the chooser near the end, when the
    // browser's list may have been filled afresh.
    auto plain = unknown[0].path;
    w.view().onSynthClicked (plain);
    EXPECT_TRUE (w.view().isLoading()); // the loading screen until the host answers
    EXPECT_EQ (w.view().getLoadingName(), "VtTestSynth");
    EXPECT_FALSE (w.view().mpePanel.isVisible());
    // Waiting for either outcome lets a failed load end the wait at once. The checks that follow
    // tell the two apart, since only success leaves a hosted editor.
    EXPECT_TRUE (pumpUntil ([&] { return w.view().getHostedEditor() != nullptr || ! w.env().plainAlerts.empty(); }, 60000));
    EXPECT_FALSE (w.view().isLoading());
    ASSERT_NE (w.view().getHostedEditor(), nullptr);
    EXPECT_TRUE (w.processor->pluginHost.hasPlugin());
    EXPECT_FALSE (w.processor->useBuiltInSynth.load());
    EXPECT_EQ (w.e().synthTabButton.label, "Piano Roll");
    // The label of the switch names where it leads: "Piano Roll" while the synth view shows, and
    // the source's name while the roll shows.
    EXPECT_EQ (w.e().mappingStrip.getSynthName(), "VtTestSynth");
    // Listed, but with nothing known about it: the strip's guide says so.
    EXPECT_TRUE (w.e().mappingStrip.getGuideText().startsWith ("VtTestSynth may or may not be MPE compatible."));
    EXPECT_EQ (w.e().mappingStrip.getGuideStyle(), 3);
    EXPECT_TRUE (w.e().mappingStrip.isVisible());
    for (const int slot : mappedSlots)
        EXPECT_FALSE (w.processor->getMappableParameter (slot)->isMapped()) << slot;
    EXPECT_FALSE (w.view().mpePanel.isVisible());

    // With an instrument loaded the synth menu offers its unload last.
    auto items = w.openMenu();
    ASSERT_NE (findItem (items, 2), nullptr);
    EXPECT_EQ (findItem (items, 2)->text, "Unload: VtTestSynth");
    EXPECT_EQ (items.back().id, 2);
    w.env().pickMenu (0);

    // Back on the roll the tab reads the instrument's name; right click offers the unload.
    w.e().setActiveTab (Tab::PianoRoll);
    EXPECT_EQ (w.e().synthTabButton.label, "VtTestSynth");
    // The call does not unload by itself. It shows a menu under the tab button, headed by the
    // instrument's name, and the instrument goes only when item 1 is picked.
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
    // This wait relies on no plain alert having been shown so far in the test, since an earlier
    // one would end it before the crash is reported.
    ASSERT_TRUE (pumpUntil ([&] { return ! w.env().plainAlerts.empty(); }, 60000));
    EXPECT_EQ (w.env().plainAlerts.back().first, "Failed to load plugin");
    // The failed load has to take down the loading screen and bring the lists back, or the user
    // would be left without a way to choose another instrument.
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

// On Linux a VST3 plug-in is mostly a folder (a bundle), and sometimes a single file.
TEST (SynthMenu, BrowseForVst3ChoosesABundleOrASingleFile)
{
    // Runs from the request for a chooser, through what such a chooser accepts, to the load of the
    // choice. The file browser is built here by hand from the same flags and pattern, because the
    // test environment only records the request.
    SynthWindow w;
    w.copyBundle (VT_TEST_VST3_PLAIN);
    const auto bundle = w.plugins.getChildFile ("VtTestSynth.vst3");
    // The content does not matter: this file is offered to the browser to see whether it can be
    // chosen, and it is never loaded.
    ASSERT_TRUE (w.plugins.getChildFile ("Single.vst3").replaceWithText ("a single-file plug-in"));
    w.e().browseForPluginFile();
    ASSERT_EQ (w.env().choosers.size(), 1u);
    const auto request = w.env().choosers.back();
    EXPECT_EQ (request.title, "Select a VST3 plugin");
    EXPECT_EQ (request.patterns, "*.vst3");
    EXPECT_FALSE (vt::editor::usesNativeChooser (request)) << "the system's choosers open a folder rather than choose it";

    // The framework's browser as the chooser builds it for the request: Open accepts the
    // bundle, a single file and nothing else there.
    juce::WildcardFileFilter filter (request.patterns, "*", {});
    // The filter takes files by the request's pattern and folders by "*", so a bundle, being a
    // folder, passes as well as a file. The flags decide whether a folder may be the final choice.
    juce::FileBrowserComponent browser (vt::editor::chooserFlags (request), w.plugins, &filter, nullptr);
    for (const auto* name : { "VtTestSynth.vst3", "Single.vst3" })
    {
        browser.setFileName (name);
        EXPECT_TRUE (browser.currentFileIsValid()) << name;
        EXPECT_EQ (browser.getSelectedFile (0), w.plugins.getChildFile (name)) << name;
    }
    // The name matches the pattern but nothing of that name exists, so the browser must refuse it.
    // This shows that the two names accepted above passed for more than their extension.
    browser.setFileName ("Missing.vst3");
    EXPECT_FALSE (browser.currentFileIsValid());

    // A choice made inside the bundle (its module) loads the bundle.
    const auto module = bundle.getChildFile ("Contents").getChildFile ("x86_64-linux").getChildFile ("VtTestSynth.so");
    ASSERT_TRUE (module.existsAsFile());
    w.env().choose (module);
    ASSERT_TRUE (pumpUntil ([&] { return w.view().getHostedEditor() != nullptr || ! w.env().plainAlerts.empty(); }, 60000));
    EXPECT_TRUE (w.env().plainAlerts.empty());
    // The host reports the bundle's path and not the module's, so the path was taken back up to
    // the .vst3 folder before the load.
    EXPECT_EQ (w.processor->pluginHost.getFilePath(), bundle.getFullPathName());
}

// Guards the layout of the browser after the window has changed size while the browser was hidden
// behind an instrument.
TEST (SynthBrowser, TheBrowserBackAfterAnInstrumentFitsTheWindowTheLoadSized)
{
    SynthWindow w;
    ASSERT_TRUE (w.loadPlain()); // the window takes the size around the instrument's editor
    const int width = w.view().getWidth();
    // A precondition of the test: the load must have made the view narrower than the 1200 wide
    // window it started in. Otherwise a layout kept from before would also pass the checks below.
    ASSERT_LT (width, 1200 - 12);
    w.e().onSwitchSynthConfirmed();
    ASSERT_TRUE (w.view().browseButton.isVisible());
    // The position is measured from the width read before the switch, so this also needs the view
    // to have kept its width. A layout for the old, wider window would put the button further
    // right.
    EXPECT_EQ (w.view().browseButton.getRight(), width - 46) << "Browse... stands at the view's right edge";
    EXPECT_LE (w.view().effectsPanel.getRight(), width);
}

// The instrument arrives with a state here and not through the browser, so nothing calls the
// browser's load path. The window has to find out by itself that the processor now hosts
// something.
TEST (SynthBrowser, ARestoredInstrumentShowsItsEditor)
{
    SynthWindow w;
    juce::MemoryBlock state;
    {
        // A second processor without a window produces the state. It lives in this block only, so
        // it and its instrument are gone before the state is restored, and just the bytes cross
        // over.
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
    // The condition runs the window's tick itself on each check, so the test does not depend on a
    // timer to notice the restored instrument.
    ASSERT_TRUE (pumpUntil ([&] {
        w.e().tick();
        return w.view().getHostedEditor() != nullptr;
    }, 60000));
    EXPECT_TRUE (w.view().isVisible());
    EXPECT_EQ (w.view().pluginName, "VtTestSynth");
}

// Entries are put straight into the database, so no scan decides their order or tier. In these
// tests tier 0 fills the MPE panel, 1 the basic MIDI panel, 2 the effects panel and 3 the unknown
// panel.
TEST (SynthBrowser, ListsOrderTheBuiltInRowAndTheReadyOnesFirst)
{
    SynthWindow w;
    auto& view = w.view();
    view.refreshTierPanels();
    // This refers to the panel's own list, so the second refresh is seen through it without
    // fetching it again.
    const auto& mpe = view.mpePanel.list.entries;
    ASSERT_EQ (mpe.size(), 1);
    EXPECT_EQ (mpe[0].name, "Veltrancio Synth");
    // An empty path marks the built-in synth's row. Clicking such a row chooses the built-in synth
    // instead of loading a file.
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
    // "Veltrancio Dev" comes first although its name would put it after Beta, and with it in the
    // list the built-in row is not added. The others follow without regard to case: an ordering by
    // character code would give Alpha, Beta, alpha, zeta.
    EXPECT_EQ (names.joinIntoString (","), "Veltrancio Dev,Alpha,alpha,Beta,zeta");
    EXPECT_EQ (view.effectsPanel.list.entries.size(), 1);
}

// Sends mouse events straight to the list component and counts the callbacks. The real load and
// sampler commands are replaced by counters, so a click changes nothing but the numbers.
TEST (SynthBrowser, RowClicksAndGuideBadges)
{
    SynthWindow w;
    auto& view = w.view();
    view.setBounds (0, 0, 1000, 700);
    // The path must exist for a click to count as a load, and the plugins folder does. It is
    // enough here because the replaced callback never opens it.
    w.db().entries.add ({ "Quiet", w.plugins, 3, "", 0 });
    // This entry's file does not exist either, yet its click raises the sampler callback. The name
    // is therefore recognised before the check for a file that is gone.
    w.db().entries.add ({ "Marker", juce::File ("/nowhere/__veltrancio_sampler_sentinel__"), 3, "", 0 });
    w.db().entries.add ({ "Gone", juce::File ("/nowhere/Gone.vst3"), 3, "", 0 });
    view.refreshTierPanels();
    int loads = 0, samplers = 0;
    view.onLoadPluginFile = [&] (juce::File&) { ++loads; };
    view.onChooseSampler = [&] { ++samplers; };

    auto& list = view.unknownPanel.list;
    juce::Image image (juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    juce::Graphics g (image);
    // Painting is what fills guideAreas, and the clicks are placed by those areas, so the list has
    // to be painted once before the first click.
    list.paint (g);
    ASSERT_EQ (list.guideAreas.size(), 3u);
    const auto badge = list.guideAreas.at (0);
    // The same point is given as the current and as the pressed position, with no drag, so the
    // list sees a plain click when the button is released.
    const auto click = [&] (juce::Point<float> at) {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &list, &list, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
        list.mouseUp (e);
    };
    // The badge takes clicks up to 4 px outside its drawn area: 3.5 px to the right still opens
    // the guide, and 5 px falls through to the row and loads it.
    click ({ badge.getRight() + 3.5f, badge.getCentreY() });
    ASSERT_NE (view.getGuideDialog(), nullptr);
    view.closeGuideDialog();
    click ({ badge.getRight() + 5.0f, badge.getCentreY() }); // outside the 4 px margin: the row
    EXPECT_EQ (loads, 1);
    // Rows start 2 px from the top and repeat every rowHeight + 2. The point 2 + pitch x 1.5 is
    // therefore in the middle of the second row, 2.5 in the third and 3.5 below the last.
    const float pitch = list.rowHeight + 2.0f;
    click ({ 20.0f, 2.0f + pitch * 1.5f });
    EXPECT_EQ (samplers, 1);
    click ({ 20.0f, 2.0f + pitch * 2.5f }); // a file that is gone: nothing
    click ({ 20.0f, 2.0f + pitch * 3.5f }); // below the last row: nothing
    EXPECT_EQ (loads, 1);
    EXPECT_EQ (view.getGuideDialog(), nullptr);

    // The card of an entry without a note names it twice.
    juce::String shownName, shownNote;
    // Replacing the callback catches the texts that would go to the card, so they can be compared
    // without opening a dialog.
    list.onGuideClicked = [&] (juce::String& n, juce::String& t) { shownName = n, shownNote = t; };
    click ({ badge.getCentreX(), badge.getCentreY() });
    EXPECT_EQ (shownNote, "Quiet may or may not be MPE compatible.\nPlease refer to Quiet's documentation for MPE setup instructions.");
}

// The mark is only drawn and has no field to read, so the test paints the list and counts coloured
// pixels.
TEST (SynthBrowser, OnlyTheBuiltInRowIsMarkedWorkInProgress)
{
    SynthListBox list;
    // The first entry has the empty path of the built-in row and the second has a file. Both are
    // in tier 0, so the tier alone cannot explain a difference between them.
    list.entries.add ({ "Veltrancio Synth", {}, 0, "MPE ready out of the box", 0 });
    list.entries.add ({ "Other Synth", juce::File ("/p/Other.vst3"), 0, "", 0 });
    list.rowHeight = 44.0f;
    list.nameFontSize = 20.0f;
    // Two rows of 44 px with 2 px between and above them end at 2 + 44 + 2 + 44 = 92, so both fit
    // in the height of 100.
    list.setSize (500, 100);
    juce::Image image (juce::Image::ARGB, 500, 100, true);
    {
        // The block ends the drawing context before the image is read.
        juce::Graphics g (image);
        list.paint (g);
    }
    // Amber text right of each row's "?" badge.
    const auto amberRightOfBadge = [&] (int row) {
        const auto badge = list.guideAreas.at (row).toNearestInt();
        int count = 0;
        // The search covers the badge's height with 8 px more above and below, from its right edge
        // to the end of the row. That leaves the badge itself out, whatever colour it has.
        for (int y = badge.getY() - 8; y < badge.getBottom() + 8; ++y)
            for (int x = badge.getRight(); x < 500; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                count += (c.getRed() > 180 && c.getGreen() > 100 && c.getGreen() < 190 && c.getBlue() < 80 && c.getAlpha() > 100) ? 1 : 0;
            }
        return count;
    };
    // Smoothed letter edges make the exact count depend on the font, so the marked row only has to
    // pass a low threshold, while the other row must have no such pixel at all.
    EXPECT_GT (amberRightOfBadge (0), 20);
    EXPECT_EQ (amberRightOfBadge (1), 0);
}

// Follows the button through a scan's life. It is disabled and renamed while the scan runs, and
// afterwards its text tells the result: "None Found" for an empty list, "Quick Scan" when
// something was added, "Nothing New" when the list already held it all.
TEST (SynthBrowser, OneQuickScanAtATime)
{
    SynthWindow w;
    auto& view = w.view();
    view.startQuickScan();
    EXPECT_TRUE (view.isQuickScanRunning());
    EXPECT_EQ (view.quickScanButton.getButtonText(), "Scanning...");
    EXPECT_FALSE (view.quickScanButton.isEnabled());
    // The button is disabled by now, so the second start is called directly. If it queued another
    // scan, the database would still be scanning after the first one ends.
    view.startQuickScan();
    ASSERT_TRUE (pumpUntil ([&] { return ! view.isQuickScanRunning(); }));
    EXPECT_FALSE (w.db().isScanning()); // the second press queued nothing
    EXPECT_EQ (view.quickScanButton.getButtonText(), "None Found") << "the scan found nothing and says so";
    EXPECT_TRUE (view.quickScanButton.isEnabled());

    // A scan that finds an instrument names the button as before.
    w.plugins.getChildFile ("Vital.vst3/Contents").createDirectory();
    view.startQuickScan();
    ASSERT_TRUE (pumpUntil ([&] { return ! view.isQuickScanRunning(); }));
    EXPECT_EQ (view.quickScanButton.getButtonText(), "Quick Scan");
    // Scanning again finds nothing the list does not hold.
    view.startQuickScan();
    ASSERT_TRUE (pumpUntil ([&] { return ! view.isQuickScanRunning(); }));
    EXPECT_EQ (view.quickScanButton.getButtonText(), "Nothing New");
}

// The view switch names the same source the same way in a window that just opened (as
// after a restart) and in one that switched to it.
TEST (SynthTab, TheSwitchNamesTheSourceTheSameAfterReopening)
{
    struct Case
    {
        bool builtIn, sampler;
        const char* label;
    };
    // The sampler flag counts only together with the built-in one: both set give "Sampler",
    // built-in alone gives "Built-in Synth", and neither gives "Synth" as long as nothing is
    // hosted.
    const Case cases[] = { { true, false, "Built-in Synth" }, { true, true, "Sampler" }, { false, false, "Synth" } };
    for (const auto& c : cases)
    {
        SynthWindow w;
        w.processor->useBuiltInSynth = c.builtIn;
        w.processor->useSamplerMode = c.sampler;
        // Going to the synth view and back makes the window work out the label from the flags just
        // set, which were changed behind its back.
        w.e().setActiveTab (Tab::Synth);
        w.e().setActiveTab (Tab::PianoRoll);
        EXPECT_EQ (w.e().synthTabButton.label, juce::String (c.label)) << "after switching back";
        // The new window is built before the assignment destroys the old one, so for a moment both
        // are open on the same processor. The new one gets no switch of views, so its label comes
        // from opening alone.
        w.window = std::make_unique<OpenEditor> (*w.processor);
        EXPECT_EQ (w.e().synthTabButton.label, juce::String (c.label)) << "in a window that just opened";
    }
}

// A state loaded while the roll shows (a host's restore, or Open Sketch) is named by the view
// switch at the window's next tick, without a switch of views: the source that plays now.
TEST (SynthTab, TheSwitchNamesTheSourceALoadedStateBrings)
{
    struct Case
    {
        bool builtInBefore, samplerBefore, builtIn, sampler;
        const char* before;
        const char* label;
        bool openAsSketch;
    };
    // Each row reads as the flags before, the flags in the loaded state, the two labels and the
    // way of loading. In the first, the sampler plays, the state brings the built-in synth, and
    // the label must go from "Sampler" to "Built-in Synth".
    const Case cases[] = {
        { true, true, true, false, "Sampler", "Built-in Synth", false },
        { true, false, true, true, "Built-in Synth", "Sampler", false },
        { true, true, false, false, "Sampler", "Synth", false },
        { true, true, true, false, "Sampler", "Built-in Synth", true },
        { false, false, true, true, "Synth", "Sampler", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.before) + " -> " + c.label + (c.openAsSketch ? " (Open Sketch)" : ""));
        SynthWindow w;
        juce::MemoryBlock state;
        {
            VeltrancioAudioProcessor source;
            source.useBuiltInSynth = c.builtIn;
            source.useSamplerMode = c.sampler;
            source.getStateInformation (state);
        }
        w.processor->useBuiltInSynth = c.builtInBefore;
        w.processor->useSamplerMode = c.samplerBefore;
        w.e().setActiveTab (Tab::Synth);
        w.e().setActiveTab (Tab::PianoRoll);
        // The label must be right before the load, or a label that happened to match afterwards
        // would prove nothing.
        ASSERT_EQ (w.e().synthTabButton.label, juce::String (c.before));

        if (c.openAsSketch)
        {
            // A sketch file holds the same bytes that a host would save, so the state can be
            // written out as it is and opened through the command.
            const auto file = w.temp.get().getChildFile ("other.vt");
            ASSERT_TRUE (file.replaceWithData (state.getData(), state.getSize()));
            w.e().getSketchFileCommands().openSketchFile (file);
        }
        else
            w.processor->setStateInformation (state.getData(), (int) state.getSize());
        // The flags change during the load itself. Only the label waits for the window's tick, and
        // so the tick comes after this check.
        ASSERT_EQ (w.processor->useSamplerMode.load(), c.sampler);
        w.e().tick();

        EXPECT_EQ (w.e().getActiveTab(), Tab::PianoRoll);
        EXPECT_EQ (w.e().synthTabButton.label, juce::String (c.label));
        // The switch is as wide as its new name asks: as wide as after a switch of views.
        const int widthAfterLoad = w.e().synthTabButton.getWidth();
        w.e().setActiveTab (Tab::Synth);
        w.e().setActiveTab (Tab::PianoRoll);
        EXPECT_EQ (w.e().synthTabButton.getWidth(), widthAfterLoad);
    }
}

// A borrowed sound source changes what plays without a state load or a switch of views: the
// view switch names it at the window's next tick, and names the own source again once it is
// given back or its lender closes.
TEST (SynthTab, TheSwitchNamesTheSourceABorrowedSynthBrings)
{
    struct Case
    {
        bool lenderSampler;
        const char* borrowed;
        bool lenderCloses;
    };
    const Case cases[] = { { true, "Sampler", false }, { true, "Sampler", true }, { false, "Built-in Synth", false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.borrowed) + (c.lenderCloses ? ", the lender closes" : ", given back"));
        SynthWindow w;
        w.processor->useBuiltInSynth = true;
        // The window's own source is always the other one of the pair: a lender with the sampler
        // meets an own synth, and the reverse. Without that the label would not change when the
        // source is borrowed.
        w.processor->useSamplerMode = ! c.lenderSampler;
        w.e().setActiveTab (Tab::Synth);
        w.e().setActiveTab (Tab::PianoRoll);
        const auto own = w.e().synthTabButton.label;
        ASSERT_NE (own, juce::String (c.borrowed));

        // The lender is declared after the fixture, so in the cases where it is given back it is
        // still destroyed before the borrowing processor.
        auto lender = std::make_unique<VeltrancioAudioProcessor>();
        lender->useSamplerMode = c.lenderSampler;
        w.processor->linkSynthFrom (lender.get());
        w.e().tick();
        EXPECT_EQ (w.e().synthTabButton.label, juce::String (c.borrowed));
        const int widthBorrowed = w.e().synthTabButton.getWidth();
        w.e().setActiveTab (Tab::Synth);
        w.e().setActiveTab (Tab::PianoRoll);
        EXPECT_EQ (w.e().synthTabButton.getWidth(), widthBorrowed) << "as wide as its name asks";

        // In the first branch nobody calls unlinkSynth(): the lender is destroyed while the link
        // is in place, and the borrower has to return to its own source without reaching for it
        // again.
        if (c.lenderCloses)
            lender.reset();
        else
            w.processor->unlinkSynth();
        w.e().tick();
        EXPECT_EQ (w.e().synthTabButton.label, own);
    }
}

// The lender of a borrowed sampler closes while the synth view shows it: the view shows the
// own synth's panel, which plays again, at the window's next tick.
TEST (SynthTab, TheSynthViewShowsTheOwnPanelAgainWhenABorrowedSamplersLenderCloses)
{
    SynthWindow w;
    w.processor->useBuiltInSynth = true;
    w.processor->useSamplerMode = false;
    auto lender = std::make_unique<VeltrancioAudioProcessor>();
    lender->useSamplerMode = true;
    // The link is made before the synth view opens, so the view starts on the lender's panel. The
    // two asserts make sure of that, since the own panel must come back and not merely have
    // stayed.
    w.processor->linkSynthFrom (lender.get());
    w.e().setActiveTab (Tab::Synth);
    ASSERT_TRUE (w.e().builtInSamplerPanel.isVisible());
    ASSERT_FALSE (w.e().builtInSynthPanel.isVisible());

    lender.reset();
    w.e().tick();
    EXPECT_TRUE (w.e().builtInSynthPanel.isVisible());
    EXPECT_FALSE (w.e().builtInSamplerPanel.isVisible());
    EXPECT_EQ (w.e().synthTabButton.label, "Piano Roll");
}

// Calls the strip's and the tab's commands directly and answers their boxes and menus by id. The
// later parts need the scan folder setting, so they first put a known list into it.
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
    // Answer 0 must leave the built-in synth playing. The question is then asked again, because
    // the first answer has used up its box.
    w.env().answerAlert (0);
    EXPECT_TRUE (w.processor->useBuiltInSynth.load());
    e.mappingStrip.onNewSynth();
    w.env().answerAlert (1);
    EXPECT_FALSE (w.processor->useBuiltInSynth.load());
    EXPECT_FALSE (w.processor->useSamplerMode.load());
    EXPECT_TRUE (w.view().isVisible());
    EXPECT_FALSE (e.builtInSynthPanel.isVisible());
    EXPECT_TRUE (e.mappingStrip.getSynthName().isEmpty());
    EXPECT_EQ (e.synthTabButton.label, "Piano Roll") << "the switch leads back to the roll";
    EXPECT_EQ (e.getActiveTab(), Tab::Synth);

    e.mappingStrip.onShowHelp();
    ASSERT_NE (e.getMpeGuide(), nullptr);

    // A folder already listed is not added twice but still scanned.
    w.copyBundle (VT_TEST_VST3_PLAIN);
    // The folder is listed before it is chosen again, so the size staying at 1 shows that the
    // duplicate was dropped. The entry that turns up in the database shows that the scan ran all
    // the same.
    GlobalSettings::getInstance().setCustomScanPaths ({ w.plugins.getFullPathName() });
    e.showScanPathsMenu();
    w.env().pickMenu (100);
    ASSERT_TRUE (w.env().choosers.back().folders);
    w.env().choose (w.plugins);
    EXPECT_EQ (GlobalSettings::getInstance().getCustomScanPaths().size(), 1);
    ASSERT_TRUE (pumpUntil ([&] { return w.db().entries.size() == 1; }));

    // Removing a listed folder saves the list and scans again, on the worker.
    e.showScanPathsMenu();
    // The listed folders count up from 200 in this menu, and picking one removes it. Item 100 is
    // the one that adds a folder.
    w.env().pickMenu (200);
    EXPECT_TRUE (GlobalSettings::getInstance().getCustomScanPaths().isEmpty());
    EXPECT_TRUE (w.db().isScanning());
    ASSERT_TRUE (pumpUntil ([&] { return ! w.db().isScanning(); }));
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
    // The safe pointer becomes null when its component is deleted. Comparing addresses would not
    // do, since the new editor could be given the same one.
    juce::Component::SafePointer<juce::Component> first (w.view().getHostedEditor());
    w.e().showScanPathsMenu();
    bool embeddedTicked = false;
    // The iterator is told to go into submenus, so the item is found wherever in the menu it
    // stands.
    for (juce::PopupMenu::MenuItemIterator it (w.env().lastMenu, true); it.next();)
        if (it.getItem().itemID == 302)
            embeddedTicked = it.getItem().isTicked;
    EXPECT_TRUE (embeddedTicked);
    w.env().pickMenu (302);
    EXPECT_EQ (first, nullptr);
    EXPECT_NE (w.view().getHostedEditor(), nullptr);
}
TEST (SynthBrowser, ButtonsAndTheBuiltInRowRaiseTheWindowsCommands)
{
    SynthWindow w;
    auto& view = w.view();
    w.processor->useBuiltInSynth = false;
    w.e().setActiveTab (Tab::Synth);
    // Opening the synth view with an empty list starts a Quick Scan. Letting it end first keeps it
    // from mixing with the one that the synth menu starts.
    ASSERT_TRUE (pumpUntil ([&] { return ! view.isQuickScanRunning(); }));

    // "Browse...": the synth menu under the button, once its Quick Scan is in.
    int before = w.env().menusShown;
    view.browseButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return w.env().menusShown > before; }));
    EXPECT_EQ (w.env().menuTargets.back(), &view.browseButton);
    EXPECT_NE (findItem (w.env().shownItems(), 1), nullptr);
    w.env().pickMenu (0);

    // The gear: this machine's scan folders, then adding one from a chooser that starts in ~/.vst3.
    before = w.env().menusShown;
    view.settingsButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return w.env().menusShown > before; }));
    EXPECT_EQ (w.env().menuTargets.back(), &view.settingsButton);
    juce::StringArray defaults;
    // The menu shows the machine's standard folders as disabled items, although the fixture sends
    // its scans elsewhere. Cutting the suffix leaves the bare paths to compare, in the order they
    // are shown.
    for (const auto& i : w.env().shownItems())
        if (i.text.endsWith ("  (default)"))
        {
            EXPECT_FALSE (i.enabled);
            defaults.add (i.text.upToLastOccurrenceOf ("  (default)", false, false));
        }
    EXPECT_EQ (defaults.joinIntoString (","), juce::File ("~/.vst3").getFullPathName() + ",/usr/lib/vst3,/usr/local/lib/vst3");
    w.env().pickMenu (100);
    ASSERT_FALSE (w.env().choosers.empty());
    EXPECT_EQ (w.env().choosers.back().startFolder, juce::File ("~/.vst3"));
    // An empty choice is how the chooser reports a cancel. The custom list was empty before, so
    // anything saved by mistake would show up as an entry.
    w.env().choose ({}); // cancelled: nothing saved, nothing scanned
    EXPECT_TRUE (GlobalSettings::getInstance().getCustomScanPaths().isEmpty());
    EXPECT_FALSE (w.db().isScanning());

    // "?": the quick-start card.
    view.helpButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return w.e().quickStartVisible; }));

    // The built-in row: the synthesiser, its eight settings on the first slots.
    auto builtInRow = view.mpePanel.list.entries[0].path;
    // The empty path is what sends this click to the built-in synth. The path is copied from the
    // list first, as the click hides the browser.
    ASSERT_TRUE (builtInRow.getFullPathName().isEmpty());
    view.onSynthClicked (builtInRow);
    EXPECT_TRUE (w.processor->useBuiltInSynth.load());
    EXPECT_TRUE (w.e().builtInSynthPanel.isVisible());
    EXPECT_FALSE (view.isVisible());
    EXPECT_EQ (w.e().synthTabButton.label, "Piano Roll");
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_TRUE (w.processor->getMappableParameter (slot)->isMapped()) << slot;
}

TEST (SynthBrowser, FillsItselfFromTheCacheElseByAQuickScan)
{
    {
        // The first window sits in a block of its own, so its data folder and its cached list are
        // gone before the second part starts from nothing.
        SynthWindow w;
        w.processor->useBuiltInSynth = false;
        w.db().getScanResultsFile().getParentDirectory().createDirectory();
        // The cache holds one instrument per line, with fields separated by bars: the tier, the
        // name and the path come first. Tier 1 puts this one in the basic MIDI panel. The list is
        // read when the synth view opens, so the file has to be written before the switch of tabs.
        w.db().getScanResultsFile().replaceWithText ("1|Cached|" + w.plugins.getChildFile ("Cached.vst3").getFullPathName() + "|n|VST3\n");
        w.e().setActiveTab (Tab::Synth);
        EXPECT_FALSE (w.view().isQuickScanRunning());
        ASSERT_EQ (w.view().basicMidiPanel.list.entries.size(), 1);
        EXPECT_EQ (w.view().basicMidiPanel.list.entries[0].name, "Cached");
        EXPECT_EQ (w.view().mpePanel.list.entries.size(), 1); // the built-in row
    }
    SynthWindow w;
    w.processor->useBuiltInSynth = false;
    w.plugins.getChildFile ("Vital.vst3/Contents").createDirectory();
    w.e().setActiveTab (Tab::Synth);
    EXPECT_TRUE (w.view().isQuickScanRunning());
    ASSERT_TRUE (pumpUntil ([&] { return ! w.view().isQuickScanRunning(); }));
    const auto& mpe = w.view().mpePanel.list.entries;
    // The list is the built-in row followed by what the scan found, hence two entries for one
    // bundle on disk.
    ASSERT_EQ (mpe.size(), 2);
    EXPECT_EQ (mpe[0].name, "Veltrancio Synth");
    EXPECT_EQ (mpe[1].name, "Vital");
}

// The list belongs to the processor's database and not to the view. That is why a scan can end
// with no window open and the next window can show its result without scanning again.
TEST (SynthBrowser, AScanOutlivesTheWindowAndTheNextWindowShowsItsList)
{
    VeltrancioAudioProcessor* processor = nullptr;
    SynthWindow w;
    processor = w.processor.get();
    w.copyBundle (VT_TEST_VST3_PLAIN);
    w.processor->useBuiltInSynth = false;
    w.e().setActiveTab (Tab::Synth);
    // The Quick Scan started by opening the tab must end first, so that the later wait on
    // isScanning() is for the Deep Scan alone.
    ASSERT_TRUE (pumpUntil ([&] { return ! w.view().isQuickScanRunning(); }));
    w.view().deepScanButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! w.env().alerts.empty(); }));
    w.env().answerAlert (1);
    ASSERT_TRUE (w.view().isDeepScanRunning());
    w.window->close(); // the scan's answer finds no view
    ASSERT_TRUE (pumpUntil ([&] { return ! processor->getSynthDatabase().isScanning(); }));
    EXPECT_EQ (processor->getSynthDatabase().entries.size(), 1);

    // Declared after the fixture, this window is destroyed before the processor it was opened on.
    vt::test::OpenEditor again (*processor);
    again.e().setSize (1200, 800);
    again.e().setActiveTab (Tab::Synth);
    EXPECT_FALSE (again.e().hostedPluginEditor.isQuickScanRunning());
    ASSERT_EQ (again.e().hostedPluginEditor.unknownPanel.list.entries.size(), 1);
    EXPECT_EQ (again.e().hostedPluginEditor.unknownPanel.list.entries[0].name, "VtTestSynth");
}

// The window goes while the host is still loading. The instrument belongs to the processor, so the
// load must complete, and its answer must find that there is no editor left to fill.
TEST (SynthTab, ALoadEndingAfterTheWindowClosedDoesNothing)
{
    SynthWindow w;
    w.copyBundle (VT_TEST_VST3_PLAIN);
    w.e().loadPluginFromBrowser (w.plugins.getChildFile ("VtTestSynth.vst3"));
    w.window->close();
    ASSERT_TRUE (pumpUntil ([&] { return w.processor->pluginHost.hasPlugin(); }, 60000));
    w.drainPosted(); // the load's posted answer has run, into no window
    EXPECT_TRUE (w.processor->pluginHost.hasPlugin());
}

TEST (SynthTab, ALoadEndWithoutAnEditorKeepsTheWindowAndAFailureOnlyWarns)
{
    SynthWindow w;
    w.e().setActiveTab (Tab::Synth);
    // The corner is kept to compare the window's size after the second answer, which has no editor
    // to fit the window around.
    const auto size = w.e().getBounds().getBottomRight();
    const auto log = PluginHost::getLoadLogFile();
    // The log may already hold text from other loads, so only what is written beyond this length
    // is examined.
    const auto logBefore = log.loadFileAsString().length();

    // The end of a load is reported by hand here, so both outcomes can be checked without an
    // instrument or a wait.
    w.e().onHostedPluginLoaded (false, "No instrument in that file");
    ASSERT_EQ (w.env().plainAlerts.size(), 1u);
    EXPECT_EQ (w.env().plainAlerts[0], std::make_pair (juce::String ("Failed to load plugin"), juce::String ("No instrument in that file")));
    EXPECT_TRUE (w.processor->useBuiltInSynth.load()) << "a failed load changes nothing";
    EXPECT_EQ (log.loadFileAsString().length(), logBefore);

    w.e().onHostedPluginLoaded (true, {}); // nothing hosted: no editor to show
    // Steps 9, 10 and 12 must be logged and step 11 must not, which is the trace of an editor that
    // could not be made. The handler still runs to its end and turns the built-in synth off.
    const auto written = log.loadFileAsString().substring (logBefore);
    EXPECT_TRUE (written.contains ("  [9] createHostedEditor()...")) << written;
    EXPECT_TRUE (written.contains ("  [10] createHostedEditor() returned nullptr")) << written;
    EXPECT_FALSE (written.contains ("[11]")) << written;
    EXPECT_TRUE (written.contains ("  [12] setEditor() complete")) << written;
    EXPECT_EQ (w.e().getBounds().getBottomRight(), size);
    EXPECT_EQ (w.view().getHostedEditor(), nullptr);
    EXPECT_FALSE (w.processor->useBuiltInSynth.load());
}

TEST (SynthTab, EachCommandSetsTheSourceTheWidgetsAndTheLabel)
{
    SynthWindow w;
    auto& e = w.e();
    auto& p = *w.processor;
    // The three "Before" fields are set up by the loop and then run is called. The fields after it
    // are what must hold next: the host, the two flags, the visible parts, the tab and the label.
    struct Row
    {
        const char* command;
        bool loadedBefore, builtInBefore, samplerBefore;
        std::function<void()> run;
        bool loaded, builtIn, sampler;
        bool view, synthPanel, samplerPanel, strip;
        Tab tab;
        const char* label;
    };
    // The rows share one window and run in order. Each command leaves the host empty, and the rows
    // that start without an instrument rely on that, since the loop loads one when needed but
    // never unloads.
    const Row rows[] = {
        { "useBuiltInSynth", true, false, false, [&] { e.useBuiltInSynth(); }, false, true, false, false, true, false, true, Tab::Synth, "Piano Roll" },
        { "useBuiltInSampler", false, true, false, [&] { e.useBuiltInSampler(); }, false, true, true, false, false, true, true, Tab::Synth, "Piano Roll" },
        { "switchToSynthFromSampler", false, true, true, [&] { e.switchToSynthFromSampler(); }, false, true, false, false, true, false, true, Tab::Synth, "Piano Roll" },
        { "onSwitchSynthConfirmed", true, true, true, [&] { e.onSwitchSynthConfirmed(); }, false, false, false, true, false, false, false, Tab::Synth, "Piano Roll" },
        { "unloadSynth", true, true, true, [&] { e.unloadSynth(); }, false, true, true, false, false, false, false, Tab::PianoRoll, "Sampler" },
        { "unloadSynth", true, false, false, [&] { e.unloadSynth(); }, false, false, false, false, false, false, false, Tab::PianoRoll, "Synth" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.command);
        e.setActiveTab (Tab::Synth);
        if (r.loadedBefore && ! p.pluginHost.hasPlugin())
        {
            ASSERT_TRUE (w.loadPlain());
        }
        // The flags are set after the load and not before, because a load that succeeds turns the
        // built-in synth off.
        p.useBuiltInSynth = r.builtInBefore;
        p.useSamplerMode = r.samplerBefore;
        // The tab is already the synth view, but the flags have been changed directly. Choosing it
        // again brings the panels in line with them before the command runs.
        e.setActiveTab (Tab::Synth); // shows what the flags choose
        r.run();
        EXPECT_EQ (p.pluginHost.hasPlugin(), r.loaded);
        EXPECT_EQ (p.useBuiltInSynth.load(), r.builtIn);
        EXPECT_EQ (p.useSamplerMode.load(), r.sampler);
        EXPECT_EQ (w.view().isVisible(), r.view);
        EXPECT_EQ (e.builtInSynthPanel.isVisible(), r.synthPanel);
        EXPECT_EQ (e.builtInSamplerPanel.isVisible(), r.samplerPanel);
        EXPECT_EQ (e.mappingStrip.isVisible(), r.strip);
        EXPECT_EQ (e.getActiveTab(), r.tab);
        EXPECT_EQ (e.synthTabButton.label, juce::String (r.label));
    }
}

TEST (SynthTab, AnInstrumentLoadedUnderTheQuickStartPanelShowsWhenItCloses)
{
    SynthWindow w;
    w.e().setActiveTab (Tab::Synth);
    w.e().openQuickStartPanel();
    // The wait is for the editor to exist and not to be visible, so it also ends while the panel
    // keeps the instrument hidden.
    ASSERT_TRUE (w.loadPlain());
    auto* hosted = w.view().getHostedEditor();
    EXPECT_FALSE (hosted->isVisible());
    // Hiding alone is not enough for an editor with a window of its own, so it is taken out of the
    // view completely and must be put back into it when the panel closes.
    EXPECT_EQ (hosted->getParentComponent(), nullptr); // its own window is off the screen too
    w.e().handleQuickStartClick (1.0f, 1.0f); // a press outside the panel closes it
    ASSERT_FALSE (w.e().quickStartVisible);
    EXPECT_TRUE (hosted->isVisible());
    EXPECT_EQ (hosted->getParentComponent(), &w.view());
}

// The same rule as for the quick-start panel, with an instrument that was already on show: it has
// to leave the view for the card and return when the card is dismissed.
TEST (SynthTab, TheAutomationHelpCardHidesTheHostedEditorUntilItCloses)
{
    SynthWindow w;
    w.e().setActiveTab (Tab::Synth);
    ASSERT_TRUE (w.loadPlain());
    auto* hosted = w.view().getHostedEditor();
    EXPECT_TRUE (hosted->isVisible());
    w.e().mappingStrip.helpButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return w.e().getMpeGuide() != nullptr; }));
    EXPECT_EQ (w.e().getMpeGuide()->name, "Parameter Automation");
    EXPECT_EQ (w.e().getMpeGuide()->steps.size(), 6);
    EXPECT_FALSE (hosted->isVisible());
    EXPECT_EQ (hosted->getParentComponent(), nullptr); // its own X11 window unmapped, not over the card
    EXPECT_TRUE (w.view().isHiddenForDialog());
    // Calling the card's own callback stands for a press on its close control. It removes the
    // card, so the pointer is fetched again for the check after it.
    w.e().getMpeGuide()->onDismiss();
    EXPECT_EQ (w.e().getMpeGuide(), nullptr);
    EXPECT_TRUE (hosted->isVisible());
    EXPECT_EQ (hosted->getParentComponent(), &w.view());
    EXPECT_FALSE (w.view().isHiddenForDialog());
}
} // namespace

// The key is sent to the roll twice, once with an empty host and once with an instrument, since
// the roll must take it in both cases but write a file only in the second.
TEST (SynthTab, CtrlShiftDWritesTheHostedInstrumentsStateToTheDesktop)
{
    SynthWindow w;
    const auto dump = vt::platform::desktopFolder().getChildFile ("veltrancio_plugin_state.bin");
    const juce::KeyPress key ('D', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);

    EXPECT_TRUE (w.e().getPianoRoll()->keyPressed (key)) << "the key is the roll's even with nothing hosted";
    // This also needs the desktop folder to hold no such file when the test starts.
    EXPECT_FALSE (dump.exists()) << "nothing hosted: nothing written";

    bool done = false, ok = false;
    // The instrument is loaded through the host directly and no editor is waited for, because the
    // dump only needs the instrument itself.
    w.processor->pluginHost.loadPluginFromFile (bundleOf (VT_TEST_VST3_PLAIN).getFullPathName(), [&] (bool success, juce::String) {
        ok = success;
        done = true;
    });
    ASSERT_TRUE (pumpUntil ([&] { return done; }, 60000));
    ASSERT_TRUE (ok);
    EXPECT_TRUE (w.e().getPianoRoll()->keyPressed (key));
    ASSERT_TRUE (dump.existsAsFile());
    juce::MemoryBlock expected;
    // The state is asked for again after the dump. The comparison holds because nothing changes
    // the instrument in between, so both calls should give the same bytes.
    w.processor->pluginHost.getInstrument()->getStateInformation (expected);
    juce::MemoryBlock written;
    ASSERT_TRUE (dump.loadFileAsData (written));
    // Two empty blocks would also be equal, so the file has to contain something for the
    // comparison to mean anything.
    EXPECT_GT (written.getSize(), 0u);
    EXPECT_EQ (written, expected);
}
