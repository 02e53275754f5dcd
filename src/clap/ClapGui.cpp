#include "clap/ClapGui.h"

#include "platform/PointerWindow.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>

namespace vt::clap
{
namespace
{
    // CLAP sizes X11 windows in physical pixels; the framework lays out in
    // logical ones and scales an embedded window by its peer's factor.
    double physicalScaleOf (const juce::Component& c)
    {
        if (auto* peer = c.getPeer())
            return std::max (0.25, peer->getPlatformScaleFactor());
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return std::max (0.25, display->scale);
        return 1.0;
    }

    uint32_t toPhysical (int logical, double scale)
    {
        return static_cast<uint32_t> (std::max (1L, std::lround (logical * scale)));
    }

    int toLogical (uint32_t physical, double scale)
    {
        return std::max (1, static_cast<int> (std::lround (std::min<uint32_t> (physical, 1u << 15) / scale)));
    }
}

/** Holds the editor and mirrors its size; the window the host sees. */
class ClapGui::Container final : public juce::Component
{
public:
    Container (std::unique_ptr<juce::AudioProcessorEditor> ed, const clap_host_t& h, const clap_host_gui_t* g, bool isFloating)
        : editor (std::move (ed)), host (h), hostGui (g), floating (isFloating)
    {
        setOpaque (true);
        addAndMakeVisible (*editor);
        setSize (std::max (1, editor->getWidth()), std::max (1, editor->getHeight()));
        if (! floating)
        {
            ++embeddedCount();
            addMouseListener (this, true);
        }
    }

    ~Container() override
    {
        if (! floating)
            --embeddedCount();
        removeFromDesktop();
        // The wrapper, not the editor, tells the processor its editor is going.
        editor->processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    juce::AudioProcessorEditor& getEditor() const noexcept { return *editor; }

    void resized() override
    {
        const juce::ScopedValueSetter<bool> guard (followingHost, true);
        editor->setBounds (getLocalBounds());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child != editor.get() || followingHost)
            return;
        const auto w = std::max (1, editor->getWidth());
        const auto h = std::max (1, editor->getHeight());
        if (w == getWidth() && h == getHeight())
            return;
        // The editor resized itself: an embedded window asks the host to follow
        // and goes back to its size when the host refuses; the framework sizes a
        // floating window itself.
        if (! floating && hostGui != nullptr && hostGui->request_resize != nullptr)
        {
            const double scale = physicalScaleOf (*this);
            if (! hostGui->request_resize (&host, toPhysical (w, scale), toPhysical (h, scale)))
            {
                const juce::ScopedValueSetter<bool> guard (followingHost, true);
                editor->setBounds (getLocalBounds());
                return;
            }
        }
        setSize (w, h);
    }

    void mouseEnter (const juce::MouseEvent&) override { givePointerToItsWindow(); }
    void mouseMove (const juce::MouseEvent&) override { givePointerToItsWindow(); }

    void userTriedToCloseWindow() override
    {
        setVisible (false);
        if (hostGui != nullptr && hostGui->closed != nullptr)
            hostGui->closed (&host, false);
    }

private:
    static int& embeddedCount()
    {
        static int count = 0;
        return count;
    }

    static unsigned long windowOf (const juce::Component& c)
    {
        return static_cast<unsigned long> (reinterpret_cast<std::uintptr_t> (c.getWindowHandle()));
    }

    /** The framework places every embedded window of this process by the screen position of
        the parent it met last, so two editors embedded by the host look to it as if they lay
        on top of each other, and the pointer's events go to the one it holds in front, whichever
        window the pointer is over: a note drawn in one would land in the other instance, and
        be undone there. When the pointer is over another editor's window while its events come
        here, that editor goes in front, and the pointer's next events reach it. */
    void givePointerToItsWindow()
    {
        using vt::platform::PointerOver;
        if (floating || embeddedCount() < 2 || ! isOnDesktop()
            || vt::platform::pointerOverWindow (windowOf (*this)) != PointerOver::elsewhere)
            return;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
        {
            auto* other = dynamic_cast<Container*> (desktop.getComponent (i));
            if (other != nullptr && other != this && ! other->floating && other->isShowing()
                && vt::platform::pointerOverWindow (windowOf (*other)) == PointerOver::window)
            {
                other->toFront (false);
                return;
            }
        }
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    const clap_host_t& host;
    const clap_host_gui_t* hostGui;
    const bool floating;
    bool followingHost = false;
};

ClapGui::ClapGui (juce::AudioProcessor& p, const clap_host_t& h) : processor (p), host (h) {}

ClapGui::~ClapGui()
{
    destroy();
}

void ClapGui::attachToHost()
{
    if (host.get_extension != nullptr)
        hostGui = static_cast<const clap_host_gui_t*> (host.get_extension (&host, CLAP_EXT_GUI));
}

bool ClapGui::isApiSupported (const char* api, bool) noexcept
{
    return api != nullptr && std::strcmp (api, CLAP_WINDOW_API_X11) == 0;
}

bool ClapGui::create (const char* api, bool isFloating)
{
    // A floating window may come without an api name.
    const bool apiOk = isApiSupported (api, isFloating) || (isFloating && (api == nullptr || *api == 0));
    if (! apiOk || container != nullptr || ! processor.hasEditor())
        return false;

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    if (editor == nullptr)
        return false;

    floating = isFloating;
    container = std::make_unique<Container> (std::move (editor), host, hostGui, isFloating);
    if (onOpenChanged)
        onOpenChanged (true);
    return true;
}

void ClapGui::destroy()
{
    if (container == nullptr)
        return;
    container.reset();
    if (onOpenChanged)
        onOpenChanged (false);
}

bool ClapGui::setScale (double)
{
    // X11 windows are sized in physical pixels and the framework reads the
    // display's scale itself: the host's factor is not applied, and saying so
    // lets the host leave sizes to the plug-in.
    return false;
}

bool ClapGui::getSize (uint32_t& width, uint32_t& height) const
{
    if (container == nullptr)
        return false;
    const double scale = physicalScaleOf (*container);
    width = toPhysical (container->getWidth(), scale);
    height = toPhysical (container->getHeight(), scale);
    return true;
}

bool ClapGui::canResize() const
{
    return container != nullptr && container->getEditor().isResizable();
}

bool ClapGui::getResizeHints (clap_gui_resize_hints_t& hints) const
{
    if (container == nullptr)
        return false;
    const bool resizable = canResize();
    hints.can_resize_horizontally = resizable;
    hints.can_resize_vertically = resizable;
    hints.preserve_aspect_ratio = false;
    hints.aspect_ratio_width = 0;
    hints.aspect_ratio_height = 0;
    if (const auto* constrainer = container->getEditor().getConstrainer())
    {
        const double ratio = constrainer->getFixedAspectRatio();
        if (resizable && ratio > 0.0)
        {
            hints.preserve_aspect_ratio = true;
            hints.aspect_ratio_width = static_cast<uint32_t> (std::lround (ratio * 1000.0));
            hints.aspect_ratio_height = 1000;
        }
    }
    return true;
}

bool ClapGui::adjustSize (uint32_t& width, uint32_t& height) const
{
    if (! canResize())
        return false;
    const double scale = physicalScaleOf (*container);
    auto bounds = juce::Rectangle<int> (0, 0, toLogical (width, scale), toLogical (height, scale));
    if (auto* constrainer = container->getEditor().getConstrainer())
    {
        const auto old = container->getLocalBounds();
        constrainer->checkBounds (bounds, old, juce::Rectangle<int> (0, 0, 1 << 15, 1 << 15), false, false, true, true);
    }
    width = toPhysical (bounds.getWidth(), scale);
    height = toPhysical (bounds.getHeight(), scale);
    return true;
}

bool ClapGui::setSize (uint32_t width, uint32_t height)
{
    if (container == nullptr)
        return false;
    uint32_t currentW = 0, currentH = 0;
    getSize (currentW, currentH);
    if (width == currentW && height == currentH)
        return true;

    // Only a size the editor takes as it is; anything else leaves it unchanged
    // (the host asks adjust_size for one it may use).
    auto w = width;
    auto h = height;
    if (! adjustSize (w, h) || w != width || h != height)
        return false;
    const double scale = physicalScaleOf (*container);
    container->setSize (toLogical (w, scale), toLogical (h, scale));
    getSize (currentW, currentH);
    return currentW == width && currentH == height;
}

bool ClapGui::setParent (const clap_window_t& window)
{
    if (container == nullptr || floating || ! isApiSupported (window.api, false) || window.x11 == 0)
        return false;
    container->setVisible (false);
    container->addToDesktop (0, reinterpret_cast<void*> (window.x11));
    return container->isOnDesktop();
}

bool ClapGui::setTransient (const clap_window_t&)
{
    // Staying above the host's window is left to the window manager.
    return false;
}

void ClapGui::suggestTitle (const char* newTitle)
{
    if (newTitle == nullptr)
        return;
    title = juce::String::fromUTF8 (newTitle);
    if (container != nullptr)
    {
        container->setName (title);
        if (auto* peer = container->getPeer())
            peer->setTitle (title);
    }
}

bool ClapGui::show()
{
    if (container == nullptr)
        return false;
    if (floating && ! container->isOnDesktop())
    {
        container->setName (title);
        container->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton
                                 | juce::ComponentPeer::windowHasMinimiseButton
                                 | (canResize() ? juce::ComponentPeer::windowIsResizable : 0));
        container->centreWithSize (container->getWidth(), container->getHeight());
    }
    if (! container->isOnDesktop())
        return false; // embedded, but the host never gave a parent
    container->setVisible (true);
    if (floating)
        container->toFront (true);
    return true;
}

bool ClapGui::hide()
{
    if (container == nullptr)
        return false;
    container->setVisible (false);
    return true;
}
}
