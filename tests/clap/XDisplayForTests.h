#pragma once
// An X display for GUI tests: the session's own when there is one, otherwise (or when
// VELTRANCIO_OWN_DISPLAY=1, as CTest sets it) a private Xvfb started for the test and
// stopped after it. Xlib is loaded with
// dlopen so the test host links nothing but the C library.
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vt::test
{
/** X protocol errors seen by the process while a display was open. */
int& xErrorCount();

class XDisplayForTests
{
public:
    XDisplayForTests();
    ~XDisplayForTests();
    XDisplayForTests (const XDisplayForTests&) = delete;
    XDisplayForTests& operator= (const XDisplayForTests&) = delete;

    /** Empty when a display is ready, otherwise why not. */
    const std::string& problem() const { return why; }
    /** Whether the display is a server started for this test alone, where no other test's
        window can take the keyboard focus or cover ours. */
    bool isOwnServer() const { return xvfbPid > 0 && why.empty(); }

    /** A window of ours on the root, at (x, y) of the screen. */
    unsigned long createWindow (int width, int height, int x = 0, int y = 0);
    void destroyWindow (unsigned long window);
    /** Children of a window, after a round trip to the server. */
    int countChildren (unsigned long window);
    /** Size of the first child of a window; false when it has none. */
    bool firstChildSize (unsigned long window, unsigned& width, unsigned& height);
    /** How many different colours a grid of samples over the first child of a
        window shows (0 when it has none): a painted editor shows several. */
    int coloursOfFirstChild (unsigned long window);
    /** The first child of a window, 0 when it has none. */
    unsigned long firstChild (unsigned long window);
    /** Whether the window and all its ancestors are mapped. */
    bool isViewable (unsigned long window);

    /** A left click at a point of a window, addressed to the program that made the window. */
    void click (unsigned long window, int x, int y);
    /** One Space press and its release, addressed to the program that made the window. */
    void pressSpace (unsigned long window);
    /** Space going down (again while held: the key repeating) or up, each at a later time. */
    void spaceKey (unsigned long window, bool down);
    /** Space going down or up on the display's own keyboard (the XTEST extension), as a
        musician's key does: it goes to the window with the keyboard focus, the server repeats
        it while held and its key state follows. False when the display cannot do it. */
    bool spaceOnKeyboard (bool down);

    /** The display's own pointer moved to a point of the screen, or its left button going down
        or up (the XTEST extension), as a musician's mouse does: the server sends the crossing,
        motion and button events to the window under it. False when the display cannot do it. */
    bool pointerTo (int x, int y);
    bool leftButton (bool down);

    /** The window with the keyboard focus (0 for none, 1 for the pointer's window). */
    unsigned long inputFocus();

    /** Marks a window as made by process `pid` (_NET_WM_PID), as toolkits do. */
    void setProcessId (unsigned long window, long pid);
    /** Marks a window as transient for another (WM_TRANSIENT_FOR), as a program's dialogs are. */
    void setTransientFor (unsigned long window, unsigned long owner);
    /** Gives a window a _NET_WM_WINDOW_TYPE, e.g. "_NET_WM_WINDOW_TYPE_UTILITY". */
    void setWindowType (unsigned long window, const char* typeName);
    /** Sets the root window's _NET_CLIENT_LIST as a window manager keeps it (windows in the
        order they were first mapped); an empty list removes it. */
    void setClientList (const std::vector<unsigned long>& windows);

    struct KeysSeen
    {
        int spacePresses = 0, spaceReleases = 0, otherKeys = 0;
        int focusIns = 0; ///< times the window got the keyboard focus
    };
    /** The key and focus events that reached a window of ours so far (events are read as they come). */
    KeysSeen keysReceivedBy (unsigned long window);

private:
    struct Xlib;
    std::unique_ptr<Xlib> x;
    void* display = nullptr;
    std::map<unsigned long, KeysSeen> keysSeen;
    unsigned long keyTime = 0; ///< the server time our key events carry, one step per event
    int xvfbPid = -1;
    std::string why, displayBefore;
};
}
