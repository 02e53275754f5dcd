/*
 * Turns a note's expression into colour. A mode number selects a value in 0..1 at a beat,
 * gradientColourAt maps that value onto the stops, and makeNoteGradient samples both along the
 * note to build the gradient. computePitchRange supplies the scale for the relative pitch mode and
 * must be in the context beforehand.
 */
#include "pianoroll/view/NoteGradients.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
const GradientPreset& getGradientPreset (const std::vector<GradientPreset>& presets, int index)
{
    if (index >= 0 && index < static_cast<int> (presets.size()))
        return presets[static_cast<size_t> (index)];
    if (! presets.empty())
        return presets.front();
    // Static, because the caller receives a reference that has to outlive this call.
    static const GradientPreset fallback { "Fallback", { { 0.0f, 0xffffffff }, { 1.0f, 0xff22c55e } } };
    return fallback;
}

juce::Colour gradientColourAt (const std::vector<GradientStop>& stops, double v)
{
    v = std::isfinite (v) ? std::clamp (v, 0.0, 1.0) : 0.5;
    if (stops.empty())
        return juce::Colours::white;
    if (stops.size() == 1 || v <= stops.front().p)
        return juce::Colour (stops.front().c);
    if (v >= stops.back().p)
        return juce::Colour (stops.back().c);
    for (size_t i = 0; i + 1 < stops.size(); ++i)
    {
        const auto& a = stops[i];
        const auto& b = stops[i + 1];
        if (a.p <= v && v <= b.p)
        {
            // Nearly coinciding stops would make the division below blow up, so the earlier colour
            // is taken.
            if (b.p - a.p < 0.0001f)
                return juce::Colour (a.c);
            return juce::Colour (a.c).interpolatedWith (juce::Colour (b.c), static_cast<float> ((v - a.p) / (b.p - a.p)));
        }
    }
    return juce::Colour (stops.back().c);
}

PitchRange computePitchRange (const std::vector<NoteData>& notes) noexcept
{
    // Starts inverted so that the first note sets both ends. Pitch points are offsets from the
    // note: 60 with a point at 2.5 raises hi to 62.5.
    double lo = 127.0, hi = 0.0;
    for (const auto& n : notes)
    {
        lo = std::min (lo, static_cast<double> (n.nn));
        hi = std::max (hi, static_cast<double> (n.nn));
        for (const auto& p : n.PP)
        {
            lo = std::min (lo, n.nn + p.value);
            hi = std::max (hi, n.nn + p.value);
        }
    }
    // Keeps the range wide enough to divide by. A single unbent note at 60 gives 60..72, and no
    // notes at all give 127..139.
    if (hi - lo < 0.5)
        hi = lo + 12.0;
    return { lo, hi };
}

double expressionColourValue (const NoteData& n, double beat, const GradientContext& ctx)
{
    double v = 0.5;
    switch (n.exprCol)
    {
        case 1: v = n.vel / 127.0; break;
        case 2: v = n.relVel / 127.0; break;
        case 3:
        {
            // Pitch 66 gives 0.5 in a relative range of 60..72, but about 0.52 when mapped
            // globally.
            const double pitch = n.nn + n.pitchOffsetAt (beat);
            v = ctx.globalPitchMapping ? pitch / 127.0
                                       : (pitch - ctx.pitchRange.lo) / (ctx.pitchRange.hi - ctx.pitchRange.lo);
            break;
        }
        case 4: v = n.pressureAt (beat); break;
        case 5: v = n.slideAt (beat); break;
        case 6: v = n.panAt (beat); break;
        case 7:
            // Without a matching lane that has points, v stays at 0.5.
            if (n.exprCCLane >= 0 && ctx.lanes != nullptr)
                for (const auto& lane : *ctx.lanes)
                    if (lane.id == n.exprCCLane && ! lane.CCP.empty())
                        v = lane.valueAt (beat);
            break;
        default: break;
    }
    return std::isfinite (v) ? std::clamp (v, 0.0, 1.0) : 0.5;
}

int gradientSampleCount (float bodyWidth) noexcept
{
    // Capping before the cast keeps huge widths within int. A width of 300 gives 50 samples, one
    // of 30 gives 8.
    const int n = std::isfinite (bodyWidth) ? static_cast<int> (std::min (bodyWidth / 6.0f, 1000.0f)) : 8;
    return std::clamp (n, 8, 128);
}

juce::ColourGradient makeNoteGradient (const NoteData& n, juce::Rectangle<float> body, const GradientContext& ctx)
{
    static const std::vector<GradientPreset> none;
    // The note's own stops take precedence over its preset.
    const auto& stops = ! n.ExprGS.empty() ? n.ExprGS
                                           : getGradientPreset (ctx.presets != nullptr ? *ctx.presets : none, n.exprGrad).stops;
    const float cy = body.getCentreY();
    // Velocity and release velocity do not change along the note, so one colour serves both ends;
    // the ends lie a pixel apart to stay distinct.
    if (n.exprCol == 1 || n.exprCol == 2)
    {
        const auto c = gradientColourAt (stops, expressionColourValue (n, n.start, ctx));
        return { c, body.getCentreX(), cy, c, body.getCentreX() + 1.0f, cy, false };
    }
    const int count = gradientSampleCount (body.getWidth());
    juce::ColourGradient grad (gradientColourAt (stops, expressionColourValue (n, n.start, ctx)), body.getX(), cy,
                               gradientColourAt (stops, expressionColourValue (n, n.start + n.len, ctx)), body.getRight(), cy,
                               false);
    // The constructor already set the colours at 0 and 1, so only the inner samples are added.
    for (int i = 1; i < count; ++i)
    {
        const double u = static_cast<double> (i) / count;
        grad.addColour (u, gradientColourAt (stops, expressionColourValue (n, n.start + u * n.len, ctx)));
    }
    return grad;
}
} // namespace vt::roll
