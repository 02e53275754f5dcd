#pragma once
#include "clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vt::clap
{
/** The processor's editor inside the host: embedded as a child of the host's
    X11 window, or as a floating window of its own when the host asks for one.
    Sizes travel both ways: the host's set_size resizes the editor, and an
    editor that resizes itself asks the host to follow. */
class ClapGui
{
public:
    ClapGui (juce::AudioProcessor& processor, const clap_host_t& host);
    ~ClapGui();

    /** Looks up the host's gui extension; call from the plug-in's init. */
    void attachToHost();
    /** Called with true when an editor opens and false when it goes away. */
    std::function<void (bool)> onOpenChanged;

    static bool isApiSupported (const char* api, bool isFloating) noexcept;
    bool create (const char* api, bool isFloating);
    void destroy();
    bool setScale (double scale);
    bool getSize (uint32_t& width, uint32_t& height) const;
    bool canResize() const;
    bool getResizeHints (clap_gui_resize_hints_t& hints) const;
    bool adjustSize (uint32_t& width, uint32_t& height) const;
    bool setSize (uint32_t width, uint32_t height);
    bool setParent (const clap_window_t& window);
    bool setTransient (const clap_window_t& window);
    void suggestTitle (const char* title);
    bool show();
    bool hide();

    bool isCreated() const noexcept { return container != nullptr; }

private:
    class Container;

    juce::AudioProcessor& processor;
    const clap_host_t& host;
    const clap_host_gui_t* hostGui = nullptr;
    std::unique_ptr<Container> container;
    bool floating = false;
    juce::String title { "Veltrancio" };
};
}
