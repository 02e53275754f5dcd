#include "editor/TooltipWindow.h"

#include "services/Fonts.h"
#include "services/GlobalSettings.h"
#include "services/SkinManager.h"

#include <algorithm>
#include <cmath>

namespace vt::editor
{
namespace
{
    // In design pixels, times the UI scale.
    constexpr float fontHeight = 13.0f;
    constexpr float padX = 7.0f, padY = 4.0f;
    constexpr float maxTextWidth = 320.0f;
    // In screen pixels: the cursor does not grow with the interface.
    constexpr int belowPointer = 22, besidePointer = 4, abovePointer = 6;

    juce::TextLayout layoutFor (const juce::String& text, float s)
    {
        juce::AttributedString a;
        a.setWordWrap (juce::AttributedString::byWord);
        a.append (text, getSemiBoldFont (fontHeight), juce::Colour (SkinManager::getInstance().getTextColour()));
        juce::TextLayout layout;
        layout.createLayout (a, maxTextWidth * s);
        return layout;
    }

    /** The tip of a component under the pointer: none while a button is held or while a modal
        window blocks it. */
    juce::String tipOf (juce::Component* c)
    {
        if (c == nullptr || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() || c->isCurrentlyBlockedByAnotherModalComponent())
            return {};
        if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
            return client->getTooltip();
        return {};
    }
} // namespace

juce::Rectangle<int> tooltipBounds (juce::Point<int> pointer, juce::Point<int> size, juce::Rectangle<int> area)
{
    int x = pointer.x + besidePointer;
    int y = pointer.y + belowPointer;
    if (const int above = pointer.y - abovePointer - size.y; y + size.y > area.getBottom() && above >= area.getY())
        y = above;
    x = std::max (area.getX(), std::min (x, area.getRight() - size.x));
    y = std::max (area.getY(), std::min (y, area.getBottom() - size.y));
    return { x, y, size.x, size.y };
}

bool tooltipStaysUp (const vt::platform::WindowSight& now, unsigned long activeAtShow)
{
    if (! now.viewable || now.minimised || ! now.pointerOnWindow)
        return false;
    return now.activeWindow == activeAtShow || now.activeHoldsWindow;
}

TooltipWindow::TooltipWindow() : juce::Component ("tooltip")
{
    setAlwaysOnTop (true);
    setOpaque (true);
    setAccessible (false);
    setInterceptsMouseClicks (false, false);
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focusWindow = focused->getTopLevelComponent();
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

TooltipWindow::~TooltipWindow()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    stopTimer();
    followChain (nullptr);
    hide();
}

juce::Point<int> TooltipWindow::sizeFor (const juce::String& text)
{
    const float s = GlobalSettings::getInstance().getUiScaleFactor();
    const auto layout = layoutFor (text, s);
    return { static_cast<int> (std::ceil (layout.getWidth() + 2.0f * padX * s)) + 2,
             static_cast<int> (std::ceil (layout.getHeight() + 2.0f * padY * s)) + 2 };
}

void TooltipWindow::paint (juce::Graphics& g)
{
    const auto& skins = SkinManager::getInstance();
    const float s = GlobalSettings::getInstance().getUiScaleFactor();
    g.fillAll (juce::Colour (skins.getRaisedSurfaceColour()));
    g.setColour (juce::Colour (skins.getBorderColour()));
    g.drawRect (getLocalBounds(), 1);
    const auto text = getLocalBounds().toFloat().reduced (1.0f + padX * s, 1.0f + padY * s);
    layoutFor (shown, s).draw (g, text);
}

void TooltipWindow::follow()
{
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    if (under == this)
        return;
    if (under != dismissed.getComponent())
        dismissed = nullptr;
    const auto tip = under != nullptr && under != dismissed.getComponent() ? tipOf (under) : juce::String();
    if (under == target.getComponent() && tip == targetTip)
        return;
    target = under;
    targetTip = tip;
    followChain (tip.isEmpty() ? nullptr : under);
    if (tip.isEmpty())
    {
        stopTimer();
        hide();
    }
    else if (isVisible() || clock() < lastHidden + tooltipQuickSwitchMs)
    {
        stopTimer();
        show();
    }
    else
    {
        waitStart = clock();
        waitFor (tooltipDelayMs);
    }
}

void TooltipWindow::dismiss()
{
    stopTimer();
    dismissed = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    target = nullptr;
    targetTip.clear();
    followChain (nullptr);
    hide();
    lastHidden = -1.0e9; // a press ends the quick switch too
}

void TooltipWindow::drop()
{
    stopTimer();
    target = nullptr;
    targetTip.clear();
    followChain (nullptr);
    hide();
    lastHidden = -1.0e9; // the next tip waits its full time
}

void TooltipWindow::followChain (juce::Component* c)
{
    for (auto& link : chain)
        if (auto* held = link.getComponent())
            held->removeComponentListener (this);
    chain.clear();
    for (; c != nullptr; c = c->getParentComponent())
    {
        c->addComponentListener (this);
        chain.emplace_back (c);
    }
}

// What the tip names is gone from the screen: hidden itself or inside something hidden, or in a
// window minimised where the platform tells its top component so.
void TooltipWindow::componentVisibilityChanged (juce::Component&)
{
    if (target == nullptr || ! target->isShowing())
        drop();
}

void TooltipWindow::componentParentHierarchyChanged (juce::Component&)
{
    if (target == nullptr || ! target->isShowing())
        drop();
    else
        followChain (target.getComponent());
}

void TooltipWindow::componentBeingDeleted (juce::Component&) { drop(); }

// The focus left the tip's window: for another program (nothing of ours holds it), as the
// window is minimised, or for another of our windows. A window that never held the focus (a
// host's, the pointer resting on it) keeps its tip.
void TooltipWindow::globalFocusChanged (juce::Component* focused)
{
    auto* window = target != nullptr ? target->getTopLevelComponent() : nullptr;
    const bool held = window != nullptr && window == focusWindow.getComponent();
    focusWindow = focused != nullptr ? focused->getTopLevelComponent() : nullptr;
    if (held && window != focusWindow.getComponent())
        drop();
}

// A listener on the window's own components: the framework's process-wide mouse listeners would
// start its 10 Hz timer, which asks the X server where the pointer is at every tick.
void TooltipWindow::watch (juce::Component& root) { root.addMouseListener (this, true); }

void TooltipWindow::unwatch (juce::Component& root)
{
    root.removeMouseListener (this);
    // The window closing takes its tip with it, though the tips serve other windows still.
    if (auto* t = target.getComponent(); (t == nullptr && isVisible()) || t == &root || root.isParentOf (t))
        drop();
}

void TooltipWindow::waitFor (double ms) { startTimer (std::max (1, static_cast<int> (std::ceil (ms)))); }

void TooltipWindow::timerCallback()
{
    stopTimer();
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    if (under == nullptr || under != target.getComponent() || tipOf (under) != targetTip || targetTip.isEmpty())
    {
        follow();
        return;
    }
    if (const double left = waitStart + tooltipDelayMs - clock(); left > 0.0)
        waitFor (left);
    else
        show();
}

bool TooltipWindow::watchTargetWindow()
{
    auto* peer = target != nullptr ? target->getPeer() : nullptr;
    if (peer == nullptr)
        return true;
    if (sightWatch.watched() == peer->getNativeHandle())
        return true;
    const auto sight = sightWatch.watch (peer->getNativeHandle());
    if (! sight.has_value())
        return true;
    activeAtShow = sight->activeWindow;
    return tooltipStaysUp (*sight, activeAtShow);
}

void TooltipWindow::sightChanged (const vt::platform::WindowSight& sight)
{
    if (isVisible() && ! tooltipStaysUp (sight, activeAtShow))
        drop();
}

void TooltipWindow::show()
{
    if (targetTip.isEmpty())
        return;
    // Nothing shows over a window that cannot be seen where the pointer is.
    if (! watchTargetWindow())
    {
        drop();
        return;
    }
    if (shown != targetTip)
    {
        shown = targetTip;
        repaint();
    }
    const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (pointer);
    const auto area = display != nullptr ? display->userArea : juce::Rectangle<int> (pointer.x - 2000, pointer.y - 2000, 4000, 4000);
    // Shown before it goes on the desktop, so it is drawn as its window is made.
    setBounds (tooltipBounds (pointer, sizeFor (shown), area));
    setVisible (true);
    if (! isOnDesktop())
        addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses
                      | juce::ComponentPeer::windowIgnoresMouseClicks);
    toFront (false);
}

void TooltipWindow::hide()
{
    sightWatch.stop();
    if (! isVisible() && ! isOnDesktop())
        return;
    shown.clear();
    removeFromDesktop();
    setVisible (false);
    lastHidden = clock();
}
} // namespace vt::editor
