/*
 * Draws the camera path over the grid: first the curve through its keyframes, then each keyframe
 * with its handles, halo, dot and beat label. Horizontally the path scrolls with the notes, but
 * vertically it hangs on the middle of the grid, whatever the scroll. It is hidden during
 * playback, and faint unless the camera or point tool is chosen.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"

void PianoRollEditor::paintCameraPath (juce::Graphics& g)
{
    if (cameraPath.empty() || isPlaying.load())
        return;
    const bool editing = currentTool == Tool::camera || currentTool == Tool::point;
    const float b = editing ? 0.9f : 0.35f;
    const auto geo = getGeometry();
    const float gb = static_cast<float> (getHeight()) - getExprPanelTotalHeight();
    // The height of value 0, halfway between the grid's top and the top of the expression panel.
    // With rows 20 px high, a keyframe of value 3 stands 60 px above it.
    const float yc = static_cast<float> (gridTop) + (gb - static_cast<float> (gridTop)) / 2.0f;
    const float rh = geo.rowHeight(), ppb = geo.pixelsPerBeat();
    auto at = [&] (const PitchPoint& k) { return juce::Point<float> (geo.beatToX (k.t), yc - rh * static_cast<float> (k.value)); };
    const juce::Colour violet (0xffb36bff);

    if (cameraPath.size() >= 2)
    {
        juce::Path path;
        path.startNewSubPath (at (cameraPath.front()));
        for (size_t i = 1; i < cameraPath.size(); ++i)
        {
            const auto& a = cameraPath[i - 1];
            const auto& k = cameraPath[i];
            const auto pa = at (a), pb = at (k);
            // The same choice as in cameraPathValueAt: one end with handles is enough to make the
            // segment a curve. As there, hix and hiy shape the way out of a point and hox and hoy
            // the way into the next, so the two must change together.
            if (! a.hasHandles() && ! k.hasHandles())
                path.lineTo (pb);
            else
                path.cubicTo ({ pa.x + ppb * static_cast<float> (a.hix), pa.y - rh * static_cast<float> (a.hiy) },
                              { pb.x + ppb * static_cast<float> (k.hox), pb.y - rh * static_cast<float> (k.hoy) }, pb);
        }
        const juce::PathStrokeType::JointStyle curved = juce::PathStrokeType::curved;
        // A wide stroke at 30 % of the strength lies under the line as its glow: 0.27 under 0.9
        // while editing.
        g.setColour (violet.withAlpha (b * 0.3f));
        g.strokePath (path, juce::PathStrokeType (5.0f, curved));
        g.setColour (violet.withAlpha (b));
        g.strokePath (path, juce::PathStrokeType (2.0f, curved));
    }

    for (int i = 0; i < static_cast<int> (cameraPath.size()); ++i)
    {
        const auto& k = cameraPath[static_cast<size_t> (i)];
        const auto p = at (k);
        // Both indices are -1 when no keyframe is meant, which matches no i.
        const bool emphasised = i == cameraPathActivePoint || i == cameraPathSelectedPoint;
        const float r = emphasised ? 7.0f : 5.5f;
        if (editing)
            for (const auto h : { juce::Point<double> (k.hix, k.hiy), juce::Point<double> (k.hox, k.hoy) })
            {
                // A handle of zero length would lie under the keyframe's own dot.
                if (h.x == 0.0 && h.y == 0.0)
                    continue;
                const juce::Point<float> q (p.x + ppb * static_cast<float> (h.x), p.y - rh * static_cast<float> (h.y));
                g.setColour (juce::Colour (0x80e040fb));
                g.drawLine ({ p, q }, 1.0f);
                const auto dot = juce::Rectangle<float> (7.0f, 7.0f).withCentre (q);
                g.setColour (juce::Colour (0xe6e040fb));
                g.fillEllipse (dot);
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x99));
                g.drawEllipse (dot, 1.0f);
            }
        if (emphasised)
        {
            g.setColour (juce::Colour (0x66b36bff));
            // Reaches 3 px beyond the dot, so it must be filled before the dot that covers its
            // middle.
            g.fillEllipse (juce::Rectangle<float> (2.0f * (r + 3.0f), 2.0f * (r + 3.0f)).withCentre (p));
        }
        const auto dot = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (p);
        g.setColour (emphasised ? juce::Colour (0xffe040fb) : violet.withAlpha (b));
        g.fillEllipse (dot);
        g.setColour (juce::Colours::white.withAlpha (b));
        g.drawEllipse (dot, 1.5f);
        // With the camera tool all keyframes carry their beat; otherwise only the active and the
        // selected one do. Beat 12.5 reads "12.5b".
        if (emphasised || currentTool == Tool::camera)
        {
            g.setFont (vt::fonts::make (vt::fonts::Weight::regular, 9.0f));
            g.setColour (juce::Colours::white.withAlpha (b * 0.7f));
            g.drawText (juce::String (k.t, 1) + "b", juce::Rectangle<float> (p.x - 18.0f, p.y - 18.0f, 36.0f, 12.0f), juce::Justification::centred, false);
        }
    }
}
