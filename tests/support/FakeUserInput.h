#pragma once
// Pointer moves, clicks and key strokes as if from the user (what xdotool sends), through the
// X server's test extension, and the screen's pixels as the server shows them. Xlib and the
// extension are loaded at run time, so a test without them skips instead of failing to link.
//
// The framework reads its X connection only when the connection's socket has news: events that
// one of its own round trips (a focus or pointer query from a timer) pulled into Xlib's queue
// wait there until something else arrives. A real hand on a mouse keeps sending motion; these
// fake events stop, so a click could wait forever. While the user is "active", this object
// nudges the framework's connection every few milliseconds with an empty message to one of its
// windows, so whatever waits in its queue is handled. clickAndRest() ends that: the hand stays
// still after the click, and the window has only its own work to show what it must.
#include "support/PumpUntil.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <algorithm>
#include <initializer_list>

namespace vt::test
{
class FakeUserInput : private juce::Timer,
                      private juce::MouseListener
{
public:
    FakeUserInput()
    {
        x11 = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        xtst = ::dlopen ("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr || xtst == nullptr)
            return;
        open = reinterpret_cast<decltype (open)> (::dlsym (x11, "XOpenDisplay"));
        flush = reinterpret_cast<decltype (flush)> (::dlsym (x11, "XFlush"));
        sync = reinterpret_cast<decltype (sync)> (::dlsym (x11, "XSync"));
        toKeysym = reinterpret_cast<decltype (toKeysym)> (::dlsym (x11, "XStringToKeysym"));
        toKeycode = reinterpret_cast<decltype (toKeycode)> (::dlsym (x11, "XKeysymToKeycode"));
        getImage = reinterpret_cast<decltype (getImage)> (::dlsym (x11, "XGetImage"));
        getPixel = reinterpret_cast<decltype (getPixel)> (::dlsym (x11, "XGetPixel"));
        destroyImage = reinterpret_cast<decltype (destroyImage)> (::dlsym (x11, "XDestroyImage"));
        rootWindow = reinterpret_cast<decltype (rootWindow)> (::dlsym (x11, "XDefaultRootWindow"));
        motion = reinterpret_cast<decltype (motion)> (::dlsym (xtst, "XTestFakeMotionEvent"));
        button = reinterpret_cast<decltype (button)> (::dlsym (xtst, "XTestFakeButtonEvent"));
        key = reinterpret_cast<decltype (key)> (::dlsym (xtst, "XTestFakeKeyEvent"));
        sendEvent = reinterpret_cast<decltype (sendEvent)> (::dlsym (x11, "XSendEvent"));
        closeDisplay = reinterpret_cast<decltype (closeDisplay)> (::dlsym (x11, "XCloseDisplay"));
        mapWindow = reinterpret_cast<decltype (mapWindow)> (::dlsym (x11, "XMapWindow"));
        unmapWindow = reinterpret_cast<decltype (unmapWindow)> (::dlsym (x11, "XUnmapWindow"));
        if (open != nullptr && flush != nullptr && sync != nullptr && toKeysym != nullptr && toKeycode != nullptr && motion != nullptr
            && button != nullptr && key != nullptr && getImage != nullptr && getPixel != nullptr && destroyImage != nullptr
            && rootWindow != nullptr && sendEvent != nullptr && closeDisplay != nullptr && mapWindow != nullptr && unmapWindow != nullptr)
            display = open (nullptr);
        if (display != nullptr)
            beActive();
    }
    ~FakeUserInput() override
    {
        stopTimer();
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
        if (display != nullptr)
            closeDisplay (display);
    }
    FakeUserInput (const FakeUserInput&) = delete;
    FakeUserInput& operator= (const FakeUserInput&) = delete;

    bool ready() const { return display != nullptr; }

    void moveTo (juce::Point<int> screen)
    {
        beActive();
        motion (display, -1, screen.x, screen.y, 0);
        step();
    }

    void drag (juce::Point<int> from, juce::Point<int> to)
    {
        beActive();
        moveTo (from);
        button (display, 1, 1, 0);
        step();
        for (int i = 1; i <= 10; ++i)
            moveTo (from + (to - from) * i / 10);
        button (display, 1, 0, 0);
        step();
    }

    /** Button 1 is the left, 3 the right. */
    void click (juce::Point<int> screen, unsigned buttonNumber = 1)
    {
        moveTo (screen);
        button (display, buttonNumber, 1, 0);
        step();
        button (display, buttonNumber, 0, 0);
        step();
    }

    void click (const juce::Component& c, unsigned buttonNumber = 1) { click (c.getScreenBounds().getCentre(), buttonNumber); }

    /** One notch of the mouse wheel at a point, as the server sends it: a press and release of
        button 4 (away from the user, up) or 5 (towards the user, down). */
    void wheelNotch (juce::Point<int> screen, bool down)
    {
        moveTo (screen);
        const unsigned b = down ? 5u : 4u;
        button (display, b, 1, 0);
        button (display, b, 0, 0);
        step();
    }

    /** Clicks with the left button, then the hand rests: once the window has handled the
        release (true), nothing but the window's own work reaches its connection until the next
        input. Whatever must show after the click, the window has to paint by itself. */
    bool clickAndRest (juce::Point<int> screen)
    {
        released = false;
        juce::Desktop::getInstance().addGlobalMouseListener (this);
        click (screen);
        return PumpUntil { 5000 } ([this] { return released; });
    }

    /** The hand comes onto a point and clicks there at once after the window was left alone,
        and nothing else happens: the move, the press and the release reach the server in one
        go, and the framework's connection takes them into Xlib's queue with a round trip of its
        own (the pointer query a paint makes), the state in which an idle window meets a click.
        From here on nothing of the test's wakes the window: it must handle them by itself. */
    void moveAndClickUnattended (juce::Point<int> screen)
    {
        active = false;
        stopTimer();
        motion (display, -1, screen.x, screen.y, 0);
        button (display, 1, 1, 0);
        button (display, 1, 0, 0);
        sync (display, 0); // the server has sent them to the window's connection
        (void) juce::Desktop::getMousePosition();
    }

    /** The hand moves onto a point after the window was left alone, and nothing else happens:
        the server has sent the move to the window's connection when this returns, and nothing
        of the test's reads it there. */
    void moveUnattended (juce::Point<int> screen)
    {
        active = false;
        stopTimer();
        motion (display, -1, screen.x, screen.y, 0);
        sync (display, 0);
    }

    /** Presses the keys named by their X key names in order ("Control_L", "z"), then lets them
        go in reverse order, as a chord is typed. */
    void keys (std::initializer_list<const char*> names)
    {
        beActive();
        for (const auto* name : names)
        {
            key (display, keycodeOf (name), 1, 0);
            step();
        }
        for (auto it = std::rbegin (names); it != std::rend (names); ++it)
        {
            key (display, keycodeOf (*it), 0, 0);
            step();
        }
    }

    /** Takes a window off the screen and puts it back, as a window manager does when the
        window is minimised and restored: the framework hears of it only from the X server. */
    void unmapAndMapAgain (const juce::Component& window)
    {
        const auto* peer = window.getPeer();
        if (peer == nullptr)
            return;
        const auto handle = reinterpret_cast<unsigned long> (peer->getNativeHandle());
        unmapWindow (display, handle);
        sync (display, 0);
        mapWindow (display, handle);
        flush (display);
    }

    /** Takes a window off the screen (as a host hides the window it holds a plug-in's in), or
        puts it back, and waits until the server has done it. */
    void setMapped (const juce::Component& window, bool mapped)
    {
        const auto* peer = window.getPeer();
        if (peer == nullptr)
            return;
        const auto handle = reinterpret_cast<unsigned long> (peer->getNativeHandle());
        if (mapped)
            mapWindow (display, handle);
        else
            unmapWindow (display, handle);
        sync (display, 0);
    }

    /** What the screen shows in an area, opaque. */
    juce::Image screenImage (juce::Rectangle<int> area)
    {
        juce::Image out (juce::Image::RGB, std::max (1, area.getWidth()), std::max (1, area.getHeight()), true);
        flush (display);
        auto* image = getImage (display, rootWindow (display), area.getX(), area.getY(), static_cast<unsigned> (out.getWidth()),
                                static_cast<unsigned> (out.getHeight()), ~0ul, 2 /* ZPixmap */);
        if (image == nullptr)
            return {};
        for (int y = 0; y < out.getHeight(); ++y)
            for (int x = 0; x < out.getWidth(); ++x)
                out.setPixelAt (x, y, juce::Colour (0xff000000u | (static_cast<juce::uint32> (getPixel (image, x, y)) & 0xffffffu)));
        destroyImage (image);
        return out;
    }

private:
    /** An X client message as the server carries it (the layout of Xlib's XClientMessageEvent,
        padded to the size of its XEvent), spelled out so Xlib's headers and macros stay out. */
    struct ClientMessage
    {
        int type = 33; // ClientMessage
        unsigned long serial = 0;
        int sendEvent = 1;
        void* display = nullptr;
        unsigned long window = 0;
        unsigned long messageType = 0; // no atom: the framework ignores the message
        int format = 32;
        long data[5] {};
    };
    union XEventBuffer
    {
        ClientMessage message;
        long pad[24];
    };

    void timerCallback() override { nudgeFramework(); }

    void mouseUp (const juce::MouseEvent&) override
    {
        // Inside the window's handling of the release: nothing sent from here on wakes it.
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
        active = false;
        stopTimer();
        released = true;
    }

    void beActive()
    {
        active = true;
        startTimer (10);
    }

    /** Makes the framework's X socket readable, so it handles every event it has queued. */
    void nudgeFramework()
    {
        if (display == nullptr || ! active || juce::ComponentPeer::getNumPeers() == 0)
            return;
        XEventBuffer event {};
        event.message = ClientMessage {};
        event.message.window = reinterpret_cast<unsigned long> (juce::ComponentPeer::getPeer (0)->getNativeHandle());
        sendEvent (display, event.message.window, 0, 0, &event);
        flush (display);
    }

    unsigned keycodeOf (const char* name) { return toKeycode (display, toKeysym (name)); }

    void step()
    {
        flush (display);
        nudgeFramework();
        PumpUntil { 20 } ([] { return false; });
    }

    bool active = false;
    bool released = false;
    void* x11 = nullptr;
    void* xtst = nullptr;
    void* display = nullptr;
    void* (*open) (const char*) = nullptr;
    int (*flush) (void*) = nullptr;
    int (*sync) (void*, int) = nullptr;
    unsigned long (*toKeysym) (const char*) = nullptr;
    unsigned char (*toKeycode) (void*, unsigned long) = nullptr;
    void* (*getImage) (void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    unsigned long (*getPixel) (void*, int, int) = nullptr;
    int (*destroyImage) (void*) = nullptr;
    unsigned long (*rootWindow) (void*) = nullptr;
    int (*motion) (void*, int, int, int, unsigned long) = nullptr;
    int (*button) (void*, unsigned, int, unsigned long) = nullptr;
    int (*key) (void*, unsigned, int, unsigned long) = nullptr;
    int (*sendEvent) (void*, unsigned long, int, long, void*) = nullptr;
    int (*closeDisplay) (void*) = nullptr;
    int (*mapWindow) (void*, unsigned long) = nullptr;
    int (*unmapWindow) (void*, unsigned long) = nullptr;
};
} // namespace vt::test
