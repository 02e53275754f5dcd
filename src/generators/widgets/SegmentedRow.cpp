/*
 * Lays out, paints and hit-tests a row of joined buttons. Nothing is kept between calls: rowCells
 * turns a row and its labels into rectangles, and giving those same rectangles to
 * paintSegmentedRow and cellAt keeps clicks in step with the drawing. Cell i belongs to label i
 * throughout, and an index of -1 stands for no cell.
 */
#include "generators/widgets/SegmentedRow.h"

#include "generators/widgets/FittedText.h"
#include "generators/widgets/GlowButton.h"

#include <algorithm>

namespace vt::widgets
{
void paintSegmentedRow (juce::Graphics& g, const std::vector<juce::Rectangle<float>>& cells, const juce::StringArray& labels,
                        int selected, const GeneratorLook& look, float fontHeight)
{
    if (cells.empty())
        return;
    const auto& first = cells.front();
    const auto& last = cells.back();
    g.setColour (juce::Colour (0x40000000u));
    // One shadow for the whole row, 2 px lower than the cells. It spans from the first cell to the
    // last, so the cells have to come in order from left to right.
    g.fillRoundedRectangle (first.getX() + 0.5f, first.getY() + 2, last.getRight() - 0.5f - (first.getX() + 0.5f), first.getHeight(), 4);
    const juce::Colour accent (look.accent);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const auto b = cells[i];
        const bool isFirst = i == 0, isLast = i + 1 == cells.size();
        juce::Path p;
        // The flags stand for top left, top right, bottom left and bottom right, so only the outer
        // ends of the row are rounded. A single cell is both first and last and gets all four.
        p.addRoundedRectangle (b.getX(), b.getY(), b.getWidth(), b.getHeight(), 3, 3, isFirst, isLast, isFirst, isLast);
        const bool on = static_cast<int> (i) == selected;
        if (on)
        {
            g.setGradientFill (juce::ColourGradient (vt::glow::darken (accent, 0.1f), 0, b.getY(), vt::glow::darken (accent, 0.4f), 0,
                                                     b.getBottom(), false));
            g.fillPath (p);
            g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (46)));
            // The highlight starts and ends 3 px in at the rounded ends, as it would otherwise
            // stick out past the corners.
            const float x0 = isFirst ? b.getX() + 3 : b.getX();
            const float x1 = isLast ? b.getRight() - 3 : b.getRight();
            g.fillRect (x0, b.getY(), x1 - x0, 1.2f);
            g.setColour (vt::glow::darken (accent, 0.5f));
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xe0080c14u), 0, b.getY(), juce::Colour (0xf0040810u), 0,
                                                     b.getBottom(), false));
            g.fillPath (p);
            g.setColour (juce::Colour (0x15ffffffu));
            g.fillRect (b.getX(), b.getY(), b.getWidth(), 1.0f);
            g.setColour (juce::Colour (0xff475569u));
        }
        g.strokePath (p, juce::PathStrokeType (0.8f));
        // The divider is 2 px short at the top and at the bottom, so a cell 4 px high or less has
        // no room for one.
        if (! isLast && b.getHeight() - 4 > 0)
        {
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            // Cutting to a whole pixel keeps the line sharp instead of smearing it over two
            // columns.
            g.fillRect (std::trunc (b.getRight()), b.getY() + 2, 1.0f, b.getHeight() - 4);
        }
        // JUCE's StringArray gives an empty string for an index out of range, so a cell without a
        // label is painted blank.
        const auto& label = labels[static_cast<int> (i)];
        const auto font = on ? look.semiBold (fontHeight) : look.regular (fontHeight);
        // The inset applied to this box is at most a quarter of its width per side: a box 8 px
        // wide loses 2 px on each side and keeps 4.
        auto text = b.toNearestInt();
        // A label too wide for its cell is fitted a little in from the cell's edges.
        if (font.getStringWidthFloat (label) > static_cast<float> (text.getWidth()) + 1.0f)
            text = text.reduced (std::min (3, text.getWidth() / 4), 0);
        g.setFont (font);
        g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (89)));
        // The dark copy one pixel lower goes first, so the label itself lies on top of its shadow.
        drawFittedText (g, label, text.translated (0, 1), juce::Justification::centred);
        g.setColour (juce::Colour (on ? 0xffffffffu : 0xff94a3b8u));
        drawFittedText (g, label, text, juce::Justification::centred);
    }
}

std::vector<juce::Rectangle<float>> rowCells (juce::Rectangle<float> row, const juce::StringArray& labels, const juce::Font& font,
                                              float padding)
{
    std::vector<juce::Rectangle<float>> cells;
    if (labels.isEmpty())
        return cells;
    const float equal = row.getWidth() / static_cast<float> (labels.size());
    std::vector<float> needs;
    float total = 0.0f;
    bool allFit = true;
    for (const auto& label : labels)
    {
        needs.push_back (font.getStringWidthFloat (label) + 2 * padding);
        total += needs.back();
        allFit = allFit && needs.back() <= equal;
    }
    for (size_t i = 0; i < needs.size(); ++i)
    {
        // In a row of 300 with needs of 50, 50 and 150 the equal share is 100 and the last label
        // does not fit. The cells then get 300 x need / 250, which is 60, 60 and 180.
        if (allFit)
            cells.emplace_back (row.getX() + static_cast<float> (i) * equal, row.getY(), equal, row.getHeight());
        else
        {
            // Each cell starts where the one before it ends, so no gap opens between them.
            const float x = cells.empty() ? row.getX() : cells.back().getRight();
            cells.emplace_back (x, row.getY(), row.getWidth() * needs[i] / total, row.getHeight());
        }
    }
    return cells;
}

int cellAt (const std::vector<juce::Rectangle<float>>& cells, juce::Point<float> p)
{
    // Neighbouring cells share an edge, and a rectangle does not contain its right edge, so a
    // point on the border belongs to the cell on the right.
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].contains (p))
            return static_cast<int> (i);
    return -1;
}
} // namespace vt::widgets
