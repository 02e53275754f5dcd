#pragma once
#include "pianoroll/view/CardRoom.h"
#include "pianoroll/view/RollVeils.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// The look the roll's settings panels share: backdrop, cards, close glyph, segmented rows,
// check rows and colour arithmetic.
namespace vt::roll::settings
{
using Rect = juce::Rectangle<float>;

/** Each channel × 1 / (1 + k), truncated; alpha kept. */
juce::Colour darker (juce::Colour, float k);
/** Each channel 255 − (255 − v) / (1 + k), truncated; alpha kept. */
juce::Colour brighter (juce::Colour, float k);
/** The current skin's accent colour. */
juce::Colour accent();

/** A card of size w × h centred in a roll of the given size. */
Rect centredCard (float rollWidth, float rollHeight, float w, float h);
/** Inside when left ≤ x < right and top ≤ y < bottom; an empty rectangle holds nothing. */
bool hits (const Rect&, juce::Point<float>);

/** The veils a settings card lays under it (PianoRollEditor::settingsVeils says where). */
void paintBackdrop (juce::Graphics&, const std::vector<VeilFill>&);
/** A card over the dimmed roll, drawn where its fit shows it: paintCard draws the card at its
    natural place and is given the pointer's natural position for its hover looks. */
void paintFittedCard (juce::Graphics&, const std::vector<VeilFill>&, const CardFit&, juce::Point<float> mouse,
                      const std::function<void (juce::Graphics&, juce::Point<float> naturalMouse)>& paintCard);
/** A rounded rectangle filled with a vertical gradient from `top` (its top edge) to `bottom`. */
void fillVerticalGradient (juce::Graphics&, Rect, float corner, juce::Colour top, juce::Colour bottom);
void paintFlatCard (juce::Graphics&, Rect card);
void paintGradientCard (juce::Graphics&, Rect card, juce::Colour top, juce::Colour bottom, bool topLine = true);
void paintCloseGlyph (juce::Graphics&, Rect box, float fontHeight, juce::Colour);
void paintText (juce::Graphics&, Rect, const juce::Font&, juce::Colour, const juce::String&,
                juce::Justification = juce::Justification::centredLeft);

/** One segment of a segmented row. */
struct Segment
{
    Rect bounds;
    juce::String label;
    bool on = false;
};
/** N segments side by side; outer corners rounded by `corner`, dividers between them. */
void paintSegmentedRow (juce::Graphics&, const std::vector<Segment>&, float corner, float fontHeight,
                        float onDarkenTop = 0.1f, float onDarkenBottom = 0.4f, juce::Colour offInk = juce::Colour (0xff94a3b8),
                        bool regularWhenOff = false);
/** Splits a row into n equal segments. */
std::vector<Rect> splitRow (Rect row, int n);

/** A check box row: 13 × 13 box, label and hint below. */
void paintCheckRow (juce::Graphics&, Rect row, const juce::String& label, const juce::String& hint, bool on,
                    juce::Colour onFill, float hintOffset = 18.0f);
/** The pointer's fraction along a slider: clamp((x − (hit left + 8)) / (hit width − 16), 0, 1). */
float sliderFraction (const Rect& hit, float x);
} // namespace vt::roll::settings
