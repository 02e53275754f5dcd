#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vt::test
{
/** Another program on the display, on a connection of its own: it opens windows, takes the
    keyboard focus and, as a window manager does, makes a window the active one or minimises
    one of ours. Each call returns once the server has done it. */
class OtherProgram
{
public:
    OtherProgram();
    ~OtherProgram();
    OtherProgram (const OtherProgram&) = delete;
    OtherProgram& operator= (const OtherProgram&) = delete;

    bool ready() const noexcept { return display != nullptr; }

    /** Opens a window of its own over an area of the screen, on top of every other; 0 when it
        cannot. */
    unsigned long openWindow (juce::Rectangle<int> screenArea);
    /** Raises one of its windows over every other, or lowers it under every other. */
    void raise (unsigned long window);
    void lower (unsigned long window);
    /** Gives one of its windows the keyboard focus. */
    void takeFocus (unsigned long window);
    /** Names a window the active one (_NET_ACTIVE_WINDOW on the root), as a window manager does
        when the musician switches to it; 0 names none. */
    void makeActive (unsigned long window);
    /** As a window manager minimises a window of ours: iconic (WM_STATE) and unmapped, or, as
        some keep minimised windows mapped, hidden (_NET_WM_STATE_HIDDEN) only. */
    void minimise (const juce::Component& window, bool unmap);
    /** Undoes minimise: the window mapped, neither iconic nor hidden. */
    void restore (const juce::Component& window);

private:
    void* display = nullptr;
    std::vector<unsigned long> windows;
};
} // namespace vt::test
