/*
 * Compares the measured width of a text with the room it has and decides whether it is drawn
 * whole, squeezed or shortened, then draws it that way. The drawing functions take the font from
 * the graphics context, hand it to fitLine and apply the scale that comes back. textInk stands
 * apart from them: it lays the glyphs out without drawing and measures their outlines.
 */
#include "generators/widgets/FittedText.h"

#include <algorithm>

namespace vt::widgets
{
FittedLine fitLine (const juce::Font& font, const juce::String& text, float width, float minimumHorizontalScale)
{
    const float whole = font.getStringWidthFloat (text);
    // Graphics::drawText keeps a glyph that ends within a pixel past its box.
    if (whole <= width + 1.0f)
        return { text, 1.0f };
    // Written as a negation so that a NaN width is caught here along with zero and negative ones.
    if (! (width > 0.0f))
        return { {}, 1.0f };
    const float least = std::clamp (minimumHorizontalScale, 0.1f, 1.0f);
    // A text 100 wide in a width of 90 stays whole at a scale of 0.9. In a width of 70 the ratio
    // 0.7 is below a limit of 0.8, so the text is shortened instead.
    if (width / whole >= least)
        return { text, width / whole };

    const auto squeezed = font.withHorizontalScale (font.getHorizontalScale() * least);
    // Goes from the longest cut to the shortest, so the first one that fits keeps the most
    // characters; at n = 0 only the dots are left.
    for (int n = text.length() - 1; n >= 0; --n)
    {
        const auto shortened = text.substring (0, n).trimEnd() + "...";
        if (squeezed.getStringWidthFloat (shortened) <= width)
            return { shortened, std::min (1.0f, width / font.getStringWidthFloat (shortened)) };
    }
    return { {}, 1.0f };
}

void drawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Justification justification,
                     float minimumHorizontalScale)
{
    const auto font = g.getCurrentFont();
    const auto line = fitLine (font, text, box.getWidth(), minimumHorizontalScale);
    if (line.text.isEmpty())
        return;
    if (line.horizontalScale >= 1.0f)
    {
        g.drawText (line.text, box, justification, false);
        return;
    }
    // The scale multiplies the one the font already has, so a font that was condensed beforehand
    // keeps its proportions.
    g.setFont (font.withHorizontalScale (font.getHorizontalScale() * line.horizontalScale));
    g.drawText (line.text, box, justification, false);
    g.setFont (font);
}

void drawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, juce::Justification justification,
                     float minimumHorizontalScale)
{
    drawFittedText (g, text, box.toFloat(), justification, minimumHorizontalScale);
}

juce::Rectangle<float> textInk (const juce::Font& font, const juce::String& text, juce::Rectangle<float> box,
                                juce::Justification justification)
{
    // Placed as Graphics::drawText places it.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(), box.getHeight(), justification);
    juce::Path outlines;
    glyphs.createPath (outlines);
    return outlines.getBounds();
}
} // namespace vt::widgets
