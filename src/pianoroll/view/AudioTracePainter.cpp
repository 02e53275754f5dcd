/*
 * Draws the notes traced so far from a scanned file as glowing curves over the grid. A candidate
 * at least 1 px wide becomes one path in pixels, built from its points and stroked three times,
 * the widest and faintest stroke first so the thin bright one ends on top. The trace state is only
 * read here; the glow pulses as audioTracePhase moves on.
 */
#include "pianoroll/PianoRollEditor.h"

#include "pianoroll/view/ChromeDrawing.h"

#include <cmath>

void PianoRollEditor::paintAudioTraceCandidates (juce::Graphics& g)
{
    if (! audioTraceActive || audioTraceCandidates.empty())
        return;
    const auto geo = getGeometry();
    const float rh = geo.rowHeight();
    // Brings the sine into 0..1, so the outer glow's alpha runs from 0.15 to 0.30 and the middle
    // one's from 0.35 to 0.45.
    const float pulse = 0.5f + 0.5f * std::sin (audioTracePhase);
    const auto accent = vt::roll::chrome::accent().withAlpha (1.0f);
    const juce::PathStrokeType::JointStyle curved = juce::PathStrokeType::curved;
    for (const auto& c : audioTraceCandidates)
    {
        const float x0 = geo.beatToX (c.startBeat);
        const float w = geo.beatToX (c.startBeat + c.lengthBeats) - x0;
        // Written as a negation so that a NaN width is skipped too; w < 1.0f would let it through.
        if (! (w >= 1.0f) || ! std::isfinite (x0))
            continue;
        const float yc = geo.pitchToY (juce::jlimit (0, 127, c.noteNumber)) + rh * 0.5f;
        juce::Path path;
        for (size_t i = 0; i < c.points.size(); ++i)
        {
            const auto& p = c.points[i];
            const juce::Point<float> q (x0 + w * static_cast<float> (p.t), yc - rh * static_cast<float> (p.value));
            // There may be fewer flags than points; a point without a flag is joined by a straight
            // line.
            const bool curvedPoint = i < c.pointHasHandles.size() && c.pointHasHandles[i];
            if (i == 0)
                path.startNewSubPath (q);
            else if (curvedPoint)
            {
                const auto& prev = c.points[i - 1];
                const juce::Point<float> pq (x0 + w * static_cast<float> (prev.t), yc - rh * static_cast<float> (prev.value));
                path.cubicTo (pq.x + w * static_cast<float> (prev.hox), pq.y - rh * static_cast<float> (prev.hoy),
                              q.x + w * static_cast<float> (p.hix), q.y - rh * static_cast<float> (p.hiy), q.x, q.y);
            }
            else
                path.lineTo (q);
        }
        // True for a single point as well, since a path with a start but no line or curve counts
        // as empty.
        if (path.isEmpty())
            continue;
        const auto stroke = [&] (float width, float alpha) {
            g.setColour (accent.withAlpha (static_cast<std::uint8_t> (std::lround (juce::jlimit (0.0f, 1.0f, alpha) * 255.0f))));
            g.strokePath (path, juce::PathStrokeType (width, curved, juce::PathStrokeType::rounded));
        };
        stroke (6.0f, 0.15f + 0.15f * pulse);
        stroke (3.0f, 0.35f + 0.1f * pulse);
        g.setColour (accent.withAlpha (static_cast<std::uint8_t> (0xe6)));
        g.strokePath (path, juce::PathStrokeType (1.5f, curved, juce::PathStrokeType::rounded));
    }
}
