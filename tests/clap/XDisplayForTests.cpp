/*
 * Gives tests an X display and the means to make windows, read them back and feed them input.
 * libX11 and libXtst are loaded at run time into a table of function pointers, which the other
 * methods call. The constructor loads that table, then connects to the display in DISPLAY or
 * starts an Xvfb server; on failure it leaves a reason in why, and the window methods must not be
 * used. Input takes two routes: events sent straight to a window, and XTEST input that the server
 * delivers as it does for real devices. The destructor undoes the connection, the server, the
 * environment and the error handler, in that order.
 */
#include "XDisplayForTests.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <type_traits>

namespace vt::test
{
// Xlib has one error handler for the whole process and it takes no user pointer, so the count is
// shared by the process too, not kept in an XDisplayForTests.
int& xErrorCount()
{
    static int count = 0;
    return count;
}

// The functions of both libraries. The display is passed as void* throughout, and the X11 pointers
// may be called only once load() has returned true.
struct XDisplayForTests::Xlib
{
    void* lib = nullptr;
    void* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (void*) = nullptr;
    unsigned long (*defaultRootWindow) (void*) = nullptr;
    unsigned long (*createSimpleWindow) (void*, unsigned long, int, int, unsigned, unsigned, unsigned, unsigned long, unsigned long) = nullptr;
    int (*mapWindow) (void*, unsigned long) = nullptr;
    int (*destroyWindow) (void*, unsigned long) = nullptr;
    int (*queryTree) (void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*) = nullptr;
    int (*getGeometry) (void*, unsigned long, unsigned long*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*) = nullptr;
    int (*free) (void*) = nullptr;
    int (*sync) (void*, int) = nullptr;
    void* (*getImage) (void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    unsigned long (*getPixel) (void*, int, int) = nullptr;
    int (*destroyImage) (void*) = nullptr;
    int (*getWindowAttributes) (void*, unsigned long, XWindowAttributes*) = nullptr;
    int (*sendEvent) (void*, unsigned long, int, long, XEvent*) = nullptr;
    unsigned char (*keysymToKeycode) (void*, unsigned long) = nullptr;
    int (*pending) (void*) = nullptr;
    int (*nextEvent) (void*, XEvent*) = nullptr;
    unsigned long (*internAtom) (void*, const char*, int) = nullptr;
    int (*getInputFocus) (void*, unsigned long*, int*) = nullptr;
    int (*changeProperty) (void*, unsigned long, unsigned long, unsigned long, int, int, const unsigned char*, int) = nullptr;
    int (*deleteProperty) (void*, unsigned long, unsigned long) = nullptr;
    int (*selectInput) (void*, unsigned long, long) = nullptr;
    // Stays null until an XTEST function is first wanted, so tests that don't need fake input run
    // without the library.
    void* xtst = nullptr;
    int (*fakeKeyEvent) (void*, unsigned, int, unsigned long) = nullptr;
    int (*fakeMotionEvent) (void*, int, int, int, unsigned long) = nullptr;
    int (*fakeButtonEvent) (void*, unsigned, int, unsigned long) = nullptr;

    /** The XTEST functions, loaded at the first use; false when the library is missing. */
    bool loadTest()
    {
        // The handle is kept, so a later call doesn't open the library again and the destructor
        // has one handle to close.
        if (xtst == nullptr)
            xtst = ::dlopen ("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (xtst == nullptr)
            return false;
        fakeKeyEvent = reinterpret_cast<decltype (fakeKeyEvent)> (::dlsym (xtst, "XTestFakeKeyEvent"));
        fakeMotionEvent = reinterpret_cast<decltype (fakeMotionEvent)> (::dlsym (xtst, "XTestFakeMotionEvent"));
        fakeButtonEvent = reinterpret_cast<decltype (fakeButtonEvent)> (::dlsym (xtst, "XTestFakeButtonEvent"));
        // Success needs the three functions together; a library that lacks one counts as missing.
        return fakeKeyEvent != nullptr && fakeMotionEvent != nullptr && fakeButtonEvent != nullptr;
    }
    using ErrorHandler = int (*) (void*, void*);
    ErrorHandler (*setErrorHandler) (ErrorHandler) = nullptr;
    ErrorHandler previousHandler = nullptr;

    bool load()
    {
        lib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr)
            return false;
        // The cast type is taken from the field itself, so a field's declared signature is what
        // the symbol gets called with. Nothing checks it against the library: a wrong parameter
        // list compiles and fails only when called.
        const auto sym = [this] (auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype (fn)>> (::dlsym (lib, name));
            return fn != nullptr;
        };
        // The chain stops at the first name that isn't found and leaves the later fields null. A
        // function added to the table needs its entry here as well, or it stays null although
        // load() succeeds.
        return sym (openDisplay, "XOpenDisplay") && sym (closeDisplay, "XCloseDisplay")
            && sym (defaultRootWindow, "XDefaultRootWindow") && sym (createSimpleWindow, "XCreateSimpleWindow")
            && sym (mapWindow, "XMapWindow") && sym (destroyWindow, "XDestroyWindow") && sym (queryTree, "XQueryTree")
            && sym (getGeometry, "XGetGeometry") && sym (free, "XFree") && sym (sync, "XSync")
            && sym (setErrorHandler, "XSetErrorHandler") && sym (getImage, "XGetImage") && sym (getPixel, "XGetPixel")
            && sym (destroyImage, "XDestroyImage") && sym (getWindowAttributes, "XGetWindowAttributes")
            && sym (sendEvent, "XSendEvent") && sym (keysymToKeycode, "XKeysymToKeycode") && sym (pending, "XPending")
            && sym (nextEvent, "XNextEvent") && sym (internAtom, "XInternAtom") && sym (changeProperty, "XChangeProperty")
            && sym (getInputFocus, "XGetInputFocus") && sym (deleteProperty, "XDeleteProperty")
            && sym (selectInput, "XSelectInput");
    }
};

// The order matters: the functions first, then the error handler, so that it is in place before a
// display is opened, then the connection. Each early return sets why and leaves display null.
XDisplayForTests::XDisplayForTests() : x (std::make_unique<Xlib>())
{
    if (! x->load())
    {
        why = "libX11 not available";
        return;
    }
    // Like any host: a protocol error is logged, not fatal (Xlib's default
    // handler exits the process). Plug-ins rely on the host for this.
    x->previousHandler = x->setErrorHandler ([] (void*, void*) {
        ++xErrorCount();
        return 0;
    });

    // Under CTest each test gets a server of its own: the keyboard focus, the stacking of
    // windows and what a covered window reads back are shared by every window on a display,
    // so tests running beside each other on one display would see each other's windows.
    const char* own = std::getenv ("VELTRANCIO_OWN_DISPLAY");
    const bool ownServer = own != nullptr && std::string (own) == "1";
    const char* existing = std::getenv ("DISPLAY");
    // The conditions run left to right, and the last one is also the attempt to connect. With an
    // own server wanted, or DISPLAY unset or empty, no attempt is made; a DISPLAY that can't be
    // opened leads to the same fallback.
    if (ownServer || existing == nullptr || *existing == 0 || (display = x->openDisplay (nullptr)) == nullptr)
    {
        // Xvfb picks a free display number itself and writes it to the descriptor given by
        // -displayfd once it is ready. Reading the pipe therefore yields the number and waits for
        // the server to start.
        int pipeFds[2];
        if (::pipe (pipeFds) != 0)
        {
            why = "pipe failed";
            return;
        }
        xvfbPid = ::fork();
        if (xvfbPid == 0)
        {
            ::close (pipeFds[0]);
            // The write end stays open across exec, so its number can be passed as an argument.
            const auto fd = std::to_string (pipeFds[1]);
            ::execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
                      static_cast<char*> (nullptr));
            ::_exit (127);
        }
        ::close (pipeFds[1]);
        std::string number;
        char c = 0;
        // Output of "99" and a newline gives the number 99 and DISPLAY ":99". If Xvfb can't be
        // run, the child exits and closes the last write end, so read returns 0 and the number
        // stays empty. This works only because the parent has closed its own write end first;
        // otherwise the read would wait for ever.
        while (::read (pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close (pipeFds[0]);
        // A failed fork ends up here as well: with no child holding the write end, the read has
        // already returned nothing.
        if (xvfbPid < 0 || number.empty())
        {
            why = "no display and Xvfb could not be started";
            return;
        }
        // Kept for the destructor. An empty value can't be told from an unset one there, and both
        // end as an unset variable.
        if (existing != nullptr)
            displayBefore = existing;
        ::setenv ("DISPLAY", (":" + number).c_str(), 1);
        display = x->openDisplay (nullptr);
        if (display == nullptr)
        {
            why = "could not open the Xvfb display";
            return;
        }
    }
}

namespace
{
/** Ends the server. It acts on SIGTERM when its wait for clients returns, and a signal that
    lands just before that wait begins goes unnoticed until the next request or the wait's own
    end, minutes later: the signal is repeated until the server has gone, and after two seconds
    it is killed outright. */
void stopServer (pid_t pid)
{
    // 200 tries with 10 ms between them make the two seconds, and each tenth try sends SIGTERM, so
    // the signal goes out every 100 ms, 20 times at most.
    for (int tries = 0; tries < 200; ++tries)
    {
        if (tries % 10 == 0)
            ::kill (pid, SIGTERM);
        // Collecting the exit status also reaps the child, so no zombie is left behind.
        if (::waitpid (pid, nullptr, WNOHANG) == pid)
            return;
        ::usleep (10000);
    }
    ::kill (pid, SIGKILL);
    ::waitpid (pid, nullptr, 0);
}
} // namespace

// The connection is closed while the server still runs, because losing the server under an open
// connection is an I/O error, on which Xlib by default ends the process. The libraries go last, as
// the calls before them run code inside them.
XDisplayForTests::~XDisplayForTests()
{
    if (display != nullptr)
        x->closeDisplay (display);
    if (xvfbPid > 0)
    {
        stopServer (xvfbPid);
        if (displayBefore.empty())
            ::unsetenv ("DISPLAY");
        else
            ::setenv ("DISPLAY", displayBefore.c_str(), 1);
    }
    // Null when the library is missing or load() stopped before reaching this function.
    if (x->setErrorHandler != nullptr)
        x->setErrorHandler (x->previousHandler);
    if (x->xtst != nullptr)
        ::dlclose (x->xtst);
    if (x->lib != nullptr)
        ::dlclose (x->lib);
}

unsigned long XDisplayForTests::createWindow (int width, int height, int atX, int atY)
{
    const auto w = x->createSimpleWindow (display, x->defaultRootWindow (display), atX, atY, static_cast<unsigned> (width),
                                          static_cast<unsigned> (height), 0, 0, 0);
    // Without this selection the server would not report focus changes on the window, and
    // keysReceivedBy() would count no focusIns.
    x->selectInput (display, w, FocusChangeMask);
    x->mapWindow (display, w);
    // Waits until the server has handled the requests. The plug-in uses the window id over a
    // connection of its own, where requests may otherwise overtake these.
    x->sync (display, 0);
    return w;
}

void XDisplayForTests::destroyWindow (unsigned long window)
{
    x->destroyWindow (display, window);
    x->sync (display, 0);
}

int XDisplayForTests::countChildren (unsigned long window)
{
    x->sync (display, 0);
    unsigned long root = 0, parent = 0;
    unsigned long* children = nullptr;
    unsigned count = 0;
    // A failed query gives -1, which a caller can tell from 0, a window without children.
    if (x->queryTree (display, window, &root, &parent, &children, &count) == 0)
        return -1;
    if (children != nullptr)
        x->free (children);
    return static_cast<int> (count);
}

unsigned long XDisplayForTests::firstChild (unsigned long window)
{
    x->sync (display, 0);
    unsigned long root = 0, parent = 0;
    unsigned long* children = nullptr;
    unsigned count = 0;
    if (x->queryTree (display, window, &root, &parent, &children, &count) == 0)
        return 0;
    // XQueryTree lists children from the bottom of the stacking order to the top, so with several
    // children this is the lowest one. A result of 0 means either no child or a failed query.
    const auto child = count > 0 ? children[0] : 0;
    if (children != nullptr)
        x->free (children);
    return child;
}

// Without a child the result is false and width and height are left untouched.
bool XDisplayForTests::firstChildSize (unsigned long window, unsigned& width, unsigned& height)
{
    const auto child = firstChild (window);
    if (child == 0)
        return false;
    unsigned long root = 0;
    int px = 0, py = 0;
    unsigned border = 0, depth = 0;
    return x->getGeometry (display, child, &root, &px, &py, &width, &height, &border, &depth) != 0;
}

// Tells whether an editor has drawn itself: a blank window has one colour, and the tests wait for
// more than 8. A result of 0 covers no child, an empty child and a failed read, so a caller can
// simply poll again.
int XDisplayForTests::coloursOfFirstChild (unsigned long window)
{
    const auto child = firstChild (window);
    if (child == 0)
        return 0;
    unsigned long root = 0;
    int px = 0, py = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (x->getGeometry (display, child, &root, &px, &py, &width, &height, &border, &depth) == 0 || width == 0 || height == 0)
        return 0;
    // Only the part on a 1280 x 1024 screen can be read back: a larger editor (its default
    // size is 1400 x 850) would make the whole-window read fail.
    width = std::min (width, 1024u);
    height = std::min (height, 768u);
    constexpr int zPixmap = 2;
    // The server refuses this for a window that isn't viewable or a rectangle that reaches off the
    // screen. The refusal comes back as null and goes through the error handler.
    auto* image = x->getImage (display, child, 0, 0, width, height, ~0ul, zPixmap);
    if (image == nullptr)
        return 0;
    std::set<unsigned long> colours;
    // Every third pixel in each direction is enough to tell a drawn window from a blank one and
    // keeps polling cheap: 800 x 500 takes 267 x 167 = 44589 samples instead of 400000.
    for (unsigned y = 0; y < height; y += 3)
        for (unsigned xx = 0; xx < width; xx += 3)
            colours.insert (x->getPixel (image, static_cast<int> (xx), static_cast<int> (y)));
    x->destroyImage (image);
    return static_cast<int> (colours.size());
}

bool XDisplayForTests::isViewable (unsigned long window)
{
    XWindowAttributes attributes {};
    // IsViewable asks for more than being mapped: the window's ancestors must be mapped too.
    return x->getWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Sends a press and a release straight to the window, without moving the display's pointer, so no
// crossing or motion events come with them. Use pointerTo() and leftButton() where those matter.
void XDisplayForTests::click (unsigned long window, int px, int py)
{
    XEvent event {};
    auto& b = event.xbutton;
    b.display = static_cast<Display*> (display);
    b.window = window;
    b.root = x->defaultRootWindow (display);
    // The root coordinates repeat the window's own, so they are not the real place on the screen
    // unless the window sits at its origin.
    b.x = b.x_root = px;
    b.y = b.y_root = py;
    b.button = Button1;
    b.same_screen = True;
    b.type = ButtonPress;
    // With an empty event mask the server hands the event to the client that created the window,
    // whatever that client has selected.
    x->sendEvent (display, window, False, NoEventMask, &event);
    b.type = ButtonRelease;
    // The state field describes the buttons just before the event, so the release carries button 1
    // as held while the press doesn't.
    b.state = Button1Mask;
    x->sendEvent (display, window, False, NoEventMask, &event);
    x->sync (display, 0);
}

void XDisplayForTests::pressSpace (unsigned long window)
{
    spaceKey (window, true);
    spaceKey (window, false);
}

// One half of a key stroke, sent to the given window whether or not it has the focus. pressSpace()
// joins the two halves; a test that holds the key calls them separately.
void XDisplayForTests::spaceKey (unsigned long window, bool down)
{
    XEvent event {};
    auto& k = event.xkey;
    k.display = static_cast<Display*> (display);
    k.window = window;
    k.root = x->defaultRootWindow (display);
    k.keycode = x->keysymToKeycode (display, XK_space);
    k.same_screen = True;
    // A release and a press at the same time are the key repeating; these are real ones.
    k.time = ++keyTime;
    k.type = down ? KeyPress : KeyRelease;
    x->sendEvent (display, window, False, NoEventMask, &event);
    x->sync (display, 0);
}

// The key goes in through XTEST, so the server sends it to whichever window has the keyboard
// focus. Only the key function is looked up here, so the pointer functions need not be present.
bool XDisplayForTests::spaceOnKeyboard (bool down)
{
    if (x->fakeKeyEvent == nullptr)
    {
        if (x->xtst == nullptr)
            x->xtst = ::dlopen ("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x->xtst != nullptr)
            x->fakeKeyEvent = reinterpret_cast<decltype (x->fakeKeyEvent)> (::dlsym (x->xtst, "XTestFakeKeyEvent"));
    }
    if (x->fakeKeyEvent == nullptr || x->fakeKeyEvent (display, x->keysymToKeycode (display, XK_space), down ? True : False, CurrentTime) == 0)
        return false;
    x->sync (display, 0);
    return true;
}

// The coordinates are those of the screen, not of a window, and -1 stands for the screen the
// pointer is on. A false result means that XTEST can't be used, which lets a test probe for it and
// skip.
bool XDisplayForTests::pointerTo (int px, int py)
{
    if ((x->fakeMotionEvent == nullptr && ! x->loadTest()) || x->fakeMotionEvent (display, -1, px, py, CurrentTime) == 0)
        return false;
    x->sync (display, 0);
    return true;
}

// Presses or releases at the pointer's present place, so pointerTo() comes first. A press needs
// its release, or the button stays down for the whole display.
bool XDisplayForTests::leftButton (bool down)
{
    if ((x->fakeButtonEvent == nullptr && ! x->loadTest()) || x->fakeButtonEvent (display, Button1, down ? True : False, CurrentTime) == 0)
        return false;
    x->sync (display, 0);
    return true;
}

unsigned long XDisplayForTests::inputFocus()
{
    unsigned long focus = 0;
    int revertTo = 0;
    // The answer need not be a window: 0 means no focus and 1 means that the focus follows the
    // pointer.
    x->getInputFocus (display, &focus, &revertTo);
    return focus;
}

void XDisplayForTests::setProcessId (unsigned long window, long pid)
{
    // Xlib takes data of format 32 as an array of long, even where long has 64 bits. An array of
    // 32-bit integers would be read wrongly, so the property setters below use long as well.
    const long value[] = { pid };
    x->changeProperty (display, window, x->internAtom (display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                       reinterpret_cast<const unsigned char*> (value), 1);
    x->sync (display, 0);
}

void XDisplayForTests::setTransientFor (unsigned long window, unsigned long owner)
{
    const long value[] = { static_cast<long> (owner) };
    x->changeProperty (display, window, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (value), 1);
    x->sync (display, 0);
}

void XDisplayForTests::setWindowType (unsigned long window, const char* typeName)
{
    // The value of this property is itself an atom, so the type name is interned too; False
    // creates the atom if the server doesn't know it yet.
    const long value[] = { static_cast<long> (x->internAtom (display, typeName, False)) };
    x->changeProperty (display, window, x->internAtom (display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                       reinterpret_cast<const unsigned char*> (value), 1);
    x->sync (display, 0);
}

// Sets the list on the root window, where window managers publish it, so it is visible to the
// other clients of the display and replaces the list that was there.
void XDisplayForTests::setClientList (const std::vector<unsigned long>& windows)
{
    const auto root = x->defaultRootWindow (display);
    const auto property = x->internAtom (display, "_NET_CLIENT_LIST", False);
    // An empty list removes the property, so readers find none rather than one of length zero.
    if (windows.empty())
        x->deleteProperty (display, root, property);
    else
    {
        const std::vector<long> values (windows.begin(), windows.end());
        x->changeProperty (display, root, property, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (values.data()),
                           static_cast<int> (values.size()));
    }
    x->sync (display, 0);
}

// Empties the connection's event queue and files what it finds under the window each event belongs
// to. Asking about one window therefore doesn't lose the events of another, and the counts add up
// from call to call.
XDisplayForTests::KeysSeen XDisplayForTests::keysReceivedBy (unsigned long window)
{
    // Brings in the events the server has already produced for this connection before the queue is
    // read.
    x->sync (display, 0);
    const auto space = x->keysymToKeycode (display, XK_space);
    while (x->pending (display) > 0)
    {
        XEvent event {};
        x->nextEvent (display, &event);
        if (event.type == FocusIn)
            ++keysSeen[event.xfocus.window].focusIns;
        // Drops the other event types, including the FocusIn just counted, before xkey is read:
        // that member of the union is valid only for key events.
        if (event.type != KeyPress && event.type != KeyRelease)
            continue;
        auto& seen = keysSeen[event.xkey.window];
        if (event.xkey.keycode != space)
            ++seen.otherKeys;
        else if (event.type == KeyPress)
            ++seen.spacePresses;
        else
            ++seen.spaceReleases;
    }
    return keysSeen[window];
}
}
