#pragma once
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vt::roll
{
/** An opaque picture of a part of the roll that depends only on the view and a few
    settings (the key). A key that changes on every frame is painted directly; once it
    holds still for a frame the picture is made and then copied, which costs far less
    than blending the many fills it was painted with. */
class ViewImageCache
{
public:
    enum class Use
    {
        paintDirectly,
        refill, ///< fill image() with the background, paint into it (origin at area()), draw it
        reuse
    };

    Use prepare (std::vector<double> key, juce::Rectangle<int> area);
    juce::Image& image() noexcept { return picture; }
    juce::Rectangle<int> area() const noexcept { return pictureArea; }
    void invalidate() noexcept { lastKey.clear(); filled = false; }

private:
    std::vector<double> lastKey;
    juce::Image picture;
    juce::Rectangle<int> pictureArea;
    bool filled = false;
};
} // namespace vt::roll
