#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vt::platform
{
class ScaledMenuLook;
}

namespace vt::ui
{
/** The look our popup menus draw with: the interface scale of the settings and the menu
    colours of the process's default look (which follow the skin), both as they are now. */
std::shared_ptr<vt::platform::ScaledMenuLook> menuLookAtInterfaceScale();

/** The options with their minimum width and standard row height (where given, in design
    pixels) grown by the scale. */
juce::PopupMenu::Options withInterfaceScale (const juce::PopupMenu::Options&, float scale);

/** Shows the menu, drawn at the interface scale (menuLookAtInterfaceScale), and, once it has closed and `done` has run, repaints every window of ours
    under the screen area the menu covered, so no piece of it stays behind whatever the chosen
    item opened, and gives the keyboard back to the window the menu belongs to. */
void showMenuRepaintingBehind (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)> done);

/** The screen area the open menus (and other temporary windows) cover. */
juce::Rectangle<int> temporaryWindowsArea();

/** Repaints the part of every lasting window of ours that lies under a screen area. */
void repaintWindowsUnder (juce::Rectangle<int> screenArea);

/** Call as a dialog or prompt opens, and run what it returns once it has closed: the window
    that had the keyboard (or the owner's window) takes it back, as a window manager would
    hand it back (without one nobody does, and keys typed next go nowhere). */
std::function<void()> keyboardReturnsOnClose (juce::Component* owner = nullptr);

/** Call as a dialog or prompt opens in a window of its own: once the system shows that window,
    it takes the keyboard, into `field` when given (a prompt's text field; the framework's own
    choice there would be the first button, and typing would go nowhere). The request a window
    makes as it opens is dropped while it is not on screen yet, so it is made again until taken. */
void keyboardGoesToWhenShown (juce::Component& window, juce::Component* field = nullptr);
} // namespace vt::ui
