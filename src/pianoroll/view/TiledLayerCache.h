#pragma once
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace vt::roll
{
/** A layer kept as tiles of the roll's content, in whole content pixels (beats times
    pixels per beat across, rows times row height down). A tile depends only on what it shows
    and on the key (zoom, size, switches), never on the scroll: a view that moves on every
    frame copies the tiles it already has and paints only those that scroll into sight.

    Every tile is painted by the same callback at a view placed on the tile itself, so a
    tile is the same whichever frame made it: a scrolled frame and a fresh paint at that
    view give the same pixels. The layer lands on whole pixels: the view's offset is rounded,
    which moves it by less than half a pixel.

    A tile is painted only in the rows the view shows of it, clipped to them (painting under
    a clip changes no pixel inside it); rows coming into sight later are painted then. A view
    that moves sideways paints no rows above or below itself. */
class TiledLayerCache
{
public:
    /** Wide tiles: a note's curve is sampled a little beyond each tile, and at high zoom a
        view scrolls sideways, so fewer, wider tiles repeat less of that work. */
    static constexpr int tileWidth = 512, tileHeight = 256;

    /** Paints the content rectangle `tile` (content pixels) into a Graphics whose origin is
        the tile's top-left corner, clipped to it or to the rows of it wanted (the clip's
        bounds say which). */
    using PaintTile = std::function<void (juce::Graphics&, juce::Rectangle<int> tile)>;

    /** opaque: tiles are RGB and filled with fill before painting (the grid); otherwise they
        start transparent, and tiles left empty are neither kept as pictures nor drawn. */
    TiledLayerCache (bool opaque, juce::Colour fill = {}) : opaque (opaque), fill (fill) {}

    /** Drops every tile when the key differs from the last one. Returns true when it did. */
    bool setKey (std::vector<double> key);
    void invalidate() noexcept;

    /** Draws the tiles that cover `area` (screen pixels), whose top-left corner shows the
        content pixel `contentAtOrigin`, painting those it does not hold yet. */
    void draw (juce::Graphics&, juce::Rectangle<int> area, juce::Point<std::int64_t> contentAtOrigin, const PaintTile&);

    size_t tilesHeld() const noexcept { return tiles.size(); }
    /** Tiles painted since the cache was made, a tile counted again for rows added to it
        (tests and benchmarks watch it). */
    std::int64_t tilesPainted() const noexcept { return painted; }

private:
    struct Tile
    {
        juce::Image image; ///< null when nothing was painted in it
        int rowsFrom = 0, rowsTo = 0; ///< the rows painted so far: rowsFrom <= y < rowsTo
        std::uint64_t lastUse = 0;
    };
    using TileIndex = std::pair<std::int64_t, std::int64_t>;

    /** Paints rows [from, to) of the tile, which holds none of them yet. */
    void paintRows (Tile&, TileIndex, int from, int to, const PaintTile&);
    /** Paints what the tile lacks of rows [from, to), keeping its painted rows in one run. */
    void cover (Tile&, TileIndex, int from, int to, const PaintTile&);
    void dropUnused (size_t keep);

    bool opaque;
    juce::Colour fill;
    std::vector<double> lastKey;
    bool hasKey = false;
    std::map<TileIndex, Tile> tiles;
    std::uint64_t frame = 0;
    std::int64_t painted = 0;
};

/** The view's scroll as a whole content pixel: round (scroll * pixels per unit). */
std::int64_t contentPixelOffset (double scroll, double pixelsPerUnit) noexcept;
} // namespace vt::roll
