/*
 * Draws a pattern's preview image: one rounded bar for each note of fixed pitch, and a band that
 * follows the curve for each note with pitch points. A first pass over the notes finds the pitch
 * range to show, and a second maps beats to x and pitches to y inside a 3 pixel margin and draws.
 * The result replaces the thumbnail member.
 */
#include "pianoroll/commands/patterns/Pattern.h"

#include "model/CurveEvaluation.h"

#include <algorithm>

void Pattern::renderThumbnail (int width, int height, juce::Colour accent)
{
    // Cleared before the early return, so an empty pattern or size counts as rendered too, with a
    // null image as its result.
    thumbnailDirty = false;
    if (notes.empty() || width <= 0 || height <= 0)
    {
        thumbnail = {};
        return;
    }
    thumbnail = juce::Image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (thumbnail);
    g.fillAll (juce::Colour (0xff0d1117));

    const double T = totalBeats < 0.01 ? 1.0 : totalBeats;
    // The range starts at 0 to pitchSpan and can only widen, so pitch 0 stays in view whatever the
    // notes hold.
    double lo = 0.0, hi = pitchSpan;
    for (const auto& n : notes)
    {
        if (n.pitchPoints.empty())
        {
            lo = std::min (lo, static_cast<double> (n.pitchOffset));
            hi = std::max (hi, static_cast<double> (n.pitchOffset));
            continue;
        }
        // A bent note can leave its own pitch, so 21 evenly spaced samples of its curve widen the
        // range.
        for (int i = 0; i <= 20; ++i)
        {
            const double v = n.pitchOffset + evaluatePitchCurve (n.pitchPoints, i / 20.0);
            lo = std::min (lo, v);
            hi = std::max (hi, v);
        }
    }
    const double range = std::max (1.0, hi - lo + 1.0);
    const auto outline = juce::Colour::fromRGBA (static_cast<juce::uint8> (255 - (255 - accent.getRed()) * 0.8333333),
                                                 static_cast<juce::uint8> (255 - (255 - accent.getGreen()) * 0.8333333),
                                                 static_cast<juce::uint8> (255 - (255 - accent.getBlue()) * 0.8333333), accent.getAlpha());
    const double W = width - 6.0, H = height - 6.0;
    const double h = std::max (2.0, H / (range + 1.0));
    // Half a row is left at both ends. With height 30, lo 0 and hi 11, H is 24 and range 12: pitch
    // 0 lies at y 26 and pitch 11 at y 4.
    const auto yOf = [&] (double v) { return (H + 3.0) - (v - lo + 0.5) / range * H; };
    for (const auto& n : notes)
    {
        const double x = n.beatOffset / T * W + 3.0;
        const double w = std::max (2.0, n.lengthBeats / T * W);
        if (n.pitchPoints.empty())
        {
            const juce::Rectangle<float> r (static_cast<float> (x), static_cast<float> (yOf (n.pitchOffset) - h / 2),
                                            static_cast<float> (w), static_cast<float> (h));
            g.setColour (accent);
            g.fillRoundedRectangle (r, 1.5f);
            g.setColour (outline);
            g.drawRoundedRectangle (r, 1.5f, 0.5f);
            continue;
        }
        // About one step for 2 pixels, but 8 for notes narrower than 18.
        int steps = static_cast<int> (w / 2.0);
        if (steps < 9)
            steps = 8;
        juce::Path band;
        for (int j = 0; j <= steps; ++j)
        {
            const double f = static_cast<double> (j) / steps;
            const auto px = static_cast<float> (x + f * w), py = static_cast<float> (yOf (n.pitchOffset + evaluatePitchCurve (n.pitchPoints, f)) - h / 2);
            j == 0 ? band.startNewSubPath (px, py) : band.lineTo (px, py);
        }
        // Runs back along the lower edge, so that closing the path makes one outline.
        for (int j = steps; j >= 0; --j)
        {
            const double f = static_cast<double> (j) / steps;
            band.lineTo (static_cast<float> (x + f * w), static_cast<float> (yOf (n.pitchOffset + evaluatePitchCurve (n.pitchPoints, f)) + h / 2));
        }
        band.closeSubPath();
        g.setColour (accent);
        g.fillPath (band);
        g.setColour (outline);
        g.strokePath (band, juce::PathStrokeType (0.5f));
    }
}
