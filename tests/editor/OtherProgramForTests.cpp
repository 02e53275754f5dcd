// The X headers' macros (Bool, None, Status, ...) clash with the test framework's names: the X
// calls stay in this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "OtherProgramForTests.h"

#include <dlfcn.h>

#include <cstdlib>

namespace vt::test
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
    ::Display* asDisplay (void* d) { return static_cast<::Display*> (d); }

    ::Window handleOf (const juce::Component& window)
    {
        // A component has a peer only while it is on the desktop; 0 stands for no window, and
        // callers stop on it.
        const auto* peer = window.getPeer();
        return peer != nullptr ? static_cast<::Window> (reinterpret_cast<std::uintptr_t> (peer->getNativeHandle())) : 0;
    }
} // namespace

OtherProgram::OtherProgram()
{
    // Without DISPLAY the pointer stays null and ready() is false. The nullptr argument makes Xlib
    // take the display name from that same variable.
    if (std::getenv ("DISPLAY") != nullptr)
        display = juce::X11Symbols::getInstance()->xOpenDisplay (nullptr);
}

OtherProgram::~OtherProgram()
{
    if (display == nullptr)
        return;
    auto* x = juce::X11Symbols::getInstance();
    for (const auto w : windows)
        x->xDestroyWindow (asDisplay (display), w);
    // Waits until the server has handled the destroy requests, so the windows are gone before the
    // destructor returns.
    x->xSync (asDisplay (display), False);
    x->xCloseDisplay (asDisplay (display));
}

unsigned long OtherProgram::openWindow (juce::Rectangle<int> area)
{
    if (display == nullptr)
        return 0;
    auto* x = juce::X11Symbols::getInstance();
    auto* d = asDisplay (display);
    XSetWindowAttributes attributes {};
    attributes.background_pixel = 0x808080;
    // The value mask names only the background pixel, so the server ignores the other zeroed
    // attributes.
    const auto w = x->xCreateWindow (d, x->xDefaultRootWindow (d), area.getX(), area.getY(), static_cast<unsigned> (area.getWidth()),
                                     static_cast<unsigned> (area.getHeight()), 0, CopyFromParent, InputOutput, nullptr, CWBackPixel,
                                     &attributes);
    // Kept so that the destructor can destroy it.
    windows.push_back (w);
    x->xMapRaised (d, w);
    // Xlib buffers requests; the sync sends them and waits for the server to process them, which
    // is why the calls here end with one.
    x->xSync (d, False);
    return w;
}

// Needs a connected display: here, as in lower, takeFocus and makeActive, the pointer goes to Xlib
// without a null check.
void OtherProgram::raise (unsigned long window)
{
    // On a mapped window, mapping it raised only raises it.
    auto* x = juce::X11Symbols::getInstance();
    x->xMapRaised (asDisplay (display), window);
    x->xSync (asDisplay (display), False);
}

void OtherProgram::lower (unsigned long window)
{
    // The framework's table of Xlib calls has no lowering.
    static const auto lowerWindow = [] {
        // Looked up once, on the first call. The library handle is never closed, so the function
        // pointer stays valid; if the library or the symbol is not found, the pointer is null and
        // lower does nothing.
        void* lib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        return lib != nullptr ? reinterpret_cast<int (*) (::Display*, ::Window)> (::dlsym (lib, "XLowerWindow")) : nullptr;
    }();
    if (lowerWindow == nullptr)
        return;
    lowerWindow (asDisplay (display), window);
    juce::X11Symbols::getInstance()->xSync (asDisplay (display), False);
}

void OtherProgram::takeFocus (unsigned long window)
{
    auto* x = juce::X11Symbols::getInstance();
    // The window must be viewable, or the server answers with an error. If it later stops being
    // viewable, the focus reverts to the pointer root.
    x->xSetInputFocus (asDisplay (display), window, RevertToPointerRoot, CurrentTime);
    x->xSync (asDisplay (display), False);
}

void OtherProgram::makeActive (unsigned long window)
{
    auto* x = juce::X11Symbols::getInstance();
    auto* d = asDisplay (display);
    // Xlib takes format 32 property data as an array of long, even where long has 64 bits, so the
    // window id is widened to long before its address is passed.
    const long value = static_cast<long> (window);
    x->xChangeProperty (d, x->xDefaultRootWindow (d), x->xInternAtom (d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*> (&value), 1);
    x->xSync (d, False);
}

void OtherProgram::minimise (const juce::Component& window, bool unmap)
{
    const auto w = handleOf (window);
    // Does nothing without a connection or when the component has no native window.
    if (display == nullptr || w == 0)
        return;
    auto* x = juce::X11Symbols::getInstance();
    auto* d = asDisplay (display);
    if (unmap)
    {
        const auto wmState = x->xInternAtom (d, "WM_STATE", False);
        // WM_STATE holds two values, the state and the icon window; 0 means there is no icon
        // window. The atom serves as both the property's name and its type.
        const long state[] = { IconicState, 0 };
        x->xChangeProperty (d, w, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (state), 2);
        // Unmapped after the property is written, so a program reacting to the unmapping already
        // finds the iconic state.
        x->xUnmapWindow (d, w);
    }
    else
    {
        const long hidden = static_cast<long> (x->xInternAtom (d, "_NET_WM_STATE_HIDDEN", False));
        // Replaces the whole list of states, so any other state the window had there is dropped.
        x->xChangeProperty (d, w, x->xInternAtom (d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*> (&hidden), 1);
    }
    x->xSync (d, False);
}

void OtherProgram::restore (const juce::Component& window)
{
    const auto w = handleOf (window);
    if (display == nullptr || w == 0)
        return;
    auto* x = juce::X11Symbols::getInstance();
    auto* d = asDisplay (display);
    // Clears the marks of both ways to minimise, so the caller need not say which was used:
    // deleting an absent property or mapping a mapped window changes nothing.
    x->xDeleteProperty (d, w, x->xInternAtom (d, "WM_STATE", False));
    x->xDeleteProperty (d, w, x->xInternAtom (d, "_NET_WM_STATE", False));
    x->xMapWindow (d, w);
    x->xSync (d, False);
}
#else
// Without X11 the display stays null, so ready() is false, openWindow returns 0 and the other
// calls do nothing.
OtherProgram::OtherProgram() = default;
OtherProgram::~OtherProgram() = default;
unsigned long OtherProgram::openWindow (juce::Rectangle<int>) { return 0; }
void OtherProgram::raise (unsigned long) {}
void OtherProgram::lower (unsigned long) {}
void OtherProgram::takeFocus (unsigned long) {}
void OtherProgram::makeActive (unsigned long) {}
void OtherProgram::minimise (const juce::Component&, bool) {}
void OtherProgram::restore (const juce::Component&) {}
#endif
} // namespace vt::test
