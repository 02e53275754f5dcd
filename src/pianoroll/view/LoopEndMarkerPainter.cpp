/*
 * Works out the beat where the loop ends and draws it over the roll: a shade over the grid to its
 * right, a thin line down the grid and a flag lettered L above it. An enabled marker stands at the
 * playback end. A disabled one is still drawn, faintly and without the shade, at the loop end.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"
#include "pianoroll/view/ChromeDrawing.h"
#include "pianoroll/view/Timeline.h"

#include <cmath>

double PianoRollEditor::getLoopMarkerBeat() const
{
    if (! loopMarkerDisabled)
        return getPlaybackEndBeat();
    // Where the marker would stand if it were switched on.
    return getLoopEndBeat();
}

double PianoRollEditor::getLoopEndBeat() const
{
    // A manual end at or below 0 counts as not set and falls through to the automatic one.
    if (loopEndManual && loopEndBeat > 0.0)
        return loopEndBeat;
    // Rounds the last end up to a multiple of 4 beats: 9.5 gives ceil (2.375) * 4 = 12, while an
    // end exactly at 12 stays there.
    return notes.empty() ? 16.0 : std::ceil (notesLastEnd() / 4.0) * 4.0;
}

void PianoRollEditor::paintLoopEndMarker (juce::Graphics& g)
{
    const auto grid = getGridBounds();
    const float gh = grid.getHeight(), width = static_cast<float> (getWidth()), kw = static_cast<float> (keyboardWidth);
    const float top = static_cast<float> (gridTop);
    const float L = kw + getPixelsPerBeat() * static_cast<float> (getLoopMarkerBeat() - static_cast<double> (scrollX));
    const bool enabled = ! loopMarkerDisabled;

    if (enabled && L < width)
    {
        // Once the marker has scrolled off to the left, the shade starts at the keyboard's edge
        // and covers the whole width of the grid.
        const float xs = std::max (kw, L);
        if (width - xs > 0.0f)
        {
            g.setColour (juce::Colour (0x50000000));
            g.fillRect (xs, top, width - xs, gh);
        }
    }
    if (L < kw || L > width)
        return;

    // m fades line, flag and letter to a fifth while the marker is disabled. q halves the flag and
    // its letter, but not the line, while an enabled marker has an automatic end and is neither
    // dragged nor hovered.
    const float m = enabled ? 1.0f : 0.2f;
    const float q = loopEndManual || loopMarkerDisabled || loopMarkerDragging || loopMarkerHovered ? 1.0f : 0.5f;
    const auto accent = vt::roll::chrome::accent();
    if (gh > 0.0f)
    {
        g.setColour (accent.withAlpha ((loopMarkerDragging ? 0.8f : 0.5f) * m));
        g.fillRect (std::floor (L), top, 1.0f, gh);
    }

    // These offsets put the flag's lower point at L + 0.07, practically on the line, and 7 pixels
    // above the grid's top.
    const float fx = L - 6.72f, ft = top - 21.0f;
    juce::Path flag;
    flag.startNewSubPath (fx + 6.7853403f, ft + 14.0f);
    flag.lineTo (fx, ft + 7.773112f);
    flag.lineTo (fx, ft);
    flag.lineTo (fx + 16.0f, ft);
    flag.lineTo (fx + 16.0f, ft + 7.773112f);
    flag.closeSubPath();
    g.setColour (juce::Colours::black.withAlpha (0.35f * m * q));
    g.fillPath (flag, juce::AffineTransform::translation (1.0f, 1.5f));
    g.setColour (accent.withAlpha ((loopMarkerDragging ? 1.0f : 0.9f) * m * q));
    g.fillPath (flag);
    if (! enabled)
    {
        g.setColour (juce::Colour (0x5964748b));
        g.strokePath (flag, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    else if (loopEndManual)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 76));
        g.strokePath (flag, juce::PathStrokeType (0.7f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha ((loopMarkerDragging ? 1.0f : 0.85f) * q));
        g.strokePath (flag, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    g.setColour (juce::Colours::black.withAlpha (0.7f * m * q));
    g.setFont (vt::fonts::make (vt::fonts::Weight::semiBold, 7.0f));
    g.drawText ("L", juce::Rectangle<int> ((int) (fx + 1.0f), (int) (ft + 1.0f), 16, 7), juce::Justification::centred, false);
}
