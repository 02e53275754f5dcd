#include "pianoroll/view/TiledLayerCache.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <mutex>

namespace vt::roll
{
namespace
{
std::int64_t floorDiv (std::int64_t a, std::int64_t b) noexcept
{
    const auto q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool anyPixelPainted (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
        for (int x = 0; x < image.getWidth(); ++x)
            if (row[x].getAlpha() != 0)
                return true;
    }
    return false;
}

/** Pictures of dropped tiles, painted over again for tiles coming into sight: a view that
    keeps moving then allocates (and the system maps in) no new pictures. One small pool
    serves every cache. */
class SparePictures;
std::atomic<SparePictures*> existingPool { nullptr };

class SparePictures
{
public:
    juce::Image take (juce::Image::PixelFormat format)
    {
        const std::scoped_lock lock (mutex);
        auto& list = format == juce::Image::RGB ? rgb : argb;
        while (! list.empty())
        {
            auto image = std::move (list.back());
            list.pop_back();
            // A picture someone else still holds is theirs to keep as it is.
            if (image.getReferenceCount() == 1)
                return image;
        }
        return {};
    }

    void give (juce::Image image)
    {
        if (image.isNull() || image.getWidth() != TiledLayerCache::tileWidth || image.getHeight() != TiledLayerCache::tileHeight)
            return;
        const std::scoped_lock lock (mutex);
        auto& list = image.getFormat() == juce::Image::RGB ? rgb : argb;
        if (list.size() < limit)
            list.push_back (std::move (image));
    }

    SparePictures() { existingPool = this; }
    ~SparePictures() { existingPool = nullptr; }
    SparePictures (const SparePictures&) = delete;
    SparePictures& operator= (const SparePictures&) = delete;

private:
    /** A scrolling view drops about as many tiles per frame as come into sight: a few. */
    static constexpr size_t limit = 8;
    std::mutex mutex;
    std::vector<juce::Image> rgb, argb;
};

/** Made when the first picture is given back, after the first pictures were made, so that it
    is destroyed (with what it holds) before the framework counts the pictures left at exit. */
SparePictures& poolToGiveTo()
{
    static SparePictures pool;
    return pool;
}

juce::Image takeSpare (juce::Image::PixelFormat format)
{
    auto* pool = existingPool.load();
    return pool != nullptr ? pool->take (format) : juce::Image();
}
} // namespace

std::int64_t contentPixelOffset (double scroll, double pixelsPerUnit) noexcept
{
    const double v = scroll * pixelsPerUnit;
    if (! std::isfinite (v))
        return 0;
    return static_cast<std::int64_t> (std::llround (std::clamp (v, -1.0e15, 1.0e15)));
}

bool TiledLayerCache::setKey (std::vector<double> key)
{
    if (hasKey && key == lastKey)
        return false;
    lastKey = std::move (key);
    hasKey = true;
    for (auto& [index, tile] : tiles)
        poolToGiveTo().give (std::move (tile.image));
    tiles.clear();
    return true;
}

void TiledLayerCache::invalidate() noexcept
{
    hasKey = false;
    lastKey.clear();
    tiles.clear();
}

void TiledLayerCache::paintRows (Tile& t, TileIndex index, int from, int to, const PaintTile& paint)
{
    const bool fresh = t.image.isNull();
    if (fresh)
    {
        t.image = takeSpare (opaque ? juce::Image::RGB : juce::Image::ARGB);
        const bool reused = t.image.isValid();
        if (! reused)
            t.image = opaque ? juce::Image (juce::Image::RGB, tileWidth, tileHeight, false)
                             : juce::Image (juce::Image::ARGB, tileWidth, tileHeight, true);
        if (opaque)
            t.image.clear (t.image.getBounds(), fill);
        else if (reused)
            t.image.clear (t.image.getBounds()); // what the picture showed for its last tile
    }
    {
        juce::Graphics g (t.image);
        g.reduceClipRegion (0, from, tileWidth, to - from);
        const auto x = index.first * tileWidth, y = index.second * tileHeight;
        paint (g, juce::Rectangle<int> (static_cast<int> (x), static_cast<int> (y), tileWidth, tileHeight));
    }
    ++painted;
    // A transparent picture that holds nothing yet is not kept.
    if (fresh && ! opaque && ! anyPixelPainted (t.image))
        poolToGiveTo().give (std::exchange (t.image, {}));
}

void TiledLayerCache::cover (Tile& t, TileIndex index, int from, int to, const PaintTile& paint)
{
    if (t.rowsFrom >= t.rowsTo)
    {
        paintRows (t, index, from, to, paint);
        t.rowsFrom = from;
        t.rowsTo = to;
        return;
    }
    // Rows between those held and those wanted are painted too: the painted rows stay one run.
    if (from < t.rowsFrom)
    {
        paintRows (t, index, from, t.rowsFrom, paint);
        t.rowsFrom = from;
    }
    if (to > t.rowsTo)
    {
        paintRows (t, index, t.rowsTo, to, paint);
        t.rowsTo = to;
    }
}

void TiledLayerCache::draw (juce::Graphics& g, juce::Rectangle<int> area, juce::Point<std::int64_t> contentAtOrigin,
                            const PaintTile& paint)
{
    if (area.isEmpty())
        return;
    ++frame;
    const std::int64_t W = tileWidth, H = tileHeight;
    const auto c0 = contentAtOrigin;
    const auto i0 = floorDiv (c0.x, W), i1 = floorDiv (c0.x + area.getWidth() - 1, W);
    const auto j0 = floorDiv (c0.y, H), j1 = floorDiv (c0.y + area.getHeight() - 1, H);
    for (auto j = j0; j <= j1; ++j)
    {
        // The rows of this tile row the area shows.
        const auto from = static_cast<int> (std::max<std::int64_t> (0, c0.y - j * H));
        const auto to = static_cast<int> (std::min<std::int64_t> (H, c0.y + area.getHeight() - j * H));
        for (auto i = i0; i <= i1; ++i)
        {
            const auto x = static_cast<int> (area.getX() + i * W - c0.x);
            const auto y = static_cast<int> (area.getY() + j * H - c0.y);
            // A tile outside what this paint draws is left for the paint that shows it (a
            // window drawing a few small areas paints no picture of the rest).
            if (! g.clipRegionIntersects (juce::Rectangle<int> (x, y, tileWidth, tileHeight).getIntersection (area)))
                continue;
            const TileIndex index { i, j };
            auto& tile = tiles[index];
            if (from < tile.rowsFrom || to > tile.rowsTo || tile.rowsFrom >= tile.rowsTo)
                cover (tile, index, from, to, paint);
            tile.lastUse = frame;
            if (tile.image.isNull())
                continue;
            g.drawImageAt (tile.image, x, y);
        }
    }
    // Enough tiles for the view to scroll a few screens back and forth without repainting.
    const auto inView = static_cast<size_t> ((i1 - i0 + 1) * (j1 - j0 + 1));
    dropUnused (inView * 4 + 16);
}

void TiledLayerCache::dropUnused (size_t keep)
{
    if (tiles.size() <= keep)
        return;
    std::vector<std::uint64_t> uses;
    uses.reserve (tiles.size());
    for (const auto& [index, tile] : tiles)
        uses.push_back (tile.lastUse);
    // Keep the `keep` most recently used tiles.
    std::nth_element (uses.begin(), uses.begin() + static_cast<std::ptrdiff_t> (uses.size() - keep), uses.end());
    const auto oldestKept = uses[uses.size() - keep];
    for (auto it = tiles.begin(); it != tiles.end() && tiles.size() > keep;)
    {
        if (it->second.lastUse >= oldestKept)
        {
            ++it;
            continue;
        }
        poolToGiveTo().give (std::move (it->second.image));
        it = tiles.erase (it);
    }
}
} // namespace vt::roll
