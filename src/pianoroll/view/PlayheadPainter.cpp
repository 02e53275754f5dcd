/*
 * Paints the playheads over the grid from the shared playhead beat. In poly trigger mode each
 * active voice view is placed from that beat and drawn in its cue's colour; otherwise, or when no
 * voice could be drawn, one playhead stands at the beat itself. Both paths end in the same drawing
 * helper and differ only in colour, alphas and head size.
 */
#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/view/TriggerVoicePlace.h"

namespace
{
juce::Colour withAlpha (juce::Colour c, float f)
{
    return c.withAlpha (juce::jlimit (0.0f, 1.0f, f));
}

/** Glow, line and head of one playhead. */
void drawPlayhead (juce::Graphics& g, float x, float gy, float gh, float top, float t, juce::Colour c, float a,
                   float glowAlpha, float lineAlpha, float headAlpha, float headHalf, float headDepth)
{
    g.setColour (withAlpha (c, a * glowAlpha));
    // Both bands are centred on x: with t = 2 the glow covers x - 3 to x + 3 and the line x - 1 to
    // x + 1.
    g.fillRect (x - 1.5f * t, gy, 3.0f * t, gh);
    g.setColour (withAlpha (c, a * lineAlpha));
    g.fillRect (x - 0.5f * t, gy, t, gh);
    juce::Path head;
    head.addTriangle (x - headHalf, top, x + headHalf, top, x, top + headDepth);
    g.setColour (withAlpha (c, a * headAlpha));
    g.fillPath (head);
}
} // namespace

void PianoRollEditor::paintTriggerPlayheads (juce::Graphics& g)
{
    // Loaded once, so the range check and every voice's position use the same beat even if it
    // moves during the paint.
    const double b = playheadBeat.load();
    if (! isPlaying.load() || b < 0.0 || b > computeTimelineLength())
        return;
    const auto grid = getGridBounds();
    const float t = playheadThickness, a = playheadOpacity, top = static_cast<float> (gridTop);

    // In poly trigger mode each sounding voice has its own playhead in its cue's colour.
    if (processor != nullptr && processor->triggerPolyMode.load() == 1)
    {
        bool drawn = false;
        for (const auto& view : processor->triggerVoiceViews)
        {
            if (! view.active.load())
                continue;
            const auto pos = vt::roll::triggerVoicePosition (placeOf (view), b);
            if (! pos || *pos < 0.0 || *pos > computeTimelineLength())
                continue;
            const juce::Colour c (vt::roll::triggerCueColour (view.colorIndex));
            drawPlayhead (g, beatToX (*pos), grid.getY(), grid.getHeight(), top, t, c, a, 0.12f, 0.7f, 0.85f,
                          0.4f * t + 2.5f, 0.3f * t + 4.0f);
            drawn = true;
        }
        // With no voice active or in range, control falls through to the single playhead.
        if (drawn)
            return;
    }

    drawPlayhead (g, beatToX (b), grid.getY(), grid.getHeight(), top, t, juce::Colour (playheadColour), a, 0.15f, 0.9f,
                  1.0f, 0.5f * t + 3.0f, 0.5f * t + 5.0f);
}
