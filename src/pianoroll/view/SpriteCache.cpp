/*
 * Paints small elements once into images and copies them on later draws with the same key. The
 * caller's key must cover everything its paint callback depends on, because a match skips the
 * callback. Each draw stamps its entry with a rising counter, and when the cache is full those
 * stamps decide which half goes.
 */
#include "pianoroll/view/SpriteCache.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
namespace
{
/** Larger pictures than this are painted directly: the cache is for small elements. */
constexpr int largestSide = 1024;
} // namespace

void SpriteCache::draw (juce::Graphics& g, juce::Rectangle<float> area, std::vector<double> key, const Paint& paint)
{
    if (! area.isFinite() || area.isEmpty())
        return;
    // The picture's corner is the whole pixel at or before the area's corner.
    const float left = std::floor (area.getX()), top = std::floor (area.getY());
    // An area from x = 10.25 with a width of 20 starts at pixel 10 and needs ceil (20.25) = 21
    // columns.
    const int w = static_cast<int> (std::ceil (area.getRight() - left));
    const int h = static_cast<int> (std::ceil (area.getBottom() - top));
    // Pictures are made at one pixel per unit, so a context with another scale is painted
    // directly. The limit on the position is tested before the corner is cast to int.
    if (w > largestSide || h > largestSide || std::abs (left) > 1.0e6f || std::abs (top) > 1.0e6f
        || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        const juce::Graphics::ScopedSaveState save (g);
        // Cuts direct painting off at whole pixels, as the edges of a picture would.
        g.reduceClipRegion (area.getSmallestIntegerContainer());
        paint (g);
        return;
    }
    // Where the area lies within its pixel, and its size, belong to the key.
    key.insert (key.end(), { static_cast<double> (area.getX() - left), static_cast<double> (area.getY() - top),
                             static_cast<double> (area.getWidth()), static_cast<double> (area.getHeight()) });
    // The whole-pixel position is not in the key, so an element moved by full pixels finds its old
    // picture.
    auto it = sprites.find (key);
    if (it == sprites.end())
    {
        Sprite s;
        juce::Image image (juce::Image::ARGB, w, h, true);
        {
            juce::Graphics ig (image);
            // Shifts the origin so that the callback can go on using the coordinates of the
            // target.
            ig.setOrigin (juce::Point<int> (-static_cast<int> (left), -static_cast<int> (top)));
            paint (ig);
        }
        ++painted;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        bool any = false;
        for (int y = 0; y < h && ! any; ++y)
            for (int x = 0; x < w && ! any; ++x)
                any = data.getPixelColour (x, y).getAlpha() != 0;
        // A fully transparent result is stored without an image; later draws then skip both the
        // painting and the copying.
        if (any)
            s.image = image;
        // Done before the new entry goes in, so it can't be thrown out at once.
        if (sprites.size() >= maxSprites)
        {
            // Forget the least recently used half.
            std::vector<std::uint64_t> lastUses;
            for (const auto& [k, sprite] : sprites)
                lastUses.push_back (sprite.lastUse);
            std::nth_element (lastUses.begin(), lastUses.begin() + static_cast<std::ptrdiff_t> (lastUses.size() / 2), lastUses.end());
            const auto median = lastUses[lastUses.size() / 2];
            // Stamps are unique, so with 1 to 8 in the cache the median is 5, entries 1 to 5 go
            // and 6 to 8 stay.
            for (auto i = sprites.begin(); i != sprites.end();)
                i = i->second.lastUse <= median ? sprites.erase (i) : std::next (i);
        }
        it = sprites.emplace (std::move (key), std::move (s)).first;
    }
    it->second.lastUse = ++uses;
    if (it->second.image.isValid())
    {
        const juce::Graphics::ScopedSaveState save (g);
        // Transparency is already in the picture, so an opacity left over in the context must not
        // fade it again.
        g.setOpacity (1.0f);
        g.drawImageAt (it->second.image, static_cast<int> (left), static_cast<int> (top));
    }
}
} // namespace vt::roll
