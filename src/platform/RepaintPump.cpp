// The framework's X classes are declared only with the X headers; those define macros (None,
// Bool, Status, ...) that clash with other files, so this file stays out of unity batches.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/RepaintPump.h"
#include "platform/StrandedInputWake.h"

#include <algorithm>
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
        // A window mapped again (restored from minimised, or shown anew) is painted whole at
        // once, rather than on the slow frame clock that would otherwise answer the window
        // system's request to draw it.
        void componentBroughtToFront (juce::Component& c) override { c.repaint(); }
        // The component's listeners go before its cached image does.
        void componentBeingDeleted (juce::Component& c) override
        {
            c.removeComponentListener (this);
            listening = false;
        }

        juce::Component& component;
        bool listening = true;
    };

    class Pump final : private juce::Timer,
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
        bool pumping() const noexcept { return isTimerRunning(); }

        void asked (juce::Component& top)
        {
            if (auto* peer = top.getPeer())
                if (std::find (wanted.begin(), wanted.end(), peer) == wanted.end())
                    wanted.push_back (peer);
            if (! isTimerRunning())
                startTimer (RepaintPump::paintIntervalMs);
            for (const auto& c : clients)
                if (c->onRepaint && (c->window == &top || top.isParentOf (c->window)))
                    c->onRepaint();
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
                        if (std::find (wanted.begin(), wanted.end(), peer) == wanted.end())
                            wanted.push_back (peer);
                    }
            if (! wanted.empty() && ! isTimerRunning())
                startTimer (RepaintPump::paintIntervalMs);
        }

    private:
        /** A window served, with what it is told of repaints. Its window is hooked as soon as it
            is put on the screen, and on each of its (slow) frames the process's other windows
            are looked for: one the framework opened without taking the focus (a menu, a tip)
            is found within a frame, and from then on painted as soon as it changes. */
        struct Client : private juce::ComponentMovementWatcher
        {
            Client (juce::Component& w, std::function<void()> f, Pump& p)
                : juce::ComponentMovementWatcher (&w), window (&w), onRepaint (std::move (f)), pump (p),
                  frames (&w, [&p] { p.hookWindows(); })
            {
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

        // A window that opens taking the focus (a dialog, a chooser) is found at once. A window
        // that takes the focus back (raised, or restored from minimised) is painted whole at
        // once: what the window system alone asks to be redrawn would otherwise wait for the
        // slow frame clock.
        void globalFocusChanged (juce::Component* focused) override
        {
            hookWindows();
            auto* peer = focused != nullptr ? focused->getPeer() : nullptr;
            if (peer != nullptr && peer != focusedPeer)
                peer->getComponent().repaint();
            focusedPeer = peer;
        }

        void timerCallback() override
        {
            slowFrameClocks();
            hookWindows();
            auto painting = std::move (wanted);
            wanted.clear();
            for (auto* peer : painting)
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
            StrandedInputWake::wakeIfInputWaits();
            if (wanted.empty())
                stopTimer();
        }

        std::vector<std::unique_ptr<Client>> clients;
        std::vector<juce::ComponentPeer*> wanted;
        std::vector<std::optional<double>> ownRates;
        juce::ComponentPeer* focusedPeer = nullptr; // compared only, never dereferenced
    };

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

bool RepaintPump::isPumping() noexcept { return thePump() != nullptr && thePump()->pumping(); }

int RepaintPump::pumpCount() noexcept { return thePump() != nullptr ? 1 : 0; }
} // namespace vt::platform
