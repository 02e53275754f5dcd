#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace vt::test
{
/** The framework's file chooser showing on the desktop (the modal window that holds a file
    browser): where its browser opened, and the scale its window is drawn at. */
struct ShownFileChooser
{
    juce::Component* window = nullptr;
    juce::FileBrowserComponent* browser = nullptr;

    explicit operator bool() const noexcept { return browser != nullptr; }
    /** The folder the browser shows. */
    juce::File folder() const { return browser != nullptr ? browser->getRoot() : juce::File(); }
    /** The scale the window is drawn at, relative to the rest of the desktop. */
    float scale() const
    {
        return window != nullptr ? window->getDesktopScaleFactor() / juce::Desktop::getInstance().getGlobalScaleFactor() : 0.0f;
    }
};

inline juce::FileBrowserComponent* fileBrowserIn (juce::Component& c)
{
    if (auto* b = dynamic_cast<juce::FileBrowserComponent*> (&c))
        return b;
    for (auto* child : c.getChildren())
        if (auto* b = fileBrowserIn (*child))
            return b;
    return nullptr;
}

inline ShownFileChooser shownFileChooser()
{
    for (int i = juce::Component::getNumCurrentlyModalComponents(); --i >= 0;)
        if (auto* modal = juce::Component::getCurrentlyModalComponent (i))
            if (auto* browser = fileBrowserIn (*modal))
                return { modal, browser };
    return {};
}
} // namespace vt::test
