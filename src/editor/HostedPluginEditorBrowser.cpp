/*
 * Fills, lays out and paints the browser part of the view and turns its clicks into callbacks or
 * scans. Entries come from the database's cache or from a scan, and refreshTierPanels deals them
 * out to the tier panels. A clicked row comes back through onSynthClicked, which picks the
 * callback by the row's file. Scans, the deep scan question and the guide card finish later, so
 * their callbacks hold a SafePointer and do nothing once the view is gone. The scan flags are the
 * shared state: they stop a second start and decide when the scan buttons come back.
 */
#include "editor/HostedPluginEditor.h"

#include "editor/MpeGuideDialog.h"
#include "services/Fonts.h"
#include "instruments/hosting/SynthDatabase.h"
#include "instruments/hosting/SynthGuideNotes.h"
#include "instrument_panels/SynthBrowserLayout.h"

/* The synth browser: four tier lists of the detected instruments with the scan, help,
   browse and settings buttons over a starry backdrop. It loads nothing itself: rows and
   buttons raise the view's callbacks, and only the scans run from here. */

namespace
{
using SafeView = juce::Component::SafePointer<HostedPluginEditor>;
// A row whose file has this name stands for the sampler; onSynthClicked compares only the file
// name, so the folder does not matter.
constexpr const char* samplerSentinel = "__veltrancio_sampler_sentinel__";

// The look of one tier panel. The colour is ARGB with the alpha byte first, and an empty warning
// is passed on as it is.
struct PanelStyle
{
    const char* title;
    const char* warning;
    juce::uint32 colour;
    float rowHeight, fontSize;
};
// Matched by index to the panels array in buildBrowser, so both must keep the same order and the
// same four entries.
const PanelStyle panelStyles[] = {
    { "MPE COMPATIBLE", "", 0xff22c55e, 44.0f, 20.0f },
    { "BASIC MIDI ONLY", "", 0xfff59e0b, 40.0f, 18.0f },
    { "UNKNOWN", "WARNING: loading an unknown synth could crash your DAW", 0xff64748b, 34.0f, 15.0f },
    { "NOT COMPATIBLE / EFFECTS", "", 0xffef4444, 34.0f, 15.0f },
};
} // namespace

// Sets up the buttons and panels and makes them children of the view, but gives them no bounds;
// layoutBrowser does that. The callbacks are looked up at the time of the click, so the owner may
// set or replace them after this has run.
void HostedPluginEditor::buildBrowser()
{
    settingsButton.setTooltip ("Settings - manage VST scan paths");
    helpButton.setTooltip ("Synth Browser Help");
    const std::pair<juce::TextButton*, juce::LookAndFeel*> buttons[] = {
        { &quickScanButton, &blueLook }, { &deepScanButton, &greyLook1 }, { &helpButton, &greyLook2 },
        { &browseButton, &greyLook2 },   { &settingsButton, &gearLook },
    };
    for (const auto& [button, look] : buttons)
    {
        // The click fires on the press, without waiting for the mouse button to be released.
        button->setTriggeredOnMouseDown (true);
        button->setLookAndFeel (look);
        addAndMakeVisible (*button);
    }
    quickScanButton.onClick = [this] { startQuickScan(); };
    deepScanButton.onClick = [this] { confirmDeepScan(); };
    helpButton.onClick = [this] {
        if (onHelpClicked)
            onHelpClicked();
    };
    browseButton.onClick = [this] {
        if (onBrowseClicked)
            onBrowseClicked();
    };
    settingsButton.onClick = [this] {
        if (onSettingsClicked)
            onSettingsClicked();
    };

    TierPanel* panels[] = { &mpePanel, &basicMidiPanel, &unknownPanel, &effectsPanel };
    for (int i = 0; i < 4; ++i)
    {
        auto& panel = *panels[i];
        const auto& style = panelStyles[i];
        panel.title = style.title;
        panel.warning = style.warning;
        panel.colour = juce::Colour (style.colour);
        panel.list.tierColour = panel.colour;
        panel.list.rowHeight = style.rowHeight;
        panel.list.nameFontSize = style.fontSize;
        panel.list.onRowClicked = [this] (juce::File& f) { onSynthClicked (f); };
        panel.list.onGuideClicked = [this] (juce::String& name, juce::String& note) { showGuide (name, note); };
        addAndMakeVisible (panel);
    }
}

// The guide card is a child over the whole view, so it has to follow each new size along with the
// panels.
void HostedPluginEditor::layoutBrowser()
{
    const auto l = vt::panels::layoutSynthBrowser (getWidth(), getHeight());
    quickScanButton.setBounds (l.quickScan);
    deepScanButton.setBounds (l.deepScan);
    helpButton.setBounds (l.help);
    browseButton.setBounds (l.browse);
    settingsButton.setBounds (l.gear);
    mpePanel.setBounds (l.mpe);
    basicMidiPanel.setBounds (l.basicMidi);
    unknownPanel.setBounds (l.unknown);
    effectsPanel.setBounds (l.effects);
    if (guideDialog != nullptr)
        guideDialog->setBounds (getLocalBounds());
}

void HostedPluginEditor::setDatabase (SynthDatabase* db)
{
    // The previous database is written to here, so it must still exist when another one, or null,
    // is set.
    if (database != nullptr)
        database->onChanged = nullptr;
    database = db;
    if (database != nullptr)
        database->onChanged = [safe = SafeView (this)] {
            if (safe != nullptr)
                safe->onDatabaseChanged();
        };
}

// A change that leaves the database empty keeps the rows as they are; the end of a scan refills
// the panels either way.
void HostedPluginEditor::onDatabaseChanged()
{
    if (database != nullptr && ! database->entries.isEmpty())
        refreshTierPanels();
}

void HostedPluginEditor::fillBrowserIfEmpty()
{
    // refreshTierPanels hands the MPE panel at least the built-in synth, so an empty list there
    // means the browser has not been filled yet.
    if (database == nullptr || ! mpePanel.list.entries.isEmpty())
        return;
    // The cache is read only when the database holds nothing, so entries already in memory are not
    // loaded over.
    if (! database->entries.isEmpty() || database->loadScanCache())
    {
        refreshTierPanels();
        return;
    }
    // Filled before the scan starts, so the built-in synth can be chosen while the scan is still
    // running.
    refreshTierPanels();
    startQuickScan();
}

// Orders the MPE tier as the built-in synth, then entries whose note says they are ready, then the
// rest, each group by name. The other three tiers keep the database's order. It also runs with an
// empty database, and the MPE panel then shows the built-in synth alone.
void HostedPluginEditor::refreshTierPanels()
{
    if (database == nullptr)
        return;
    auto ready = database->getEntriesOfTier (SynthTier::MpeCompatible);
    // The empty file is what marks this row as the built-in synth when onSynthClicked receives it.
    ready.insert (0, { "Veltrancio Synth", {}, SynthTier::MpeCompatible, "MPE ready out of the box", 0 });
    SynthEntry top;
    SynthEntryList readyGroup, otherGroup;
    for (const auto& e : ready)
    {
        if (e.name.contains ("Veltrancio"))
            top = e;
        else
            (vt::synths::noteSaysReady (e.note) ? readyGroup : otherGroup).add (e);
    }
    // The comparison is case-sensitive, so "Zebra" comes before "apple"; entries with equal names
    // keep the order they had.
    const auto byName = [] (SynthEntryList& list) {
        std::stable_sort (list.begin(), list.end(), [] (const SynthEntry& a, const SynthEntry& b) { return a.name < b.name; });
    };
    byName (readyGroup);
    byName (otherGroup);
    SynthEntryList mpe;
    mpe.add (top);
    mpe.addArray (readyGroup);
    mpe.addArray (otherGroup);
    mpePanel.setEntries (mpe);
    basicMidiPanel.setEntries (database->getEntriesOfTier (SynthTier::BasicMidiOnly));
    unknownPanel.setEntries (database->getEntriesOfTier (SynthTier::Unknown));
    effectsPanel.setEntries (database->getEntriesOfTier (SynthTier::Effect));
    resized();
    repaint();
}

void HostedPluginEditor::startQuickScan()
{
    if (database == nullptr || quickScanRunning)
        return;
    quickScanRunning = true;
    quickScanButton.setButtonText ("Scanning...");
    quickScanButton.setEnabled (false);
    // The entry count is captured before the scan starts, so the callback can compare it with the
    // count afterwards.
    database->startScan (SynthDatabase::ScanKind::quick, [safe = SafeView (this), before = database->entries.size()] {
        if (safe == nullptr)
            return;
        safe->quickScanRunning = false;
        // A scan that adds nothing says so on its button until the next one.
        const int found = safe->database != nullptr ? safe->database->entries.size() : 0;
        // The zero test comes first, so 0 before and 0 after reads "None Found". With 12 before,
        // 12 after gives "Nothing New" and 15 gives "Quick Scan".
        safe->quickScanButton.setButtonText (found == 0 ? "None Found" : found == before ? "Nothing New" : "Quick Scan");
        // Either scan can end first: the button stays disabled while the deep scan runs, and that
        // scan's callback enables it again.
        safe->quickScanButton.setEnabled (! safe->deepScanRunning);
        safe->refreshTierPanels();
    });
}

// Only asks; the scan itself starts from the answer. deepScanAsking keeps a second click from
// raising a second question and is cleared by the answer alone, so a replacement askDeepScan must
// call its function for Cancel too.
void HostedPluginEditor::confirmDeepScan()
{
    if (database == nullptr || deepScanRunning || deepScanAsking)
        return;
    deepScanAsking = true;
    auto answer = [safe = SafeView (this)] (int result) {
        if (safe == nullptr)
            return;
        safe->deepScanAsking = false;
        if (result == 1)
            safe->startDeepScan();
    };
    if (askDeepScan)
    {
        askDeepScan (std::move (answer));
        return;
    }
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::QuestionIcon)
                       .withTitle ("Deep Scan")
                       .withMessage ("Deep Scan will search all VST3 directories for installed plugins.\n\n"
                                     "This may take a few minutes if you have a large plugin collection.\n\nContinue?")
                       .withButton ("Scan")
                       .withButton ("Cancel")
                       .withAssociatedComponent (this);
    juce::AlertWindow::showAsync (options, juce::ModalCallbackFunction::create (std::move (answer)));
}

void HostedPluginEditor::startDeepScan()
{
    // Checked again because the answer arrives later, and the database may have been taken away
    // while the question was open.
    if (database == nullptr || deepScanRunning)
        return;
    deepScanRunning = true;
    deepScanButton.setButtonText ("Scanning...");
    deepScanButton.setEnabled (false);
    quickScanButton.setEnabled (false);
    database->startScan (SynthDatabase::ScanKind::deep, [safe = SafeView (this)] {
        if (safe == nullptr)
            return;
        safe->deepScanRunning = false;
        safe->deepScanButton.setButtonText ("Deep Scan");
        safe->deepScanButton.setEnabled (true);
        safe->quickScanButton.setEnabled (! safe->quickScanRunning);
        safe->refreshTierPanels();
    });
}

void HostedPluginEditor::onSynthClicked (juce::File& file)
{
    if (file.getFullPathName().isEmpty())
    {
        if (onChooseBuiltInSynth)
            onChooseBuiltInSynth();
        return;
    }
    // Must come before the exists test below, which would drop a row with no real file behind it.
    if (file.getFileName() == samplerSentinel)
    {
        if (onChooseSampler)
            onChooseSampler();
        return;
    }
    if (file.exists() && onLoadPluginFile)
        onLoadPluginFile (file);
}

void HostedPluginEditor::showGuide (const juce::String& name, const juce::String& note)
{
    // A guide that is still open is taken out of the view first, because the assignment below
    // destroys it.
    if (guideDialog != nullptr)
        removeChildComponent (guideDialog.get());
    guideDialog = std::make_unique<MpeGuideDialog> (name, note);
    guideDialog->onDismiss = [safe = SafeView (this)] {
        if (safe != nullptr)
            safe->closeGuideDialog();
    };
    addAndMakeVisible (*guideDialog);
    guideDialog->setBounds (getLocalBounds());
    // JUCE expects a component to be on screen before it grabs the keyboard focus.
    if (guideDialog->isShowing())
        guideDialog->grabKeyboardFocus();
}

// guideDialog is null as soon as this returns, so a second call does nothing, although the card
// itself lives until the posted message runs. It travels in a shared_ptr because the function
// posted must be copyable, which a captured unique_ptr would prevent.
void HostedPluginEditor::closeGuideDialog()
{
    if (guideDialog == nullptr)
        return;
    removeChildComponent (guideDialog.get());
    // Called from inside the card's own handler: free it once that has returned.
    juce::MessageManager::callAsync ([d = std::shared_ptr<MpeGuideDialog> (std::move (guideDialog))] {});
}

void HostedPluginEditor::paintBackdrop (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    g.fillAll (juce::Colour (0xff0a0e1a));
    // The fixed seed gives the same stars on every repaint at a given size; a random one would
    // make them jump. The order of the nextFloat calls is part of the picture too.
    juce::Random random (42);
    // One star for each 800 square pixels: a view of 1200 by 800 gets 1200, and an empty view
    // none.
    const int stars = (W * H) / 800;
    for (int i = 0; i < stars; ++i)
    {
        const float x = random.nextFloat() * (float) W;
        const float y = random.nextFloat() * (float) H;
        const float alpha = 0.04f + random.nextFloat() * 0.08f;
        const float d = 1.0f + random.nextFloat() * 1.2f;
        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.fillEllipse (x - d / 2.0f, y - d / 2.0f, d, d);
    }
    if (W > 0 && H > 0)
    {
        g.setColour (juce::Colour (0x06ffffff));
        for (int y = 0; y < H; y += 6)
            g.fillRect (0, y, W, 1);
    }
}

void HostedPluginEditor::paintBrowserHeader (juce::Graphics& g)
{
    // The same layout call as in layoutBrowser, so the texts stay in line with the buttons and
    // panels.
    const auto l = vt::panels::layoutSynthBrowser (getWidth(), getHeight());
    g.setColour (juce::Colour (0xfff1f5f9));
    g.setFont (getSemiBoldFont (16.0f));
    g.drawText ("Synth Browser", l.title, juce::Justification::centred);
    g.setColour (juce::Colour (0xff64748b));
    g.setFont (getRegularFont (11.0f));
    g.drawText ("Click any synth to load it. Click the ? button for a synth-specific guide.", l.subtitle, juce::Justification::centred);
}
