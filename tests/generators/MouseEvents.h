#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vt::test
{
inline constexpr int left = juce::ModifierKeys::leftButtonModifier;
inline constexpr int right = juce::ModifierKeys::rightButtonModifier;
inline constexpr int middle = juce::ModifierKeys::middleButtonModifier;
inline constexpr int shift = juce::ModifierKeys::shiftModifier;
inline constexpr int alt = juce::ModifierKeys::altModifier;

/** A mouse event at (x, y) in the component's own coordinates. */
inline juce::MouseEvent mouseAt (juce::Component& c, float x, float y, int mods = left, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, juce::ModifierKeys (mods),
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, { x, y },
                             now, clicks, false);
}

/** Press and release at one spot, as a click does. */
inline void click (juce::Component& c, float x, float y, int mods = left)
{
    c.mouseDown (mouseAt (c, x, y, mods));
    c.mouseUp (mouseAt (c, x, y, mods));
}

/** Centre of a child's bounds in its parent. */
inline juce::Point<float> centreOf (const juce::Component& child) { return child.getBounds().getCentre().toFloat(); }

/** Clicks a child widget at its centre (the event goes to the child). */
inline void clickChild (juce::Component& child, int mods = left)
{
    click (child, static_cast<float> (child.getWidth()) / 2, static_cast<float> (child.getHeight()) / 2, mods);
}

/** Runs the message loop until the condition holds or the deadline passes. */
template <typename Condition>
bool runUntil (Condition done, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}
} // namespace vt::test
