#pragma once
#include "instruments/hosting/EmbeddedPluginWindows.h"
#include "instrument_panels/BrowserLooks.h"
#include "instrument_panels/SynthListBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class MpeGuideDialog;
class SynthDatabase;

/** The Synth tab's view: the synth browser while nothing is hosted, a loading screen while
    an instrument loads, and otherwise the hosted instrument's own editor.

    The editor is hosted either embedded (a child component) or as a native window: put on
    the desktop as a child of the top-level window's native handle and kept over this view
    by a timer, for editors that misbehave as child components. The choice follows the
    hosting mode (0 Auto by name, 1 Embedded, 2 Native Window). Message thread only. */
class HostedPluginEditor : public juce::Component,
                           private juce::Timer,
                           private juce::ComponentListener
{
public:
    HostedPluginEditor();
    ~HostedPluginEditor() override;

    /** Its timer keeps an instrument's editor over this view while there is one to keep and
        the view shows (or its native window still does); otherwise it stops, and the view's
        next paint starts it again. */
    static constexpr int timerIntervalMs = 33;
    bool isTicking() const noexcept { return isTimerRunning(); }

    /** Takes ownership of the editor and shows it; null leaves the browser. */
    void setHostedEditor (juce::Component* editor);
    void clearHostedEditor();
    void hideHostedEditor();
    void showHostedEditor();

    bool needsNativeWindow (const juce::String& name) const;

    /** The loading screen; an empty name shows "Loading plugin...". */
    void setLoading (bool isLoading, const juce::String& name = {});
    void setBrowserVisible (bool);

    /** Hosting mode; the "pluginHostingMode" setting unless replaced. */
    std::function<int()> hostingMode;
    /** Raised by the "Reset Size" button. */
    std::function<void()> onResetSize;
    /** The browser's "Browse..." button. */
    std::function<void()> onBrowseClicked;
    /** A plug-in row of the browser was clicked (its file or bundle exists). */
    std::function<void (juce::File&)> onLoadPluginFile;
    /** The browser's gear button. */
    std::function<void()> onSettingsClicked;
    /** Asks before a Deep Scan and hands the answer (1 "Scan", 0 "Cancel") on, later. Unset:
        the framework's asynchronous box over the view. */
    std::function<void (std::function<void (int)>)> askDeepScan;
    /** The browser's "?" button (its help). */
    std::function<void()> onHelpClicked;
    /** The browser's built-in synth entry was chosen. */
    std::function<void()> onChooseBuiltInSynth;
    /** The browser's sampler entry was chosen. */
    std::function<void()> onChooseSampler;

    juce::String pluginName;

    /** The list the browser shows (not owned; null: the scans and the fill do nothing). The
        view fills itself from it when shown empty: the scan cache, else a Quick Scan. */
    void setDatabase (SynthDatabase*);
    SynthDatabase* getDatabase() const noexcept { return database; }
    void startQuickScan();
    void confirmDeepScan();
    /** Refills the four tier lists from the database. */
    void refreshTierPanels();
    /** The database's change notification: refills when it holds entries. */
    void onDatabaseChanged();
    void onSynthClicked (juce::File&);
    void showGuide (const juce::String& name, const juce::String& note);
    void closeGuideDialog();
    MpeGuideDialog* getGuideDialog() const noexcept { return guideDialog.get(); }
    bool isQuickScanRunning() const noexcept { return quickScanRunning; }
    bool isDeepScanRunning() const noexcept { return deepScanRunning; }

    juce::TextButton quickScanButton { "Quick Scan" }, deepScanButton { "Deep Scan" }, helpButton { "?" },
        browseButton { "Browse..." }, settingsButton;
    TierPanel mpePanel, basicMidiPanel, unknownPanel, effectsPanel;

    juce::Component* getHostedEditor() const noexcept { return hostedEditor.get(); }
    bool isHostedAsNativeWindow() const noexcept { return isNativeWindow; }
    bool isHiddenForDialog() const noexcept { return hiddenForDialog; }
    bool isBrowserVisible() const noexcept { return browserVisible; }
    bool isLoading() const noexcept { return loading; }
    const juce::String& getLoadingName() const noexcept { return loadingName; }
    bool isResetHovered() const noexcept { return resetHover; }
    juce::Rectangle<float> getResetSizeArea() const noexcept { return resetSizeArea; }
    vt::hosting::NativeWindowHandle getRegisteredHandle() const noexcept { return registeredHandle; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void moved() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    void timerCallback() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component&) override;

    void attachAsNativeWindow();
    void positionNativeWindow();
    void centreEmbeddedEditor();
    void syncNativeWindowVisibility();
    void syncEmbeddedAttachment();
    void placeHostedEditor();
    void fillBrowserIfEmpty();
    void stopListening();
    int editorX (int editorWidth) const;
    vt::hosting::NativeWindowHandle topLevelHandle() const;

    void buildBrowser();
    void layoutBrowser();
    void startDeepScan();
    void paintBackdrop (juce::Graphics&);
    void paintBrowserHeader (juce::Graphics&);
    void paintHosted (juce::Graphics&);
    void paintLoading (juce::Graphics&);

    std::unique_ptr<juce::Component> hostedEditor;
    bool isNativeWindow = false;
    vt::hosting::NativeWindowHandle lastParentHandle = 0;
    bool hiddenForDialog = false;
    vt::hosting::NativeWindowHandle registeredHandle = 0;
    bool resetHover = false;
    juce::Rectangle<float> resetSizeArea;
    bool loading = false;
    juce::String loadingName;
    bool browserVisible = true;

    SynthDatabase* database = nullptr;
    bool quickScanRunning = false, deepScanRunning = false, deepScanAsking = false;
    std::unique_ptr<MpeGuideDialog> guideDialog;
    BevelLF blueLook { vt::panels::browserBlueBevelColours() }, greyLook1, greyLook2;
    GearBtnLF gearLook;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HostedPluginEditor)
};
