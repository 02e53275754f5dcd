#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** Keeping the main window on the screen: its size and place inside the display's work area
    (the screen without the desktop's panels), whether it opens, grows or comes back from a
    saved size and place. */
namespace vt::window
{
/** The largest content size up to `wanted` whose window (the content plus `frame`, the title
    bar and borders around it) fits `workArea`; never below `minimum`. */
juce::Point<int> fitContentSize (juce::Point<int> wanted, juce::Point<int> minimum, juce::Rectangle<int> workArea,
                                 juce::Point<int> frame) noexcept;

/** The window moved into the work area as little as needed; a window larger than the area
    keeps its left and top edges inside. */
juce::Rectangle<int> keepInside (juce::Rectangle<int> window, juce::Rectangle<int> workArea) noexcept;

/** The work area of the display a component's window is on; the main display's while the
    component is on no screen. */
juce::Rectangle<int> workAreaOf (const juce::Component&);

/** Sizes `content` to `wanted`, or less, so that its window fits the work area, and moves the
    window inside it. The window moves only when it is a window of ours around the content; a
    host's window around an embedded editor is left where the host put it. Content on no
    screen takes `wanted` as it is. */
void fitContentInWorkArea (juce::Component& content, juce::Point<int> wanted, juce::Point<int> minimum);
} // namespace vt::window
