#pragma once
#include "platform/WindowSight.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vt::editor
{
/** How long the pointer rests on a widget before its tip shows. */
constexpr double tooltipDelayMs = 700.0;
/** Within this time of a tip going away, the next widget's tip shows without the wait. */
constexpr double tooltipQuickSwitchMs = 500.0;

/** Where a tip of the given size goes for the pointer at `pointer` (screen pixels): below and
    to the right of the pointer, clear of the cursor; above it where there is no room below, and
    shifted left where there is none to the right; always inside `area` when it fits there. */
juce::Rectangle<int> tooltipBounds (juce::Point<int> pointer, juce::Point<int> size, juce::Rectangle<int> area);

/** Whether a tip may stay up (or come up) over its window, seen as `now`, where `activeAtShow`
    was the window manager's active window when it came up: not while the window is unmapped or
    minimised, nor while the pointer is over another window (one covering ours where the tip
    points), nor once another window than ours, or the one holding ours, has been made active.
    Whether our window holds the keyboard focus plays no part (a host's window holding ours
    never gives it). */
bool tooltipStaysUp (const vt::platform::WindowSight& now, unsigned long activeAtShow);

/** The tip of the widget under the pointer, in a window of its own on the desktop (so it shows
    in a host's window as in the standalone's): the widget's text in the interface font (semi-bold), sized
    for the UI scale, in the skin's colours. It shows once the pointer has rested on a widget
    with a tip for `tooltipDelayMs`, moves on to the next widget's tip at once while one shows,
    and goes when the pointer leaves the widget or presses; after a press it stays away until
    the pointer reaches another widget. It goes at once, too, with what it names: when the
    widget or a component around it is hidden, taken out of its window or deleted, when its
    window loses the keyboard focus to another program or window, when the window that holds it
    stops being watched (closes), and, focus or not, as tooltipStaysUp says: when its window is
    minimised or unmapped, covered where the tip points, or another program's window is made
    active. It hears the pointer through the events of the windows it watches, and the desktop
    from the X server (only while a tip shows); it runs no timer while no tip is waiting to show. One serves the
    whole process (hold it through a juce::SharedResourcePointer). Message thread only. */
class TooltipWindow final : public juce::Component,
                            private juce::Timer,
                            private juce::ComponentListener,
                            private juce::FocusChangeListener
{
public:
    TooltipWindow();
    ~TooltipWindow() override;

    /** The clock the wait is measured on, in milliseconds (tests hold their own). */
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    /** The text showing; empty while no tip shows. */
    const juce::String& getTipText() const noexcept { return shown; }
    /** The widget whose tip shows or waits to show. */
    juce::Component* getTarget() const noexcept { return target.getComponent(); }

    /** Hears the pointer over `root` and everything inside it, until unwatch, which also takes
        away a tip of anything inside `root`. */
    void watch (juce::Component& root);
    void unwatch (juce::Component& root);

    /** The size of the box for a text at the current UI scale. */
    static juce::Point<int> sizeFor (const juce::String& text);

    void paint (juce::Graphics&) override;

    void mouseEnter (const juce::MouseEvent&) override { follow(); }
    void mouseExit (const juce::MouseEvent&) override { follow(); }
    void mouseMove (const juce::MouseEvent&) override { follow(); }
    void mouseDrag (const juce::MouseEvent&) override { follow(); }
    void mouseUp (const juce::MouseEvent&) override { follow(); }
    void mouseDown (const juce::MouseEvent&) override { dismiss(); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { dismiss(); }

private:
    /** Looks at what is under the pointer now and shows, waits for or hides a tip. */
    void follow();
    void dismiss();
    void show();
    void hide();
    void timerCallback() override;
    void waitFor (double ms);
    /** The tip, shown or waiting, goes, and nothing waits until the pointer moves again. */
    void drop();
    /** Listens to `c` and every component around it up to its window (none for null). */
    void followChain (juce::Component* c);
    /** Hears the desktop around the target's window while its tip shows; false when what is
        seen of that window allows no tip there. */
    bool watchTargetWindow();
    void sightChanged (const vt::platform::WindowSight&);

    void componentVisibilityChanged (juce::Component&) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void globalFocusChanged (juce::Component* focused) override;

    juce::Component::SafePointer<juce::Component> target;
    /** The window that held the keyboard focus at the last change of focus. */
    juce::Component::SafePointer<juce::Component> focusWindow;
    /** The target and the components around it, up to its window, that this listens to. */
    std::vector<juce::Component::SafePointer<juce::Component>> chain;
    juce::String targetTip, shown;
    /** A press sends the tip of the widget under the pointer away until another is reached. */
    juce::Component::SafePointer<juce::Component> dismissed;
    double waitStart = 0.0, lastHidden = -1.0e9;
    /** The desktop around the window of the tip that shows. */
    vt::platform::WindowSightWatch sightWatch { [this] (const vt::platform::WindowSight& s) { sightChanged (s); } };
    /** The window manager's active window when the tip came up over the watched window. */
    unsigned long activeAtShow = 0;
    JUCE_DECLARE_NON_COPYABLE (TooltipWindow)
};
} // namespace vt::editor
