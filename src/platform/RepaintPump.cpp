// The framework's X classes are declared only with the X headers; those define macros (None,
// Bool, Status, ...) that clash with other files, so this file stays out of unity batches.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/RepaintPump.h"
#include "platform/StrandedInputWake.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace vt::platform
{
namespace
{
    class Pump;
    std::unique_ptr<Pump>& thePump()
    {
        static std::unique_ptr<Pump> pump;
        return pump;
    }

    void repaintAsked (juce::Component& top);

    /** Sits on a window's top component and hears every repaint asked of it or anything in it.
        A top component is painted whole by its window, never through this; should it become a
        child, it paints as it would without. */
    class Hook final : public juce::CachedComponentImage,
                       private juce::ComponentListener
    {
    public:
        explicit Hook (juce::Component& c) : component (c) { component.addComponentListener (this); }
        ~Hook() override
        {
            if (listening)
                component.removeComponentListener (this);
        }
        void paint (juce::Graphics& g) override { component.paintEntireComponent (g, false); }
        bool invalidateAll() override
        {
            repaintAsked (component);
            return true;
        }
        bool invalidate (const juce::Rectangle<int>&) override
        {
            repaintAsked (component);
            return true;
        }
        void releaseResources() override {}

    private:
#if ! (JUCE_LINUX || JUCE_BSD)
        // A window mapped again (restored from minimised, or shown anew) is painted whole at
        // once, rather than on the slow frame clock that would otherwise answer the window
        // system's request to draw it. On X the exposure watch hears that request itself; there
        // the framework also brings a window to the front on every click in it, and painting it
        // whole then would put a whole window's paint before whatever the click opens.
        void componentBroughtToFront (juce::Component& c) override { c.repaint(); }
#endif
        // The component's listeners go before its cached image does.
        void componentBeingDeleted (juce::Component& c) override
        {
            c.removeComponentListener (this);
            listening = false;
        }

        juce::Component& component;
        bool listening = true;
    };

    void windowsExposed();
    void windowMade();

#if JUCE_LINUX || JUCE_BSD
    /** Hears, as Xlib sends each request, that the process has made a window. A window opened
        without the focus (a tip, a menu) has nothing else to say it is there: its first paint
        goes to its own (slow) frame clock, and its request to be mapped waits in Xlib's output
        buffer for whatever sends it next, so the X server neither shows it nor asks for it to
        be drawn until then. Xlib calls a routine the client may set after every request it
        makes; this one chains on to what was set before and compares the newest window's id
        with the last one seen, on the message thread only. Installed while the pump exists, on
        the framework's connection. */
    class WindowWatch
    {
    public:
        using AfterFunction = int (*) (::Display*);
        using SetAfterFunction = AfterFunction (*) (::Display*, AfterFunction);

        WindowWatch()
        {
            auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
            display = system != nullptr ? system->getDisplay() : nullptr;
            if (display == nullptr || ! xlib.open ("libX11.so.6"))
                return;
            set = reinterpret_cast<SetAfterFunction> (xlib.getFunction ("XSetAfterFunction"));
            if (set == nullptr)
                return;
            newestSeen() = newestWindow();
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            previous() = set (display, &afterRequest);
            installed = true;
        }

        ~WindowWatch()
        {
            auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
            if (! installed || system == nullptr || system->getDisplay() != display)
                return;
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            // Put back what was there, unless something was set after this.
            const auto current = set (display, previous());
            if (current != &afterRequest)
                set (display, current);
            previous() = nullptr;
        }

    private:
        static AfterFunction& previous()
        {
            static AfterFunction routine = nullptr;
            return routine;
        }
        static int& newestSeen()
        {
            static int id = 0;
            return id;
        }
        /** The id of the window made last (ids only grow), 0 with none. */
        static int newestWindow()
        {
            const int count = juce::ComponentPeer::getNumPeers();
            auto* peer = count > 0 ? juce::ComponentPeer::getPeer (count - 1) : nullptr;
            return peer != nullptr ? static_cast<int> (peer->getUniqueID()) : 0;
        }

        // Runs inside Xlib after each request; it makes none of its own.
        static int afterRequest (::Display* d)
        {
            const int result = previous() != nullptr ? previous() (d) : 0;
            if (juce::MessageManager::existsAndIsCurrentThread())
                if (const int newest = newestWindow(); newest != newestSeen())
                {
                    newestSeen() = newest;
                    windowMade();
                }
            return result;
        }

        juce::DynamicLibrary xlib;
        ::Display* display = nullptr;
        SetAfterFunction set = nullptr;
        bool installed = false;
    };

    /** Hears, as Xlib takes them off the connection, the X server's requests to draw part of a
        window (a window mapped, or uncovered): the framework would draw that part only on the
        window's next (slow) frame. Xlib converts each event from the wire through a routine the
        client may chain onto; this one passes everything on unchanged and only notes the parts
        exposed. Installed while the pump exists, on the framework's connection. */
    class ExposureWatch
    {
    public:
        using WireToEvent = int (*) (::Display*, ::XEvent*, void*);
        using SetWireToEvent = WireToEvent (*) (::Display*, int, WireToEvent);

        ExposureWatch()
        {
            auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
            display = system != nullptr ? system->getDisplay() : nullptr;
            if (display == nullptr || ! xlib.open ("libX11.so.6"))
                return;
            set = reinterpret_cast<SetWireToEvent> (xlib.getFunction ("XESetWireToEvent"));
            if (set == nullptr)
                return;
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            previous() = set (display, Expose, &onWire);
            if (previous() == nullptr) // (none chained yet: Xlib's own converts core events)
                previous() = reinterpret_cast<WireToEvent> (xlib.getFunction ("_XWireToEvent"));
            installed = true;
        }

        ~ExposureWatch()
        {
            auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
            if (! installed || system == nullptr || system->getDisplay() != display)
                return; // (the connection went first, and the routine with it)
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            // Put back what was there, unless something chained on after this.
            const auto current = set (display, Expose, previous());
            if (current != &onWire)
                set (display, Expose, current);
            previous() = nullptr;
        }

        /** A part of a window the server asked to be drawn (in the window's pixels). */
        struct Exposure
        {
            ::Window window;
            juce::Rectangle<int> area;
        };

        /** The parts exposed since the last call, and whether more were than it could note. */
        static std::vector<Exposure> take (bool& overflowed)
        {
            std::vector<Exposure> result (exposed().begin(), exposed().begin() + static_cast<std::ptrdiff_t> (exposedCount()));
            overflowed = overflow();
            exposedCount() = 0;
            overflow() = false;
            return result;
        }

    private:
        static WireToEvent& previous()
        {
            static WireToEvent routine = nullptr;
            return routine;
        }
        static std::array<Exposure, 32>& exposed()
        {
            static std::array<Exposure, 32> parts {};
            return parts;
        }
        static size_t& exposedCount()
        {
            static size_t count = 0;
            return count;
        }
        static bool& overflow()
        {
            static bool flag = false;
            return flag;
        }

        // Runs inside Xlib with the display locked: it notes the part and asks the message loop
        // for a paint.
        static int onWire (::Display* d, ::XEvent* event, void* wire)
        {
            auto* routine = previous();
            const int keep = routine != nullptr ? routine (d, event, wire) : 0;
            if (keep == 0 || event->type != Expose || ! juce::MessageManager::existsAndIsCurrentThread())
                return keep;
            const auto& e = event->xexpose;
            auto& count = exposedCount();
            if (count < exposed().size())
                exposed()[count++] = { e.window, { e.x, e.y, e.width, e.height } };
            else
                overflow() = true;
            windowsExposed();
            return keep;
        }

        juce::DynamicLibrary xlib;
        ::Display* display = nullptr;
        SetWireToEvent set = nullptr;
        bool installed = false;
    };
#endif

    class Pump final : private juce::Timer,
                       private juce::AsyncUpdater,
                       private juce::FocusChangeListener
    {
    public:
        Pump()
        {
            slowFrameClocks();
            hookWindows();
            juce::Desktop::getInstance().addFocusChangeListener (this);
        }

        ~Pump() override
        {
            juce::Desktop::getInstance().removeFocusChangeListener (this);
            cancelPendingUpdate();
            stopTimer();
            for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
                if (auto* peer = juce::ComponentPeer::getPeer (i))
                    if (auto& top = peer->getComponent(); dynamic_cast<Hook*> (top.getCachedComponentImage()) != nullptr)
                        top.setCachedComponentImage (nullptr);
            auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
            for (int i = 0; i < displays.displays.size() && i < static_cast<int> (ownRates.size()); ++i)
                displays.displays.getReference (i).verticalFrequencyHz = ownRates[static_cast<size_t> (i)];
        }

        void add (juce::Component& window, std::function<void()> onRepaint)
        {
            auto client = std::make_unique<Client> (window, std::move (onRepaint), *this);
            clients.push_back (std::move (client));
        }

        void remove (juce::Component& window)
        {
            clients.erase (std::remove_if (clients.begin(), clients.end(), [&window] (const auto& c) { return c->window == &window; }), clients.end());
        }

        bool empty() const noexcept { return clients.empty(); }
        bool pumping() const noexcept { return isTimerRunning() || isUpdatePending(); }

        void asked (juce::Component& top)
        {
            if (auto* peer = top.getPeer())
                want (peer);
            paintSoon();
            for (const auto& c : clients)
                if (c->onRepaint && (c->window == &top || top.isParentOf (c->window)))
                    c->onRepaint();
        }

        /** What the X server asks to be drawn in a window counts, for its clients, as a repaint
            asked there (a window mapped again is drawn at its server's request). */
        void tellClientsIn (juce::ComponentPeer& peer)
        {
            for (const auto& c : clients)
                if (c->onRepaint && c->window->getPeer() == &peer)
                    c->onRepaint();
        }

        void paintNow()
        {
            if (painting)
                return;
            paintWanted();
            if (wanted.empty())
                stopTimer();
            else if (! isTimerRunning())
                startTimer (RepaintPump::paintIntervalMs);
        }

        /** Hooks every window found without one; a new window is painted at once, since what it
            asked before it was found waits for its frame clock. */
        void hookWindows()
        {
            for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
                if (auto* peer = juce::ComponentPeer::getPeer (i))
                    if (auto& top = peer->getComponent(); top.getCachedComponentImage() == nullptr)
                    {
                        top.setCachedComponentImage (new Hook (top)); // repaints it, which wakes the pump
                        want (peer);
                    }
            if (! wanted.empty())
                paintSoon();
        }

        /** The process made a window: it is found, painted and sent to the X server (its
            request to be mapped with it) once the work under way is done. */
        void made()
        {
            if (! isUpdatePending())
                triggerAsyncUpdate();
        }

        /** The X server asked for parts of windows to be drawn: they are drawn now, after the
            framework has taken the requests, rather than on the windows' slow frame clocks. A
            window the framework has just opened (a menu, a dialog, a tip) is exposed when it is
            mapped: it is found here and drawn at once. */
        void exposed()
        {
            if (! isUpdatePending())
                triggerAsyncUpdate();
        }

    private:
        /** A window served, with what it is told of repaints. Its window is hooked as soon as it
            is put on the screen, and on each of its (slow) frames the process's other windows
            are looked for: one the framework opened without taking the focus (a menu, a tip)
            is found within a frame, and from then on painted as soon as it changes.
            On each frame the window also keeps its picture (the image it is painted in before it
            goes to the screen): the framework lets that go on a frame once three seconds have
            passed without a paint, and the first paint after a rest then makes and clears a new
            one as big as what it paints, which delays what the musician asked for (playback
            starting, a menu's window). A paint of nothing, asked before the framework looks,
            marks the picture as in use. (The picture lives in memory shared with the X server:
            a process killed or crashed while the window is open leaves it behind, as one did
            before within three seconds of any paint.) */
        struct Client : private juce::ComponentMovementWatcher
        {
            Client (juce::Component& w, std::function<void()> f, Pump& p)
                : juce::ComponentMovementWatcher (&w), window (&w), onRepaint (std::move (f)), pump (p),
                  frames (&w, [this] { onFrame(); })
            {
            }
            void onFrame()
            {
                pump.hookWindows();
                if (auto* peer = window->getPeer())
                    peer->performAnyPendingRepaintsNow();
            }
            void componentPeerChanged() override { pump.hookWindows(); }
            void componentMovedOrResized (bool, bool) override {}
            void componentVisibilityChanged() override {}
            using juce::ComponentMovementWatcher::componentMovedOrResized;

            juce::Component* window;
            std::function<void()> onRepaint;
            Pump& pump;
            juce::VBlankAttachment frames;
        };

        /** Every display's refresh rate, as the windows' frame clocks read it when a window is
            made or moved, becomes the slow one (the framework reads it again after a change of
            displays, so this looks each time). */
        void slowFrameClocks()
        {
            auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
            for (int i = 0; i < displays.displays.size(); ++i)
            {
                auto& rate = displays.displays.getReference (i).verticalFrequencyHz;
                if (rate == std::optional<double> (static_cast<double> (RepaintPump::slowFrameHz)))
                    continue;
                if (static_cast<size_t> (i) >= ownRates.size())
                    ownRates.resize (static_cast<size_t> (i) + 1);
                ownRates[static_cast<size_t> (i)] = rate;
                rate = static_cast<double> (RepaintPump::slowFrameHz);
            }
        }

        // A window that opens taking the focus (a dialog, a chooser) is found at once. Elsewhere
        // a window that takes the focus back (raised, or restored from minimised) is painted
        // whole at once: what the window system alone asks to be redrawn would otherwise wait
        // for the slow frame clock. On X the exposure watch hears those requests itself, and
        // the focus comes back each time a menu of the window closes: painting all of the
        // window then would draw it whole again after whatever the chosen item opened.
        void globalFocusChanged (juce::Component* focused) override
        {
            hookWindows();
#if ! (JUCE_LINUX || JUCE_BSD)
            auto* peer = focused != nullptr ? focused->getPeer() : nullptr;
            if (peer != nullptr && peer != focusedPeer)
                peer->getComponent().repaint();
            focusedPeer = peer;
#else
            juce::ignoreUnused (focused);
#endif
        }

        void want (juce::ComponentPeer* peer)
        {
            if (std::find (wanted.begin(), wanted.end(), peer) == wanted.end())
                wanted.push_back (peer);
        }

        /** The first request after a pause is painted as soon as the message loop is free; one
            that comes within a paint interval of the last paint waits for the timer, set for the
            end of that interval, which paints what came meanwhile together and stops once it
            finds nothing more to paint. A lone paint leaves no timer running. */
        void paintSoon()
        {
            if (painting || isTimerRunning() || isUpdatePending())
                return;
            const double since = juce::Time::getMillisecondCounterHiRes() - lastPaintMs;
            if (since >= RepaintPump::paintIntervalMs)
                triggerAsyncUpdate();
            else
                startTimer (std::max (1, static_cast<int> (std::ceil (RepaintPump::paintIntervalMs - since))));
        }

        void handleAsyncUpdate() override
        {
#if JUCE_LINUX || JUCE_BSD
            bool everyWindow = false;
            const auto parts = ExposureWatch::take (everyWindow);
            if (! parts.empty() || everyWindow)
            {
                // An event read during a round trip outside the framework's handler waits in
                // Xlib's queue: that handler takes it first, as it would. What it handles may
                // close the last window served, and this pump with it.
                drainXQueue();
                if (thePump().get() != this)
                    return;
                // The parts are asked of the windows here too: the framework may not have
                // handled their events yet (they wait in its queue when they were read by a
                // round trip made while handling the message loop's other work).
                for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
                    if (auto* peer = juce::ComponentPeer::getPeer (i))
                    {
                        const auto handle = reinterpret_cast<::Window> (peer->getNativeHandle());
                        bool exposedHere = everyWindow;
                        for (const auto& part : parts)
                            if (part.window == handle)
                            {
                                peer->repaint ((part.area.toDouble() / peer->getPlatformScaleFactor()).getSmallestIntegerContainer());
                                exposedHere = true;
                            }
                        if (everyWindow)
                            peer->repaint (peer->getComponent().getLocalBounds());
                        if (exposedHere)
                        {
                            want (peer);
                            tellClientsIn (*peer);
                        }
                    }
            }
#endif
            paintWanted();
            // What painting asked, and a window the server was not done with, wait an interval.
            if (! wanted.empty() && ! isTimerRunning())
                startTimer (RepaintPump::paintIntervalMs);
        }

#if JUCE_LINUX || JUCE_BSD
        static void drainXQueue()
        {
            auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
            auto* display = system != nullptr ? system->getDisplay() : nullptr;
            if (display == nullptr)
                return;
            int queued = 0;
            {
                const juce::XWindowSystemUtilities::ScopedXLock lock;
                queued = juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready);
            }
            if (queued > 0)
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (juce::X11Symbols::getInstance()->xConnectionNumber (display));
        }
#endif

        void timerCallback() override
        {
            paintWanted();
            if (wanted.empty())
                stopTimer();
            else if (getTimerInterval() != RepaintPump::paintIntervalMs)
                startTimer (RepaintPump::paintIntervalMs);
        }

        void paintWanted()
        {
            const juce::ScopedValueSetter<bool> inPaint (painting, true);
            slowFrameClocks();
            hookWindows();
            auto peers = std::move (wanted);
            wanted.clear();
            lastPaintMs = juce::Time::getMillisecondCounterHiRes();
            for (auto* peer : peers)
            {
                if (! juce::ComponentPeer::isValidPeer (peer))
                    continue;
#if JUCE_LINUX || JUCE_BSD
                // A window whose last paint the X server has not finished with waits for it,
                // as its frame clock would.
                auto* system = juce::XWindowSystem::getInstance();
                const auto handle = reinterpret_cast<::Window> (peer->getNativeHandle());
                system->processPendingPaintsForWindow (handle);
                if (system->getNumPaintsPendingForWindow (handle) > 0)
                {
                    if (std::find (wanted.begin(), wanted.end(), peer) == wanted.end())
                        wanted.push_back (peer);
                    continue;
                }
#endif
                peer->performAnyPendingRepaintsNow();
            }
#if JUCE_LINUX || JUCE_BSD
            // The framework leaves its drawing in Xlib's output buffer, for whatever reads or
            // writes the connection next to send: on a window at rest that may be a slow frame
            // away. It goes to the server now.
            if (! peers.empty())
                RepaintPump::sendDrawing();
#endif
            StrandedInputWake::wakeIfInputWaits();
        }

        std::vector<std::unique_ptr<Client>> clients;
        std::vector<juce::ComponentPeer*> wanted;
        std::vector<std::optional<double>> ownRates;
#if ! (JUCE_LINUX || JUCE_BSD)
        juce::ComponentPeer* focusedPeer = nullptr; // compared only, never dereferenced
#endif
        bool painting = false; // the timer that follows a paint serves what painting asks
        double lastPaintMs = -1.0e9;
#if JUCE_LINUX || JUCE_BSD
        ExposureWatch exposureWatch;
        WindowWatch windowWatch;
#endif
    };

    void windowsExposed()
    {
        if (auto& pump = thePump())
            pump->exposed();
    }

    void windowMade()
    {
        if (auto& pump = thePump())
            pump->made();
    }

    void repaintAsked (juce::Component& top)
    {
        if (auto& pump = thePump())
            pump->asked (top);
    }
} // namespace

RepaintPump::RepaintPump (juce::Component& w, std::function<void()> onRepaint) : window (w)
{
    auto& pump = thePump();
    if (pump == nullptr)
        pump = std::make_unique<Pump>();
    pump->add (window, std::move (onRepaint));
}

RepaintPump::~RepaintPump()
{
    auto& pump = thePump();
    if (pump == nullptr)
        return;
    pump->remove (window);
    if (pump->empty())
        pump.reset();
}

void RepaintPump::paintNow()
{
    if (auto& pump = thePump())
        pump->paintNow();
}

void RepaintPump::sendDrawing()
{
#if JUCE_LINUX || JUCE_BSD
    if (auto* system = juce::XWindowSystem::getInstanceWithoutCreating(); system != nullptr && system->getDisplay() != nullptr)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xFlush (system->getDisplay());
    }
#endif
}

bool RepaintPump::isPumping() noexcept { return thePump() != nullptr && thePump()->pumping(); }

int RepaintPump::pumpCount() noexcept { return thePump() != nullptr ? 1 : 0; }

bool RepaintPump::isViewable (juce::ComponentPeer& peer)
{
#if JUCE_LINUX || JUCE_BSD
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return true;
    ::XWindowAttributes attributes {};
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (display, reinterpret_cast<::Window> (peer.getNativeHandle()), &attributes) == 0)
        return true;
    // IsUnviewable: mapped, but a window it sits in is not.
    return attributes.map_state == IsViewable;
#else
    juce::ignoreUnused (peer);
    return true;
#endif
}
} // namespace vt::platform
