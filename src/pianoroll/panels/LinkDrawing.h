#pragma once
#include "model/NoteData.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vt::roll
{
/** How a note thumbnail draws its notes. */
struct ThumbnailStyle
{
    juce::Colour colour;
    float barCorner = 0.0f;
    float minCurveStroke = 1.2f;
};

/** Draws notes squeezed into area: time across, pitch (with the pitch curves) up; a note
    with pitch points as a line, one without as a bar. Nothing for no notes or no length. */
void drawNoteThumbnail (juce::Graphics&, juce::Rectangle<float> area, const std::vector<const NoteData*>& notes,
                        const ThumbnailStyle&);

/** The open or closed eye of the Link panel (a 24-unit icon) with its top-left at origin. */
void drawLinkEye (juce::Graphics&, juce::Point<float> origin, float scale, bool open, juce::Colour);
} // namespace vt::roll
