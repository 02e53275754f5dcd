/*
 * Shows one instrument's editor inside this view, or a loading screen or the plug-in browser when
 * there is none. The editor is either embedded as a child or put on the desktop as a native window
 * parented to the top-level window; needsNativeWindow() chooses and isNativeWindow records the
 * result. setHostedEditor() and clearHostedEditor() switch between the states, while component
 * callbacks, the timer and the two sync methods keep position and visibility in step. While
 * hiddenForDialog is set, it overrides the view's own visibility.
 */
#include "editor/HostedPluginEditor.h"

#include "editor/MpeGuideDialog.h"
#include "services/Fonts.h"
#include "services/GlobalSettings.h"

namespace
{
const juce::Colour background (0xff0a0e1a);
const juce::Colour green (0xff22c55e);
// Entries must be lower case, because they are searched for in a lower-cased name.
constexpr const char* nativeNameFragments[] = { "massive", "kontakt", "reaktor", "fm8",
                                                "absynth", "omnisphere", "keyscape", "trilian" };

juce::Font regularFont (float height)
{
    return vt::fonts::make (vt::fonts::Weight::regular, height);
}

juce::Font semiBoldFont (float height)
{
    return vt::fonts::make (vt::fonts::Weight::semiBold, height);
}
} // namespace

HostedPluginEditor::HostedPluginEditor()
{
    // Asked anew at each decision, so a changed setting takes effect without rebuilding this view.
    hostingMode = [] { return GlobalSettings::getInstance().pluginHostingMode; };
    // An opaque component must fill its whole area on each paint, as JUCE does not draw what lies
    // behind it.
    setOpaque (true);
    buildBrowser();
    startTimer (timerIntervalMs);
}

// The timer stops first so that no callback meets a half-dismantled view. The buttons let go of
// their look-and-feel because JUCE requires that none is still in use when it is destroyed.
HostedPluginEditor::~HostedPluginEditor()
{
    stopTimer();
    setDatabase (nullptr);
    for (auto* b : { &quickScanButton, &deepScanButton, &helpButton, &browseButton, &settingsButton })
        b->setLookAndFeel (nullptr);
    clearHostedEditor();
}

// Mode 1 forces embedding and mode 2 a native window; other values, or no hostingMode function,
// decide by name. A fragment counts wherever it occurs in the name.
bool HostedPluginEditor::needsNativeWindow (const juce::String& name) const
{
    const int mode = hostingMode ? hostingMode() : 0;
    if (mode == 1)
        return false;
    if (mode == 2)
        return true;
    const auto lower = name.toLowerCase();
    for (const auto* fragment : nativeNameFragments)
        if (lower.contains (fragment))
            return true;
    return false;
}

// Gives 0 while the view is not on a window; callers treat that as "not yet".
vt::hosting::NativeWindowHandle HostedPluginEditor::topLevelHandle() const
{
    auto* top = getTopLevelComponent();
    auto* peer = top != nullptr ? top->getPeer() : nullptr;
    return peer != nullptr ? (vt::hosting::NativeWindowHandle) peer->getNativeHandle() : 0;
}

// Takes ownership at once, so the editor is deleted even on an early return. It must not be the
// one already hosted, since clearing deletes that. A null editor just returns the view to the
// browser.
void HostedPluginEditor::setHostedEditor (juce::Component* editor)
{
    std::unique_ptr<juce::Component> owned (editor);
    // clearHostedEditor() empties pluginName, which the caller has set for the new editor and
    // which needsNativeWindow() reads below, so it is saved and put back.
    const auto name = pluginName;
    clearHostedEditor();
    pluginName = name;
    if (owned == nullptr)
        return;

    hostedEditor = std::move (owned);
    hostedEditor->addComponentListener (this);
    isNativeWindow = false;
    setBrowserVisible (false);

    if (needsNativeWindow (pluginName))
    {
        // Without a window this does nothing yet, and parentHierarchyChanged() tries again later.
        attachAsNativeWindow();
        return;
    }
    hostedEditor->setVisible (true);
    centreEmbeddedEditor();
    // The second argument also brings in events from the editor's nested children, which is why
    // the mouse handlers convert positions to this view.
    hostedEditor->addMouseListener (this, true);
    syncEmbeddedAttachment(); // on the window now only if this view shows it

    if (const auto handle = topLevelHandle(); handle != 0)
    {
        // The handle is remembered so that unregistering names the same window even if the view
        // has moved to another since.
        registeredHandle = handle;
        vt::hosting::EmbeddedPluginWindows::instance().registerWindow (handle);
    }
    repaint();
}

// Needs a hosted editor. It runs before this view detaches or deletes the editor, so those steps
// do not call back into it.
void HostedPluginEditor::stopListening()
{
    hostedEditor->removeComponentListener (this);
    hostedEditor->removeMouseListener (this);
}

// Also valid with no editor: the detaching is skipped, but the name is emptied and the browser
// returns. An existing editor is taken off whichever parent it has, desktop or view, before it is
// deleted.
void HostedPluginEditor::clearHostedEditor()
{
    if (hostedEditor != nullptr)
    {
        stopListening();
        if (isNativeWindow)
            hostedEditor->removeFromDesktop();
        else
            removeChildComponent (hostedEditor.get());
        hostedEditor.reset();
        isNativeWindow = false;
    }
    if (registeredHandle != 0)
    {
        vt::hosting::EmbeddedPluginWindows::instance().unregisterWindow (registeredHandle);
        registeredHandle = 0;
    }
    pluginName = {};
    setBrowserVisible (true);
    layoutBrowser(); // the view may have changed size while the editor stood in its place
    fillBrowserIfEmpty();
    repaint();
}

void HostedPluginEditor::setBrowserVisible (bool shouldBeVisible)
{
    browserVisible = shouldBeVisible;
    for (auto* c : std::initializer_list<juce::Component*> { &quickScanButton, &deepScanButton, &helpButton, &browseButton,
                                                            &settingsButton, &mpePanel, &basicMidiPanel, &unknownPanel,
                                                            &effectsPanel })
        c->setVisible (shouldBeVisible);
}

// Ending the load does not bring the browser back; setHostedEditor() or clearHostedEditor()
// settles what follows.
void HostedPluginEditor::setLoading (bool isLoading, const juce::String& name)
{
    loading = isLoading;
    loadingName = isLoading ? name : juce::String();
    if (isLoading)
        setBrowserVisible (false);
    repaint();
}

// An editor without a width yet counts as filling the view. In a view 800 wide, an editor of 600
// starts at 100, and one of 1000 at 0 instead of -100, so its left edge stays reachable.
int HostedPluginEditor::editorX (int editorWidth) const
{
    const int w = editorWidth < 1 ? getWidth() : editorWidth;
    return juce::jmax (0, (getWidth() - w) / 2);
}

void HostedPluginEditor::attachAsNativeWindow()
{
    if (hostedEditor == nullptr || isNativeWindow)
        return;
    const auto handle = topLevelHandle();
    if (handle == 0)
        return;
    // A component has one place at a time, so it leaves this view before it gets a window of its
    // own.
    if (hostedEditor->getParentComponent() == this)
    {
        hostedEditor->removeMouseListener (this);
        removeChildComponent (hostedEditor.get());
    }
    // The handle becomes the native parent, so the new window lives inside the editor's top-level
    // window and is positioned relative to it.
    hostedEditor->addToDesktop (0, (void*) handle);
    hostedEditor->setVisible (isShowing() && ! hiddenForDialog);
    // Must be set before positionNativeWindow(), which returns early without it.
    isNativeWindow = true;
    lastParentHandle = handle;
    positionNativeWindow();
}

void HostedPluginEditor::positionNativeWindow()
{
    if (hostedEditor == nullptr || ! isNativeWindow)
        return;
    auto* top = getTopLevelComponent();
    // Maps this view's corner into the top-level component. With the view at (10, 40), 800 wide,
    // and an editor of 600, the target is (110, 40).
    const auto origin = top != nullptr ? top->getLocalPoint (this, juce::Point<int>()) : juce::Point<int>();
    const juce::Point<int> target (origin.x + editorX (hostedEditor->getWidth()), origin.y);
    // The timer comes through here repeatedly; comparing first avoids needless window moves.
    if (hostedEditor->getPosition() != target)
        hostedEditor->setTopLeftPosition (target);
}

// An embedded editor uses this view's own coordinates, so no window offset is added and it sits at
// the top.
void HostedPluginEditor::centreEmbeddedEditor()
{
    if (hostedEditor == nullptr || isNativeWindow)
        return;
    const juce::Point<int> target (editorX (hostedEditor->getWidth()), 0);
    if (hostedEditor->getPosition() != target)
        hostedEditor->setTopLeftPosition (target);
}

void HostedPluginEditor::placeHostedEditor()
{
    if (isNativeWindow)
        positionNativeWindow();
    else
        centreEmbeddedEditor();
}

// A desktop window does not follow the view it belongs to, so visibility has to be passed on. A
// dialog's hiding takes precedence.
void HostedPluginEditor::syncNativeWindowVisibility()
{
    if (hostedEditor != nullptr && isNativeWindow && ! hiddenForDialog)
        hostedEditor->setVisible (isShowing());
}

// Polls for changes that bring no callback. A native window that is still visible while the view
// is not showing keeps the timer alive, so that this tick can hide it; the next one may then stop.
void HostedPluginEditor::timerCallback()
{
    // With no instrument's editor, or out of sight, it has nothing to follow: the view's next
    // paint (a new editor or the view shown again repaints it) restarts the timer.
    if (hostedEditor == nullptr || (! isShowing() && (! isNativeWindow || ! hostedEditor->isVisible())))
    {
        stopTimer();
        return;
    }
    if (! isNativeWindow)
    {
        if (isVisible())
            centreEmbeddedEditor();
        return;
    }
    // The system's editor window may have been re-created: follow it to its new handle.
    if (const auto handle = topLevelHandle(); handle != 0 && handle != lastParentHandle)
    {
        // A window cannot outlive its native parent, so it is made again under the new handle. A
        // handle of 0 is ignored until a new window exists.
        hostedEditor->removeFromDesktop();
        hostedEditor->addToDesktop (0, (void*) handle);
        if (! hiddenForDialog)
            hostedEditor->setVisible (isShowing());
        lastParentHandle = handle;
    }
    if (isVisible())
    {
        positionNativeWindow();
        // Hiding a parent changes isShowing() without a visibilityChanged() call for this view, so
        // the difference is caught here.
        if (! hiddenForDialog && isShowing() != hostedEditor->isVisible())
            hostedEditor->setVisible (isShowing());
    }
}

void HostedPluginEditor::syncEmbeddedAttachment()
{
    // An embedded editor's own X11 child window stays mapped while its component (or this
    // view) is merely invisible, and would cover the roll or a dialog: it is on the window
    // only while this view shows it.
    if (hostedEditor == nullptr || isNativeWindow)
        return;
    const bool wanted = isVisible() && ! hiddenForDialog;
    const bool attached = hostedEditor->getParentComponent() == this;
    if (wanted && ! attached)
    {
        // addChildComponent() leaves the editor's own visible flag as it is, so attaching does not
        // undo a setVisible (false).
        addChildComponent (*hostedEditor);
        centreEmbeddedEditor();
    }
    else if (! wanted && attached)
    {
        removeChildComponent (hostedEditor.get());
    }
}

void HostedPluginEditor::hideHostedEditor()
{
    if (hostedEditor == nullptr)
        return;
    hostedEditor->setVisible (false);
    // Set before the sync, which reads it to detach an embedded editor. It also stops the timer
    // and visibilityChanged() from showing a native window again.
    hiddenForDialog = true;
    syncEmbeddedAttachment();
}

void HostedPluginEditor::showHostedEditor()
{
    if (hostedEditor == nullptr || ! hiddenForDialog)
        return;
    // Cleared first, because syncEmbeddedAttachment() would otherwise still keep the editor off
    // the view.
    hiddenForDialog = false;
    hostedEditor->setVisible (true);
    syncEmbeddedAttachment();
}

// Both syncs can be called in either state, as each returns when the editor is of the other kind.
void HostedPluginEditor::visibilityChanged()
{
    syncNativeWindowVisibility();
    syncEmbeddedAttachment();
    if (isVisible() && hostedEditor == nullptr)
        fillBrowserIfEmpty();
}

// Catches an editor that was handed over before the view had a window, when attachAsNativeWindow()
// found no handle.
void HostedPluginEditor::parentHierarchyChanged()
{
    if (hostedEditor != nullptr && ! isNativeWindow && needsNativeWindow (pluginName))
        attachAsNativeWindow();
}

// Matters for a native window, whose position is relative to the top-level window; an embedded
// editor moves along with the view.
void HostedPluginEditor::moved()
{
    placeHostedEditor();
}

void HostedPluginEditor::resized()
{
    placeHostedEditor();
    // With an editor in place the browser is hidden and its layout is left alone;
    // clearHostedEditor() catches up on it.
    if (hostedEditor == nullptr)
        layoutBrowser();
}

void HostedPluginEditor::componentMovedOrResized (juce::Component& c, bool, bool wasResized)
{
    // Pure moves are ignored because placeHostedEditor() itself moves the editor, which would lead
    // straight back here. A new size does need fresh centring and a repaint, as the corner lines
    // depend on it.
    if (&c != hostedEditor.get() || ! wasResized)
        return;
    placeHostedEditor();
    repaint();
}

void HostedPluginEditor::componentBeingDeleted (juce::Component& c)
{
    if (&c != hostedEditor.get())
        return;
    // Deleted by someone else: forget it without deleting it again.
    c.removeComponentListener (this);
    c.removeMouseListener (this);
    // release() gives up the pointer without deleting; a reset() here would destroy the component
    // a second time.
    [[maybe_unused]] auto* released = hostedEditor.release();
    isNativeWindow = false;
    hiddenForDialog = false;
    setBrowserVisible (true);
    layoutBrowser();
    fillBrowserIfEmpty();
    repaint();
}

void HostedPluginEditor::mouseMove (const juce::MouseEvent& e)
{
    if (hostedEditor == nullptr)
        return;
    const auto position = e.getEventRelativeTo (this).position;
    // The hover area is 2 px larger than the button on each side, while mouseDown() tests the
    // exact rectangle. The repaint further down happens only when the state flips.
    const bool hover = resetSizeArea.expanded (2.0f).contains (position);
    if (hover == resetHover)
        return;
    resetHover = hover;
    setMouseCursor (hover ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void HostedPluginEditor::mouseExit (const juce::MouseEvent&)
{
    if (! resetHover)
        return;
    resetHover = false;
    repaint();
}

void HostedPluginEditor::mouseDown (const juce::MouseEvent& e)
{
    if (hostedEditor != nullptr && resetSizeArea.contains (e.getEventRelativeTo (this).position) && onResetSize)
        onResetSize();
}

void HostedPluginEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // X11 delivers the wheel to the native editor's own window; nothing to re-post here.
    Component::mouseWheelMove (e, wheel);
}

void HostedPluginEditor::paint (juce::Graphics& g)
{
    // Restarts the timer that timerCallback() stopped while there was nothing to follow.
    if (! isTimerRunning())
        startTimer (timerIntervalMs);
    paintBackdrop (g);
    // A hosted editor takes precedence over the loading screen, even if loading is still set.
    if (hostedEditor != nullptr)
        paintHosted (g);
    else if (loading)
        paintLoading (g);
    else
        paintBrowserHeader (g);
}

void HostedPluginEditor::paintHosted (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    // A size below 1 is replaced by the view's, as in editorX(). For a view 800 wide and an editor
    // of 600, left is 100 and right is 700.
    const float w = hostedEditor->getWidth() < 1 ? W : (float) hostedEditor->getWidth();
    const float h = hostedEditor->getHeight() < 1 ? H : (float) hostedEditor->getHeight();
    const float left = juce::jmax (0.0f, (W - w) / 2.0f);
    const float right = w + left;

    g.setColour (juce::Colour (0x1f22c55e));
    // Four faint lines join the view's corners to the editor's; the dots below mark the editor's
    // corners.
    g.drawLine (0, 0, left, 0, 1.0f);
    g.drawLine (W, 0, right, 0, 1.0f);
    g.drawLine (0, H, left, h, 1.0f);
    g.drawLine (W, H, right, h, 1.0f);
    g.setColour (juce::Colour (0x4022c55e));
    for (const auto& p : { juce::Point<float> (left, 0), { right, 0 }, { left, h }, { right, h } })
        g.fillEllipse (p.x - 3.0f, p.y - 3.0f, 6.0f, 6.0f);

    // Stored for the mouse handlers, so hit testing follows the last paint. The 86 is 80 of width
    // plus a 6 px margin: in a view 800 wide it spans 714 to 794.
    resetSizeArea = { W - 86.0f, 6.0f, 80.0f, 22.0f };
    g.setColour (juce::Colour (resetHover ? 0xff1e293b : 0xff0f1729));
    g.fillRoundedRectangle (resetSizeArea, 4.0f);
    g.setColour (juce::Colour (0xff64748b).withAlpha (resetHover ? 0.6f : 0.3f));
    g.drawRoundedRectangle (resetSizeArea, 4.0f, 1.0f);
    g.setColour (juce::Colour (resetHover ? 0xffe2e8f0 : 0xff94a3b8));
    g.setFont (regularFont (11.0f));
    g.drawText ("Reset Size", resetSizeArea, juce::Justification::centred);
}

void HostedPluginEditor::paintLoading (juce::Graphics& g)
{
    const float W = (float) getWidth();
    // Rings and text hang from one centre slightly above the middle: a height of 500 puts cy at
    // 210, the title at 270 and the note at 298.
    const float cx = W / 2.0f, cy = (float) getHeight() * 0.42f;
    g.fillAll (background);
    // Radius and opacity pairs from the outside in; the smaller rings are stronger, which gives a
    // glow around the dot.
    const std::pair<float, float> rings[] = { { 64.0f, 0.06f }, { 50.0f, 0.09f }, { 36.0f, 0.12f }, { 22.0f, 0.15f } };
    for (const auto& [radius, alpha] : rings)
    {
        g.setColour (green.withAlpha (alpha));
        g.drawEllipse (cx - radius, cy - radius, radius * 2.0f, radius * 2.0f, 1.5f);
    }
    g.setColour (juce::Colour (0x8022c55e));
    g.fillEllipse (cx - 8.0f, cy - 8.0f, 16.0f, 16.0f);
    g.setColour (green);
    g.fillEllipse (cx - 4.0f, cy - 4.0f, 8.0f, 8.0f);

    g.setColour (juce::Colour (0xffe2e8f0));
    g.setFont (semiBoldFont (20.0f));
    g.drawText (loadingName.isEmpty() ? juce::String ("Loading plugin...") : "Loading " + loadingName + "...",
                juce::Rectangle<int> (0, (int) (cy + 60.0f), getWidth(), 30), juce::Justification::centred);
    g.setColour (juce::Colour (0xff64748b));
    g.setFont (regularFont (12.0f));
    g.drawText ("First load after an update is the slowest - cached after that",
                juce::Rectangle<int> (0, (int) (cy + 88.0f), getWidth(), 20), juce::Justification::centred);
}
