/*
 * Changes the instrument that makes the sound and keeps the window in step with it. A load passes
 * from startHostedLoad through the host's callback to finishHostedLoad on the message thread, and
 * then to onHostedPluginLoaded, which resets the parameter mappings and puts the plug-in's editor
 * in place. The last seen load state and counter tell followHostedPluginLoads which loads were
 * made elsewhere. Whenever a plug-in is unloaded here, its editor is cleared first.
 */
#include "core/VeltrancioAudioProcessor.h"
#include "editor/MpeGuideDialog.h"
#include "editor/PluginWindowSize.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "services/GlobalSettings.h"
#include "instruments/hosting/SynthDatabase.h"
#include "instruments/hosting/SynthGuideNotes.h"
#include "instruments/hosting/SynthScans.h"

/* Choosing the sound source: the synth menu, the synth browser's requests, the scan-folder
   and display-mode menu, switching and unloading, and the end of a hosted load. Every
   answer that arrives later (menus, boxes, choosers, loads, scans) reaches the window through
   a safe pointer and does nothing once it has gone. */

namespace
{
using SafeEditor = juce::Component::SafePointer<VeltrancioAudioProcessorEditor>;
const char* const builtInGuide = "Fully MPE compatible out of the box";

// Detected synths take the ids from 100 up by their place in the list, so the fixed entries must
// stay below 100.
enum SynthMenuId
{
    browseId = 1,
    unloadId = 2,
    scanId = 3,
    builtInSynthId = 50,
    samplerId = 51,
    firstEntryId = 100
};

// Zero and any unknown value read as "Auto".
juce::String hostingModeName (int mode)
{
    return mode == 1 ? "Embedded" : mode == 2 ? "Native Window" : "Auto";
}

void logStep (const juce::String& line)
{
    PluginHost::appendBreadcrumb (line);
}
} // namespace

// The menu is built inside the quick scan's callback, so it appears only once the scan reports
// back and then lists what the scan found.
void VeltrancioAudioProcessorEditor::showSynthMenu()
{
    auto& db = processor.getSynthDatabase();
    db.startScan (SynthDatabase::ScanKind::quick, [safe = SafeEditor (this)] {
        if (safe == nullptr)
            return;
        auto& editor = *safe;
        auto& database = editor.processor.getSynthDatabase();
        auto& host = editor.processor.pluginHost;
        // Choosing the sampler switches on both flags, so the built-in tick must also rule out
        // sampler mode, or both entries would be ticked. A loaded plug-in takes the tick away as
        // well.
        const bool builtIn = editor.processor.useBuiltInSynth.load() && ! editor.processor.useSamplerMode.load() && ! host.hasPlugin();
        const bool sampler = editor.processor.useSamplerMode.load();
        juce::PopupMenu menu;
        // The tick is not an ASCII character, so its bytes have to pass through fromUTF8 to become
        // one character.
        menu.addItem (builtInSynthId, juce::String::fromUTF8 (builtIn ? "\xe2\x9c\x93 " : "") + "Veltrancio Synth (WIP)");
        menu.addItem (samplerId, juce::String::fromUTF8 (sampler ? "\xe2\x9c\x93 " : "") + "Veltrancio Sampler (WIP)");
        menu.addSeparator();
        menu.addItem (browseId, "Browse for VST3...");
        if (! database.entries.isEmpty())
        {
            menu.addSeparator();
            menu.addSectionHeader ("Detected Synths");
            // The id carries the list position: the entry at index 3 gets 103, and
            // onSynthMenuResult subtracts 100 again.
            for (int i = 0; i < database.entries.size(); ++i)
                menu.addItem (firstEntryId + i, database.entries.getReference (i).name);
        }
        menu.addSeparator();
        menu.addItem (scanId, database.hasScanned() ? "Re-scan for all VSTs..." : "Scan for all VSTs...");
        if (host.hasPlugin())
        {
            menu.addSeparator();
            menu.addItem (unloadId, "Unload: " + host.getPluginName());
        }
        // The window is checked once more in the answer, because it may close while the menu is
        // open.
        editor.environment->showPopupMenu (menu, &editor.hostedPluginEditor.browseButton, [safe] (int id) {
            if (safe != nullptr)
                safe->onSynthMenuResult (id);
        });
    });
}

void VeltrancioAudioProcessorEditor::onSynthMenuResult (int id)
{
    auto& host = processor.pluginHost;
    switch (id)
    {
        // Zero is JUCE's answer for a menu closed without a choice.
        case 0: return;
        case builtInSynthId:
            useBuiltInSynth();
            setActiveTab (Tab::Synth);
            return;
        case samplerId:
            // The editor goes before the plug-in behind it: JUCE wants a processor's editor
            // deleted before the processor itself.
            hostedPluginEditor.clearHostedEditor();
            host.unloadPlugin();
            processor.useBuiltInSynth.exchange (true);
            processor.useSamplerMode.exchange (true);
            mappingStrip.refreshSlotNames();
            setActiveTab (Tab::Synth);
            return;
        case browseId: browseForPluginFile(); return;
        // The built-in and sampler flags are left alone, so showSynthTabContents decides by them
        // what takes the plug-in's place. After a load through this window both are off and the
        // empty hosted view shows.
        case unloadId:
            hostedPluginEditor.clearHostedEditor();
            host.unloadPlugin();
            refreshSynthTabLabel();
            showSynthTabContents();
            repaint();
            return;
        case scanId:
            // The list is rebuilt on the database's worker; the menu opens again with it.
            processor.getSynthDatabase().startScan (SynthDatabase::ScanKind::deep, [safe = SafeEditor (this)] {
                if (safe != nullptr)
                    safe->showSynthMenu();
            });
            return;
        default: break;
    }
    const auto entry = processor.getSynthDatabase().getEntry (id - firstEntryId);
    // An id below 100 that no case took is not a list entry, and an entry without a path has
    // nothing to load. Both leave the current instrument in place.
    if (id < firstEntryId || entry.path.getFullPathName().isEmpty())
        return;
    hostedPluginEditor.clearHostedEditor();
    startHostedLoad (entry.path, true);
}

void VeltrancioAudioProcessorEditor::browseForPluginFile()
{
    FileCommandUi::ChooserRequest request;
    request.title = "Select a VST3 plugin";
    request.patterns = "*.vst3";
    request.bundles = true; // a VST3 plug-in is mostly a folder
    // An empty path means nothing was chosen, so the current instrument stays.
    environment->chooseFileUnslotted (request, [safe = SafeEditor (this)] (const juce::File& chosen) {
        if (safe != nullptr && chosen.getFullPathName().isNotEmpty())
            safe->startHostedLoad (vt::synths::pluginFileFor (chosen), false);
    });
}

void VeltrancioAudioProcessorEditor::loadPluginFromBrowser (const juce::File& file)
{
    // The old editor is taken down before the load begins, since the load may replace the plug-in
    // it belongs to.
    hostedPluginEditor.clearHostedEditor();
    startHostedLoad (file, false);
}

// Puts the view into its loading state, which finishHostedLoad ends for success and failure alike.
// fromMenu affects nothing but an extra log line at the end.
void VeltrancioAudioProcessorEditor::startHostedLoad (const juce::File& file, bool fromMenu)
{
    hostedPluginEditor.setLoading (true, vt::synths::pluginBaseName (file));
    setActiveTab (Tab::Synth);
    processor.pluginHost.loadPluginFromFile (file.getFullPathName(), [safe = SafeEditor (this), fromMenu] (bool ok, juce::String error) {
        // Whatever thread the host reports from, the window's work runs in a callback of its own.
        juce::MessageManager::callAsync ([safe, ok, error, fromMenu] {
            // Checked inside the queued callback, because the window may close between the host's
            // report and this call's turn.
            if (safe != nullptr)
                safe->finishHostedLoad (ok, error, fromMenu);
        });
    });
}

// The loading state ends and the browser returns before the result is looked at, so a failed load
// leaves the view ready for another try.
void VeltrancioAudioProcessorEditor::finishHostedLoad (bool ok, const juce::String& error, bool logEntry)
{
    if (logEntry)
        logStep (juce::String ("  [8b] callAsync callback entered (success=") + (ok ? "true" : "false") + ")");
    hostedPluginEditor.setLoading (false);
    hostedPluginEditor.setBrowserVisible (true);
    hostedPluginEditor.repaint();
    onHostedPluginLoaded (ok, error);
}

void VeltrancioAudioProcessorEditor::onHostedPluginLoaded (bool ok, const juce::String& error)
{
    // A failure returns before the flags, the mappings and the remembered load counter are
    // touched.
    if (! ok)
    {
        environment->showAlert (FileCommandUi::AlertIcon::warning, "Failed to load plugin", error);
        return;
    }
    auto& host = processor.pluginHost;
    // This load is shown here; the timer's watch for loads made elsewhere leaves it alone.
    lastPluginLoaded = host.hasPlugin();
    // If the counter went from 4 to 5, followHostedPluginLoads now finds 5 on both sides and does
    // nothing. Without this line it would take the load for a foreign one and build the editor a
    // second time.
    lastPluginLoadCount = host.getLoadCounter();
    // With both flags off, unloading the plug-in later does not bring the built-in panels back.
    processor.useBuiltInSynth.exchange (false);
    processor.useSamplerMode.exchange (false);
    for (int slot = 0; slot < VeltrancioAudioProcessor::numMappableParameters; ++slot)
        if (auto* p = processor.getMappableParameter (slot))
        {
            // A mapping belongs to the previous instrument's parameters, so each slot is emptied.
            // Listeners then get the slot's current value, and the host is told that parameter
            // details such as names may have changed.
            p->clearMapping();
            p->sendValueChangedMessageToListeners (p->get());
            processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true));
        }
    mappingStrip.refreshSlotNames();
    const auto name = host.hasPlugin() ? host.getPluginName() : juce::String();
    hostedPluginEditor.clearHostedEditor();

    logStep ("  [9] createHostedEditor()...");
    std::unique_ptr<juce::Component> editor (host.createPluginEditor().release());
    logStep ("  [10] createHostedEditor() returned "
             + (editor != nullptr ? "OK (" + juce::String (editor->getWidth()) + "x" + juce::String (editor->getHeight()) + ")"
                                  : juce::String ("nullptr")));
    if (editor != nullptr)
        logStep (juce::String::fromUTF8 ("  [11] setEditor() \xe2\x80\x94 hosting mode: ")
                 + hostingModeName (GlobalSettings::getInstance().pluginHostingMode));
    // The size and the presence of an editor are noted now, because release() below leaves this
    // pointer null.
    const int w = editor != nullptr ? editor->getWidth() : 0, h = editor != nullptr ? editor->getHeight() : 0;
    const bool hasEditor = editor != nullptr;
    hostedPluginEditor.pluginName = name;
    // Ownership passes to the view as a raw pointer. The call is made for a null editor too, when
    // the plug-in offers none.
    hostedPluginEditor.setHostedEditor (editor.release());
    logStep ("  [12] setEditor() complete");
    if (hasEditor)
        sizeWindowAroundPluginEditor (w, h);

    setActiveTab (Tab::Synth);
    if (hostedPluginEditor.getHostedEditor() == nullptr)
        hostedPluginEditor.repaint();
    const auto note = vt::synths::guideNoteFor (name, processor.getSynthDatabase().entries);
    mappingStrip.setSynthInfo (name, note, vt::synths::guideStyleOf (note));
    // Comes last, after every step that could bring the editor into view.
    keepHostedEditorUnderQuickStart();
}

// Hides the editor without clearing it, so the same one can be shown again later.
void VeltrancioAudioProcessorEditor::keepHostedEditorUnderQuickStart()
{
    // The quick-start panel may have opened while the instrument loaded; the editor's own
    // window would cover it until it closes.
    if (quickStartVisible)
        hostedPluginEditor.hideHostedEditor();
}

void VeltrancioAudioProcessorEditor::sizeWindowAroundPluginEditor (int w, int h)
{
    // Stays at 1.0 when no display is found. For a window lying across two displays, the one under
    // its centre decides.
    double scale = 1.0;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (getScreenBounds().getCentre()))
        scale = display->scale;
    const auto s = vt::editor::windowAroundPluginEditor (w, h, scale, GlobalSettings::getInstance().getUiScaleFactor());
    // The limits change before the size, so the new size is not held to those of the previous
    // instrument.
    setResizeLimits (s.minimum.x, s.minimum.y, s.maximum.x, s.maximum.y);
    setSize (s.size.x, s.size.y);
}

// Compares the host with what was seen last time and acts only on a difference, so it can be
// called again and again at little cost.
void VeltrancioAudioProcessorEditor::followHostedPluginLoads()
{
    auto& host = processor.pluginHost;
    const bool loaded = host.hasPlugin();
    const int count = host.getLoadCounter();
    // The counter catches one plug-in replaced by another between two calls: loaded is true both
    // times, but the count has moved, say from 2 to 3.
    if (loaded && (! lastPluginLoaded || count != lastPluginLoadCount))
    {
        // A load that did not pass through this window (a restored project): show its editor.
        refreshSynthTabLabel();
        // Unlike onHostedPluginLoaded, this path clears no mappings, so those of a restored
        // project survive; only the names shown are read again.
        mappingStrip.refreshSlotNames();
        hostedPluginEditor.clearHostedEditor();
        hostedPluginEditor.pluginName = host.getPluginName();
        std::unique_ptr<juce::Component> editor (host.createPluginEditor().release());
        const int w = editor != nullptr ? editor->getWidth() : 0, h = editor != nullptr ? editor->getHeight() : 0;
        const bool hasEditor = editor != nullptr;
        hostedPluginEditor.setHostedEditor (editor.release());
        if (hasEditor)
            sizeWindowAroundPluginEditor (w, h);
        if (activeTab == Tab::Synth)
            showSynthTabContents();
        keepHostedEditorUnderQuickStart();
    }
    else if (! loaded && lastPluginLoaded)
    {
        // The window's own unloads do not update lastPluginLoaded, so they reach this branch too,
        // and clearing an already cleared editor has to stay harmless.
        hostedPluginEditor.clearHostedEditor();
        refreshSynthTabLabel();
    }
    lastPluginLoaded = loaded;
    lastPluginLoadCount = count;
}

void VeltrancioAudioProcessorEditor::showSynthTabContents()
{
    auto& host = processor.pluginHost;
    const bool loaded = host.hasPlugin();
    const bool sampler = processor.useSamplerMode.load();
    const bool builtIn = processor.useBuiltInSynth.load();
    hostedPluginEditor.showHostedEditor();
    // A loaded plug-in wins over the flags: the built-in panels show only when none is loaded and
    // one of the flags is on.
    if (! loaded && (builtIn || sampler))
    {
        hostedPluginEditor.setVisible (false);
        showInstrumentPanels (true);
        return;
    }
    builtInSynthPanel.setVisible (false);
    builtInSamplerPanel.setVisible (false);
    hostedPluginEditor.setVisible (true);
    mappingStrip.setVisible (loaded);
    if (! loaded)
        return;
    // The editor may have been cleared while its plug-in stayed loaded, so it is made again when
    // the tab needs it.
    if (hostedPluginEditor.getHostedEditor() == nullptr)
    {
        hostedPluginEditor.pluginName = host.getPluginName();
        hostedPluginEditor.setHostedEditor (host.createPluginEditor().release());
    }
    // Only an empty strip is filled, so a guide note set by onHostedPluginLoaded is not
    // overwritten.
    if (mappingStrip.getSynthName().isEmpty())
        mappingStrip.setSynthInfo (host.getPluginName(), {}, 3);
    mappingStrip.refreshSlotNames();
}

void VeltrancioAudioProcessorEditor::unloadSynthFromTab()
{
    auto& host = processor.pluginHost;
    if (! host.hasPlugin())
        return;
    juce::PopupMenu menu;
    menu.addSectionHeader (host.getPluginName());
    menu.addSeparator();
    menu.addItem (1, "Unload Synth");
    environment->showPopupMenu (menu, &synthTabButton, [safe = SafeEditor (this)] (int id) {
        if (safe != nullptr && id == 1)
            safe->unloadSynth();
    });
}

// Leaves for the piano roll tab, whereas the synth menu's unload refreshes the synth tab's
// contents.
void VeltrancioAudioProcessorEditor::unloadSynth()
{
    hostedPluginEditor.clearHostedEditor();
    processor.pluginHost.unloadPlugin();
    setActiveTab (Tab::PianoRoll);
    repaint();
}

// The ids fall into ranges that onScanPathsMenuResult takes apart: 100 adds a folder, 200 and up
// remove one, and 301 to 303 set the display mode. Rows with -1 are disabled and only inform.
void VeltrancioAudioProcessorEditor::showScanPathsMenu()
{
    auto& settings = GlobalSettings::getInstance();
    juce::PopupMenu menu;
    menu.addSectionHeader ("Plugin Scan Paths");
    for (const auto& folder : vt::synths::getDefaultScanDirectories())
        menu.addItem (-1, folder.getFullPathName() + "  (default)", false);
    const auto custom = settings.getCustomScanPaths();
    for (int i = 0; i < custom.size(); ++i)
    {
        juce::PopupMenu sub;
        // The folder's position is in the id: the third custom path gets 202.
        sub.addItem (200 + i, "Remove this path");
        menu.addSubMenu (custom[i], sub);
    }
    menu.addSeparator();
    menu.addItem (100, "Add scan path...");
    menu.addSeparator();
    menu.addSectionHeader ("Plugin Display Mode");
    const int mode = settings.pluginHostingMode;
    juce::PopupMenu modes;
    modes.addItem (301, "Auto (recommended)", true, mode == 0);
    modes.addItem (302, "Embedded", true, mode == 1);
    modes.addItem (303, "Native Window", true, mode == 2);
    modes.addSeparator();
    modes.addItem (-1, "Auto: detects per-plugin (default)", false);
    modes.addItem (-1, "Embedded: fixes black-screen plugins", false);
    modes.addItem (-1, "Native Window: fixes crashing plugins", false);
    menu.addSubMenu ("Plugin Display Mode:  " + hostingModeName (mode), modes);
    environment->showPopupMenu (menu, &hostedPluginEditor.settingsButton, [safe = SafeEditor (this)] (int id) {
        if (safe != nullptr)
            safe->onScanPathsMenuResult (id);
    });
}

void VeltrancioAudioProcessorEditor::onScanPathsMenuResult (int id)
{
    auto& settings = GlobalSettings::getInstance();
    // Used only within this call, so a plain this is enough; the scan's own callback comes later
    // and needs the safe pointer.
    const auto rescan = [this] {
        processor.getSynthDatabase().startScan (SynthDatabase::ScanKind::deep, [safe = SafeEditor (this)] {
            if (safe != nullptr)
                safe->hostedPluginEditor.repaint();
        });
    };
    if (id == 100)
    {
        FileCommandUi::ChooserRequest request;
        request.title = "Select plugin scan directory";
        request.startFolder = juce::File ("~/.vst3");
        request.folders = true;
        environment->chooseFileUnslotted (request, [safe = SafeEditor (this)] (const juce::File& chosen) {
            if (safe != nullptr)
                safe->addScanFolder (chosen);
        });
        return;
    }
    if (id >= 200 && id <= 299)
    {
        auto paths = settings.getCustomScanPaths();
        // The list is read afresh, so the position is checked in case it has become shorter since
        // the menu was built.
        if (id - 200 < paths.size())
        {
            paths.remove (id - 200);
            settings.setCustomScanPaths (paths);
        }
        rescan();
        return;
    }
    if (id >= 301 && id <= 303)
    {
        // 301 becomes 0 (Auto), 302 becomes 1 (Embedded) and 303 becomes 2 (Native Window), the
        // numbers hostingModeName reads.
        settings.pluginHostingMode = id - 301;
        settings.save();
        // The plug-in stays loaded; only its editor is made again, so that the new mode takes
        // effect at once.
        if (processor.pluginHost.hasPlugin())
        {
            const auto name = processor.pluginHost.getPluginName();
            hostedPluginEditor.clearHostedEditor();
            hostedPluginEditor.pluginName = name;
            hostedPluginEditor.setHostedEditor (processor.pluginHost.createPluginEditor().release());
        }
    }
}

void VeltrancioAudioProcessorEditor::confirmSwitchSynth()
{
    environment->showTwoButtonAlert ({ FileCommandUi::AlertIcon::warning, "Switch Synth?",
                                       "Your current synth settings will be lost.\nAre you sure you want to load a different synth?",
                                       "Switch", "Cancel" },
                                     this, [safe = SafeEditor (this)] (int result) {
                                         if (safe != nullptr && result == 1)
                                             safe->onSwitchSynthConfirmed();
                                     });
}

// Ends with no instrument chosen at all: no plug-in, both flags off, and the hosted view in front
// for picking the next one.
void VeltrancioAudioProcessorEditor::onSwitchSynthConfirmed()
{
    hostedPluginEditor.clearHostedEditor();
    processor.pluginHost.unloadPlugin();
    processor.useBuiltInSynth.exchange (false);
    processor.useSamplerMode.exchange (false);
    builtInSynthPanel.setVisible (false);
    builtInSamplerPanel.setVisible (false);
    hostedPluginEditor.setVisible (true);
    // The emptied name also lets showSynthTabContents fill in that of the next plug-in.
    mappingStrip.setSynthInfo ({}, {}, 0);
    mappingStrip.setVisible (false);
    refreshSynthTabLabel();
    // Called by hand because JUCE does not lay out a parent again when its children are shown or
    // hidden.
    resized();
    repaint();
}

void VeltrancioAudioProcessorEditor::showParameterLearnHelp()
{
    // The literals join into one string with a bare comma between steps, so an added step needs
    // its comma too.
    showMpeGuide ("Parameter Automation",
                  "Select a slot from the Param dropdown (e.g. Param 1),Click Learn -- it will glow green,"
                  "Tweak the knob/slider you want bound on the synth,Click Learn again to finish,"
                  "The parameter is now automatable from your DAW!,Use the X button to remove a mapping");
}
