#pragma once
// Paints into an image and records every text drawn: the string as read back from its glyphs,
// where its ink lies and the clip it was drawn in, all in the image's pixels; and every fill
// painted after it. Tests use it to find text drawn over text, text cut short without an
// ellipsis and text a later fill covers, whatever the painter calls to draw it.
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <utility>
#include <vector>

namespace vt::test
{
/** One line of text as drawn: the glyphs one drawText (or fitted or single-line text) drew on
    one baseline. Spaces are not drawn, so they appear as gaps; `text` puts one space in each
    gap wider than a third of the font's height. */
struct TextRun
{
    juce::String text;
    juce::Rectangle<float> ink;  ///< the union of the glyphs' outlines
    juce::Rectangle<float> clip; ///< the clip's bounds when it was drawn
    juce::Font font;
    int order = 0;               ///< when it was drawn among the runs and fills
    float baseline = 0.0f;
    float lastRight = 0.0f;      ///< where the last glyph's outline ended
};

/** A fill of a shape, rectangle or image, with its bounds and opacity. */
struct Fill
{
    juce::Rectangle<float> bounds;
    float opacity = 1.0f;
    int order = 0;
    /** For a path: the path in the image's pixels (an outline stroked round a text covers only
        its edges); empty for rectangles and images. */
    juce::Path shape;
    /** For an image: the image and where it was drawn (it covers only where it is opaque). */
    juce::Image image;
    juce::AffineTransform imageTransform;
    /** A gradient that turns see-through at one end: the fade at a scrolling list's edge. */
    bool fade = false;
};

struct PaintRecord
{
    std::vector<TextRun> runs;
    std::vector<Fill> fills;
};

class TextRecordingRenderer final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    /** Records what is painted into `image`; with `fillPixels` false it records the same and
        leaves the image's pixels alone (for a caller that reads only the record). */
    TextRecordingRenderer (const juce::Image& image, PaintRecord& recordIn, bool fillPixels = true)
        : juce::LowLevelGraphicsSoftwareRenderer (image), record (recordIn), drawsPixels (fillPixels)
    {
    }

    const juce::Font& getFont() override
    {
        // Every arrangement of glyphs asks for the font once before it draws: a new run.
        runOpen = false;
        return juce::LowLevelGraphicsSoftwareRenderer::getFont();
    }

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        noteGlyph (glyphNumber, t);
        if (drawsPixels)
            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
    }

    void fillRect (const juce::Rectangle<int>& r, bool replace) override
    {
        noteFill (r.toFloat());
        if (drawsPixels)
            juce::LowLevelGraphicsSoftwareRenderer::fillRect (r, replace);
    }
    void fillRect (const juce::Rectangle<float>& r) override
    {
        noteFill (r);
        if (drawsPixels)
            juce::LowLevelGraphicsSoftwareRenderer::fillRect (r);
    }
    void fillRectList (const juce::RectangleList<float>& list) override
    {
        // Each rectangle on its own: an outline drawn as four thin sides covers only its sides.
        for (const auto& r : list)
            noteFill (r);
        if (drawsPixels)
            juce::LowLevelGraphicsSoftwareRenderer::fillRectList (list);
    }
    void fillPath (const juce::Path& path, const juce::AffineTransform& t) override
    {
        noteFill (path.getBoundsTransformed (t), &path, t);
        if (drawsPixels)
            juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
    }
    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
    {
        if (noteFill (image.getBounds().toFloat().transformedBy (t)))
        {
            record.fills.back().image = image;
            record.fills.back().imageTransform = stack->transform.getTransformWith (t);
        }
        if (drawsPixels)
            juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, t);
    }

private:
    float fillOpacity() const
    {
        const auto& fill = stack->fillType;
        return fill.isColour() ? fill.colour.getFloatAlpha() * fill.getOpacity() : fill.getOpacity();
    }

    bool isFade() const
    {
        const auto& fill = stack->fillType;
        if (! fill.isGradient())
            return false;
        for (int i = 0; i < fill.gradient->getNumColours(); ++i)
            if (fill.gradient->getColour (i).getFloatAlpha() < 0.05f)
                return true;
        return false;
    }

    juce::Rectangle<float> absoluteClip() const
    {
        return stack->clip != nullptr ? stack->clip->getClipBounds().toFloat() : juce::Rectangle<float>();
    }

    /** Notes a fill; false when nothing of it lies in the clip. */
    bool noteFill (juce::Rectangle<float> local, const juce::Path* path = nullptr, const juce::AffineTransform& t = {})
    {
        if (stack->clip == nullptr)
            return false;
        const auto bounds = local.transformedBy (stack->transform.getTransformWith ({})).getIntersection (absoluteClip());
        if (bounds.isEmpty())
            return false;
        record.fills.push_back ({ bounds, fillOpacity(), counter++, {}, {}, {}, isFade() });
        if (path != nullptr)
        {
            record.fills.back().shape = *path;
            record.fills.back().shape.applyTransform (stack->transform.getTransformWith (t));
        }
        return true;
    }

    void noteGlyph (int glyphNumber, const juce::AffineTransform& t)
    {
        const auto& font = stack->font;
        auto* typeface = font.getTypefacePtr().get();
        if (typeface == nullptr || stack->clip == nullptr || fillOpacity() < 0.05f)
            return;
        juce::Path outline;
        typeface->getOutlineForGlyph (glyphNumber, outline);
        const float h = font.getHeight();
        const auto toImage = stack->transform.getTransformWith (juce::AffineTransform::scale (h * font.getHorizontalScale(), h).followedBy (t));
        const auto ink = outline.getBoundsTransformed (toImage);
        const float baseline = juce::Point<float> (0.0f, 0.0f).transformedBy (stack->transform.getTransformWith (t)).y;
        const auto ch = characterOf (font, glyphNumber);

        auto* run = runOpen && ! record.runs.empty() ? &record.runs.back() : nullptr;
        if (run != nullptr && std::abs (run->baseline - baseline) > 0.5f)
            run = nullptr; // the next line of a multi-line text
        if (run == nullptr)
        {
            record.runs.push_back ({ {}, ink, absoluteClip(), font, counter++, baseline, ink.getRight() });
            run = &record.runs.back();
            runOpen = true;
        }
        else
        {
            if (! ink.isEmpty() && ink.getX() - run->lastRight > h / 3.0f)
                run->text << ' ';
            run->ink = run->ink.isEmpty() ? ink : (ink.isEmpty() ? run->ink : run->ink.getUnion (ink));
            run->clip = run->clip.getUnion (absoluteClip());
        }
        if (! ink.isEmpty())
            run->lastRight = ink.getRight();
        run->text << juce::String::charToString (ch);
    }

    /** The character a glyph of the font's typeface stands for ('?' for one not in the set). */
    juce::juce_wchar characterOf (const juce::Font& font, int glyph)
    {
        auto* typeface = font.getTypefacePtr().get();
        auto& table = glyphTables[typeface];
        if (table.empty())
        {
            juce::String all;
            for (juce::juce_wchar c = 33; c < 127; ++c)
                all += juce::String::charToString (c);
            all += juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6\xc2\xb7\xc3\x97\xc3\xb7\xe2\x86\x92\xe2\x86\x90\xe2\x86\x91\xe2\x86\x93\xc2\xb0"
                                           "\xc2\xa2\xe2\x99\xaf\xe2\x99\xad\xe2\x80\x93\xe2\x80\x94\xe2\x80\xa2\xe2\x9c\x93\xe2\x9c\x95"));
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            juce::Font probe (typeface);
            probe.getGlyphPositions (all, glyphs, offsets);
            for (int i = 0; i < glyphs.size() && i < all.length(); ++i)
                table.emplace (glyphs[i], all[i]);
        }
        const auto it = table.find (glyph);
        return it != table.end() ? it->second : '?';
    }

    PaintRecord& record;
    const bool drawsPixels;
    std::map<const juce::Typeface*, std::map<int, juce::juce_wchar>> glyphTables;
    bool runOpen = false;
    int counter = 0;
};

/** Paints a component (and its children) and records what it drew; what is recorded needs no
    pixel, so none is filled. */
inline PaintRecord recordPaint (juce::Component& c)
{
    PaintRecord record;
    const juce::Image image (juce::Image::ARGB, std::max (1, c.getWidth()), std::max (1, c.getHeight()), false);
    TextRecordingRenderer renderer (image, record, false);
    juce::Graphics g (renderer);
    c.paintEntireComponent (g, false);
    return record;
}

/** True when a text was cut short without an ellipsis: it is not one of the whole texts, yet it
    begins one of them. */
inline bool cutWithoutEllipsis (const juce::String& drawn, const juce::StringArray& wholeTexts)
{
    if (wholeTexts.contains (drawn) || drawn.endsWith ("...") || drawn.endsWith (juce::CharPointer_UTF8 ("\xe2\x80\xa6")))
        return false;
    for (const auto& whole : wholeTexts)
        if (whole.startsWith (drawn))
            return true;
    return false;
}

/** The pairs of runs whose ink overlaps by more than `slack` pixels each way (a text and its
    shadow aside). */
inline std::vector<std::pair<const TextRun*, const TextRun*>> overlappingRuns (const std::vector<TextRun>& runs, float slack = 1.0f)
{
    std::vector<std::pair<const TextRun*, const TextRun*>> out;
    for (size_t i = 0; i < runs.size(); ++i)
        for (size_t j = i + 1; j < runs.size(); ++j)
        {
            // A text drawn twice a pixel or two apart is a text and its shadow.
            const auto d = runs[i].ink.getPosition() - runs[j].ink.getPosition();
            if (runs[i].text == runs[j].text && std::abs (d.x) <= 2.0f && std::abs (d.y) <= 2.0f)
                continue;
            const auto both = runs[i].ink.getIntersection (runs[j].ink);
            if (both.getWidth() > slack && both.getHeight() > slack)
                out.emplace_back (&runs[i], &runs[j]);
        }
    return out;
}

/** The fills painted after a run, at least half opaque, that cover more than `slack` pixels
    each way of its ink. */
inline std::vector<const Fill*> fillsOver (const PaintRecord& record, const TextRun& run, float slack = 1.0f)
{
    std::vector<const Fill*> out;
    for (const auto& f : record.fills)
    {
        const auto both = f.bounds.getIntersection (run.ink);
        if (f.order > run.order && f.opacity >= 0.5f && both.getWidth() > slack && both.getHeight() > slack)
            out.push_back (&f);
    }
    return out;
}

/** True when a fill covers more than `slack` pixels each way of an area: a path only where it
    lies and an image only where it is at least half opaque, to the nearest pixel. */
inline bool fillCovers (const Fill& f, juce::Rectangle<float> area, float slack = 1.0f)
{
    const auto both = f.bounds.getIntersection (area);
    if (both.getWidth() <= slack || both.getHeight() <= slack)
        return false;
    if (f.shape.isEmpty() && ! f.image.isValid())
        return true;
    const auto pixels = both.getSmallestIntegerContainer();
    const auto toMask = juce::AffineTransform::translation (static_cast<float> (-pixels.getX()), static_cast<float> (-pixels.getY()));
    juce::Image mask (juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true);
    {
        juce::Graphics g (mask);
        g.reduceClipRegion (both.transformedBy (toMask).getSmallestIntegerContainer());
        g.setColour (juce::Colours::white);
        if (f.image.isValid())
            g.drawImageTransformed (f.image, f.imageTransform.followedBy (toMask));
        else
            g.fillPath (f.shape, toMask);
    }
    juce::Rectangle<int> covered;
    for (int y = 0; y < mask.getHeight(); ++y)
        for (int x = 0; x < mask.getWidth(); ++x)
            if (mask.getPixelAt (x, y).getAlpha() >= 128)
                covered = covered.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : covered.getUnion ({ x, y, 1, 1 });
    return static_cast<float> (covered.getWidth()) > slack && static_cast<float> (covered.getHeight()) > slack;
}

/** As fillsOver, with a path or an image counted only where it covers the ink (fillCovers),
    and without fades. */
inline std::vector<const Fill*> fillsCoveringInk (const PaintRecord& record, const TextRun& run, float slack = 1.0f)
{
    std::vector<const Fill*> out;
    for (const auto& f : record.fills)
        if (f.order > run.order && f.opacity >= 0.5f && ! f.fade && fillCovers (f, run.ink, slack))
            out.push_back (&f);
    return out;
}

inline juce::String describe (const TextRun& r)
{
    return "\"" + r.text + "\" at " + r.ink.toString();
}
} // namespace vt::test
