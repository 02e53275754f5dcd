/*
 * Decides from the last key and area whether the caller paints directly, fills the picture or
 * copies it.
 */
#include "pianoroll/view/ViewImageCache.h"

namespace vt::roll
{
ViewImageCache::Use ViewImageCache::prepare (std::vector<double> key, juce::Rectangle<int> area)
{
    if (area.isEmpty() || key != lastKey || area != pictureArea)
    {
        lastKey = std::move (key);
        pictureArea = area;
        filled = false;
        return Use::paintDirectly;
    }
    if (filled)
        return Use::reuse;
    if (picture.getWidth() != area.getWidth() || picture.getHeight() != area.getHeight())
        picture = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    // Set before the caller has painted, so a refill must be carried out before the next call.
    filled = true;
    return Use::refill;
}
} // namespace vt::roll
