#include "generators/widgets/SegmentedRow.h"

#include "generators/widgets/GlowButton.h"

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
    g.fillRoundedRectangle (first.getX() + 0.5f, first.getY() + 2, last.getRight() - 0.5f - (first.getX() + 0.5f), first.getHeight(), 4);
    const juce::Colour accent (look.accent);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const auto b = cells[i];
        const bool isFirst = i == 0, isLast = i + 1 == cells.size();
        juce::Path p;
        p.addRoundedRectangle (b.getX(), b.getY(), b.getWidth(), b.getHeight(), 3, 3, isFirst, isLast, isFirst, isLast);
        const bool on = static_cast<int> (i) == selected;
        if (on)
        {
            g.setGradientFill (juce::ColourGradient (vt::glow::darken (accent, 0.1f), 0, b.getY(), vt::glow::darken (accent, 0.4f), 0,
                                                     b.getBottom(), false));
            g.fillPath (p);
            g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (46)));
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
        if (! isLast && b.getHeight() - 4 > 0)
        {
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillRect (std::trunc (b.getRight()), b.getY() + 2, 1.0f, b.getHeight() - 4);
        }
        const auto text = b.toNearestInt();
        g.setFont (on ? look.semiBold (fontHeight) : look.regular (fontHeight));
        g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (89)));
        g.drawText (labels[static_cast<int> (i)], text.translated (0, 1), juce::Justification::centred, false);
        g.setColour (juce::Colour (on ? 0xffffffffu : 0xff94a3b8u));
        g.drawText (labels[static_cast<int> (i)], text, juce::Justification::centred, false);
    }
}

int cellAt (const std::vector<juce::Rectangle<float>>& cells, juce::Point<float> p)
{
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].contains (p))
            return static_cast<int> (i);
    return -1;
}
} // namespace vt::widgets
