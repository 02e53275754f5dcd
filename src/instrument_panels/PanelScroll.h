#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The vertical scroll of a panel whose controls need more height than the editor gives it:
    the panel lays itself out at its content's height and shows it from an offset, which the
    wheel moves. */
namespace vt::panels
{
/** The offset kept within 0 .. content - view; 0 while the content fits. */
int clampPanelScroll (int offset, float viewHeight, float contentHeight) noexcept;

/** The offset after one wheel event (deltaY up positive, as the user meant it): about 40 px a
    notch, the smallest turn still moves a pixel; kept within range. */
int panelScrollAfterWheel (int offset, float deltaY, float viewHeight, float contentHeight) noexcept;

/** The wheel's vertical turn as the user meant it: a reversed wheel turned back. */
inline float wheelTurn (const juce::MouseWheelDetails& w) noexcept { return w.isReversed ? -w.deltaY : w.deltaY; }

/** The thumb along the right edge that shows where the view lies in the content; nothing
    while the content fits. */
void paintPanelScrollThumb (juce::Graphics&, float width, float viewHeight, float contentHeight, int offset);
} // namespace vt::panels
