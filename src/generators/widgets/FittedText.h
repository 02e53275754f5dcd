#pragma once

#include <juce_graphics/juce_graphics.h>

/* One line of text in a box that may be too narrow for it
   ---------------------------------------------------------
   A text that fits is drawn exactly as Graphics::drawText draws it. One that does not is
   squeezed horizontally, down to a limit, and if that is not enough it is shortened and ends
   with "...", however short it is (drawText adds no ellipsis to texts of three characters or
   fewer, nor where fewer than three glyphs fit, and then cuts them silently). */
namespace vt::widgets
{
/** The narrowest squeeze a fitted text gets before it is shortened. */
inline constexpr float minimumTextSqueeze = 0.8f;

/** How a line of text is drawn in a width: the text (whole, shortened with "...", or empty
    when not even the ellipsis fits) and the horizontal scale its font is drawn at. */
struct FittedLine
{
    juce::String text;
    float horizontalScale = 1.0f;
};

/** How `text` in `font` fits `width` pixels (see above). */
FittedLine fitLine (const juce::Font& font, const juce::String& text, float width,
                    float minimumHorizontalScale = minimumTextSqueeze);

/** Draws one line of text in the box with the graphics' current font, fitted (see above).
    The font is left as it was. */
void drawFittedText (juce::Graphics&, const juce::String& text, juce::Rectangle<float> box, juce::Justification,
                     float minimumHorizontalScale = minimumTextSqueeze);
void drawFittedText (juce::Graphics&, const juce::String& text, juce::Rectangle<int> box, juce::Justification,
                     float minimumHorizontalScale = minimumTextSqueeze);

/** Where the glyphs of a text drawn whole in the box by Graphics::drawText lie: the bounds of
    their outlines (empty for an empty or blank text). */
juce::Rectangle<float> textInk (const juce::Font&, const juce::String& text, juce::Rectangle<float> box, juce::Justification);
} // namespace vt::widgets
