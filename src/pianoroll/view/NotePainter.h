#pragma once
#include "model/NoteData.h"
#include "pianoroll/view/NoteGradients.h"

#include <juce_graphics/juce_graphics.h>

/** Shared pieces of the note painter (view/NotePainter*.cpp): one note's screen frame and
    the body shapes drawn from it. */
namespace vt::roll
{
struct NoteFrame
{
    float x = 0, w = 0, xEnd = 0;         ///< note left, width and right in pixels
    float rowTop = 0, rowH = 0, cy = 0;   ///< its row and the row's centre
    float alpha = 1;                      ///< opacity, 30 % for ghosts
    float k = 0.35f;                      ///< ribbon thickness factor
    float visLeft = 0, visRight = 0;      ///< what may be seen horizontally, with a margin
    bool selected = false;
    juce::Colour selection, outline, body;
    const GradientContext* gradients = nullptr;
};

/** Selection colour: colA brightened by 0.55 at saturation 0.6 with custom colours, else
    the skin's highlight. */
juce::Colour noteSelectionColour (const NoteData&, juce::Colour skinHighlight);

/** Whether the note's height follows an expression curve for this width source (1 pressure,
    2 slide, 3 pan): an edited curve of two points or more, or a matching LFO segment. */
bool hasExpressionWidth (const NoteData&, int widthSource) noexcept;
double expressionWidthValue (const NoteData&, int widthSource, double beat) noexcept;

/** Sets the body fill: gradient, selection, custom or skin colours, top to bottom. */
void setNoteBodyFill (juce::Graphics&, const NoteData&, const NoteFrame&, juce::Rectangle<float> bounds,
                      float gradientTop, float gradientBottom);

void paintPlainBar (juce::Graphics&, const NoteData&, const NoteFrame&);
void paintExpressionBar (juce::Graphics&, const NoteData&, const NoteFrame&, int widthSource);
void paintPitchRibbon (juce::Graphics&, const NoteData&, const NoteFrame&, int widthSource);
} // namespace vt::roll
