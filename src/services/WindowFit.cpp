/*
 * Works out window sizes and positions from plain rectangles, then applies them to live
 * components. fitContentInWorkArea finds the display's area, measures the frame as the window's
 * size less the content's, resizes the content and lastly moves the window.
 */
#include "services/WindowFit.h"

#include <algorithm>

namespace vt::window
{
juce::Point<int> fitContentSize (juce::Point<int> wanted, juce::Point<int> minimum, juce::Rectangle<int> workArea,
                                 juce::Point<int> frame) noexcept
{
    // The minimum is applied last and so wins: wanting 1200 with at least 800 gives 1000 in a room
    // of 1000, but 800 in a room of 600.
    const auto fit = [] (int want, int least, int room) { return std::max (least, std::min (want, room)); };
    return { fit (wanted.x, minimum.x, workArea.getWidth() - frame.x), fit (wanted.y, minimum.y, workArea.getHeight() - frame.y) };
}

juce::Rectangle<int> keepInside (juce::Rectangle<int> window, juce::Rectangle<int> workArea) noexcept
{
    // In an area from 0 to 1920, a window 800 wide at 1500 moves to 1120. One 2200 wide gets a
    // limit of -280, which the outer max raises to 0.
    const int x = std::max (workArea.getX(), std::min (window.getX(), workArea.getRight() - window.getWidth()));
    const int y = std::max (workArea.getY(), std::min (window.getY(), workArea.getBottom() - window.getHeight()));
    return window.withPosition (x, y);
}

juce::Rectangle<int> workAreaOf (const juce::Component& c)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* top = c.getTopLevelComponent();
    const juce::Displays::Display* display = top != nullptr && top->isOnDesktop()
                                                 ? displays.getDisplayForRect (top->getScreenBounds())
                                                 : displays.getPrimaryDisplay();
    return display != nullptr ? display->userArea : juce::Rectangle<int> { 0, 0, 1 << 15, 1 << 15 };
}

void fitContentInWorkArea (juce::Component& content, juce::Point<int> wanted, juce::Point<int> minimum)
{
    auto* top = content.getTopLevelComponent();
    if (top == nullptr || ! top->isOnDesktop())
    {
        content.setSize (wanted.x, wanted.y); // on no screen yet: nothing to fit
        return;
    }
    const bool ownWindow = top != &content;
    const auto area = workAreaOf (content);
    const juce::Point<int> frame = ownWindow ? juce::Point<int> { top->getWidth() - content.getWidth(), top->getHeight() - content.getHeight() }
                                             : juce::Point<int>();
    const auto size = fitContentSize (wanted, minimum, area, { std::max (0, frame.x), std::max (0, frame.y) });
    content.setSize (size.x, size.y);
    // The bounds are read after the resize, so a window that follows its content is placed by its
    // new size.
    if (ownWindow)
        top->setBounds (keepInside (top->getBounds(), area));
}
} // namespace vt::window
