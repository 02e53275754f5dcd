#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace vt::platform
{
/** Closes the menus and lists open in a look-and-feel (a pop-up list is a window of its own,
    painted by the look of the box or text field that opened it) and lets every window of the
    process that still uses it go of it. Message thread only. */
void releaseLookFromWindows (const juce::LookAndFeel&);

/** A look-and-feel a component keeps as a member for some of its children. When it goes, a
    list, menu or tip still open in it goes first (see releaseLookFromWindows): a window closed
    while a child's list is open, or a host that deletes the editor then, would otherwise leave
    that list painting with a look already gone. */
class ScopedLookAndFeel : public juce::LookAndFeel_V4
{
public:
    using juce::LookAndFeel_V4::LookAndFeel_V4;
    ~ScopedLookAndFeel() override { releaseLookFromWindows (*this); }
};
} // namespace vt::platform
