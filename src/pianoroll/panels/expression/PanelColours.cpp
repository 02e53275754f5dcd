/*
 * Copies the current skin's colours into one struct and paints small pieces of the expression
 * panel from colours passed in. PanelColours::current() is the place here that asks the skin
 * manager; the drawing functions take their colours as arguments. Each of them leaves the
 * Graphics' colour changed, so a caller sets its own again before it paints on.
 */
#include "pianoroll/panels/expression/PanelColours.h"

#include "services/SkinManager.h"
#include "pianoroll/view/ChromeDrawing.h"

#include <cmath>

namespace vt::roll::expr
{
PanelColours PanelColours::current()
{
    const auto& sm = SkinManager::getInstance();
    PanelColours c;
    c.shadow = juce::Colour (sm.getShadowColour());
    c.surface = juce::Colour (sm.getSurfaceColour());
    c.raised = juce::Colour (sm.getRaisedSurfaceColour());
    c.border = juce::Colour (sm.getBorderColour());
    c.text = juce::Colour (sm.getTextColour());
    c.text2 = juce::Colour (sm.getSecondaryTextColour());
    c.background = juce::Colour (sm.getBackgroundColour());
    c.header = juce::Colour (sm.getCurrentSkin().header);
    c.accent = juce::Colour (sm.getAccentColour());
    c.accent2 = juce::Colour (sm.getAccent2Colour());
    c.light = vt::roll::chrome::isLightSkin();
    return c;
}

void drawButton (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour fill, juce::Colour outline, float outlineWidth,
                 const juce::String& label, juce::Colour labelColour, const juce::Font& font)
{
    g.setColour (fill);
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (r, 4.0f, outlineWidth);
    g.setColour (labelColour);
    g.setFont (font);
    g.drawText (label, r, juce::Justification::centred, true);
}

void drawValueLabel (juce::Graphics& g, const juce::String& text, float y, float keyboardWidth, juce::Colour c)
{
    // The font is the one already set on the Graphics, so the caller has to choose it first. The
    // 12 px box is centred on y and ends 2 px before keyboardWidth.
    g.setColour (c);
    g.drawText (text, juce::Rectangle<float> (2.0f, y - 6.0f, keyboardWidth - 4.0f, 12.0f), juce::Justification::centredRight, false);
}

void drawZeroZone (juce::Graphics& g, juce::Rectangle<float> v, juce::Colour raised)
{
    // The zone is the lowest 1/11 of the area: 10 px of a height of 110.
    const float y0 = v.getBottom() - v.getHeight() * 0.09090909f;
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillRect (juce::Rectangle<float> (v.getX(), y0, v.getWidth(), v.getBottom() - y0));
    g.setColour (raised.withAlpha (0.8f));
    g.fillRect (juce::Rectangle<float> (v.getX(), std::floor (y0), v.getWidth(), 1.0f));
}

void drawHandle (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour c)
{
    g.setColour (c.withAlpha (0.5f));
    g.drawLine ({ from, to }, 1.0f);
    juce::Path d;
    // Two triangles on one shared base make a diamond 7 px wide and high.
    d.addTriangle (to.x - 3.5f, to.y, to.x, to.y - 3.5f, to.x + 3.5f, to.y);
    d.addTriangle (to.x - 3.5f, to.y, to.x, to.y + 3.5f, to.x + 3.5f, to.y);
    g.setColour (c.withAlpha (0.8f));
    g.fillPath (d);
}

void drawBeatLines (juce::Graphics& g, juce::Rectangle<float> v, double firstBeat, double lastBeat, float p, bool triplets,
                    const std::function<float (double)>& beatToX, juce::Colour raised, float fractionAlpha)
{
    // The step in beats grows as p shrinks, so lines don't crowd: p = 80 gives 0.5, or 2/3 with
    // triplets. Below p = 60 triplets give 1, even where the plain step is 4.
    double m = p >= 120.0f ? 0.25 : (p >= 60.0f ? 0.5 : (p >= 20.0f ? 1.0 : 4.0));
    if (triplets)
        m = m <= 0.25 ? 1.0 / 3.0 : (m <= 0.5 ? 2.0 / 3.0 : 1.0);
    // Keeps the loop finite: NaN, infinite or very distant limits draw nothing.
    if (! std::isfinite (firstBeat) || ! std::isfinite (lastBeat) || lastBeat - firstBeat > 100000.0)
        return;
    // Multiplying a step count avoids the rounding error that adding thirds would build up. For
    // firstBeat = 5.1 and m = 0.25 it starts at k = 20, beat 5; beats below 0 get no line.
    for (double k = std::max (0.0, std::floor (firstBeat / m)); k * m <= lastBeat; k += 1.0)
    {
        const double b = k * m;
        const float x = beatToX (b);
        if (x < v.getX() || x > v.getRight())
            continue;
        const double whole = std::round (b);
        // The tolerance lets a multiple of 1/3 that misses a whole beat by rounding still count as
        // whole; every fourth beat is the strongest.
        const bool isWhole = std::abs (b - whole) < 0.001;
        const float a = isWhole ? (static_cast<long long> (whole) % 4 == 0 ? 0.5f : 0.3f) : fractionAlpha;
        g.setColour (raised.withAlpha (a));
        g.fillRect (juce::Rectangle<float> (std::floor (x), v.getY(), 1.0f, v.getHeight()));
    }
}
} // namespace vt::roll::expr
