#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace vt::test
{
/** The first visible desktop window of the given kind other than `except`. */
template <typename Kind = juce::Component>
Kind* findDesktopWindow (const juce::Component* except)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != except && c->isVisible())
            if (auto* k = dynamic_cast<Kind*> (c))
                return k;
    return nullptr;
}
} // namespace vt::test
