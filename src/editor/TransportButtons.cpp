/*
 * Draws the header's transport controls as vector shapes and turns mouse releases into callbacks.
 * The paint methods read flags such as armed, playing, soundOn and on, but nothing here writes
 * them: whoever changes a flag must also ask for a repaint. Shapes are worked out from the
 * component's current size, and the play colour is fetched from the current skin at each paint, so
 * a new size or skin shows at the next repaint.
 */
#include "services/Fonts.h"
#include "editor/HeaderButtons.h"
#include "services/SkinManager.h"

#include <algorithm>

namespace
{
juce::Colour playColour() { return juce::Colour (SkinManager::getInstance().getCurrentSkin().play); }

/** Each channel moved toward white: 255 - (255 - c) * keep. */
juce::Colour lightened (juce::Colour c, float keep)
{
    // keep is the share of the distance to white that remains: 1 changes nothing, 0 gives white.
    // With keep 0.8333333 a channel of 100 becomes about 125.8, which the cast cuts to 125.
    const auto ch = [keep] (juce::uint8 v) { return static_cast<juce::uint8> (255.0f - (255.0f - v) * keep); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

// The width less one pixel at each side, never negative. The paint methods halve it and add 1 to
// find the centre: a width of 30 gives 28, and 28 / 2 + 1 = 15.
float w2Of (const juce::Component& c) { return static_cast<float> (std::max (c.getWidth() - 2, 0)); }
float h2Of (const juce::Component& c) { return static_cast<float> (std::max (c.getHeight() - 2, 0)); }
} // namespace

TransportButton::TransportButton (const juce::String& tooltip) : HeaderButton (tooltip) {}

void TransportButton::mouseUp (const juce::MouseEvent& e)
{
    // Acting on the release lets the user back out of a press by dragging off the button.
    if (isInside (e))
        fire (onClick);
}

void RecordButton::mouseUp (const juce::MouseEvent& e)
{
    if (! isInside (e))
        return;
    // isPopupMenu also covers the platform's other menu gesture, such as Ctrl-click on macOS.
    fire (e.mods.isRightButtonDown() || e.mods.isPopupMenu() ? onRightClick : onClick);
}

void RecordButton::paint (juce::Graphics& g)
{
    const float w2 = w2Of (*this), h2 = h2Of (*this);
    // The dot is 14 pixels across at most, and smaller where the inner height less 8 is less: a
    // height of 24 gives 14, a height of 20 gives 10.
    const float f = std::min (14.0f, h2 - 8.0f), r = f / 2;
    float cx = w2 / 2 + 1, l = 0.0f, x0 = 0.0f;
    const float cy = h2 / 2 + 1;
    const auto captionFont = getSemiBoldFont (9.0f);
    if (mpeMode)
    {
        l = captionFont.getStringWidthFloat ("MPE") + 1.0f;
        // Dot, 3-pixel gap and caption are centred as one group. With width 60, f 14 and l 20 the
        // group is 37 wide, so x0 is 30 - 18.5 = 11.5 and the dot's centre moves from 30 to 18.5.
        x0 = w2 / 2 + 1 - (f + 3 + l) / 2;
        cx = x0 + r;
    }
    const auto dot = juce::Colour (armed ? 0xffffffffu : 0xffef4444u);
    const auto rim = juce::Colour (armed ? 0xfffca5a5u : 0xffb91c1cu);
    const auto ring = juce::Colour (armed ? 0xb2fca5a5u : 0xb2b91c1cu);
    g.setColour (juce::Colour (0x4c000000u));
    g.fillEllipse (cx - r + 0.8f, cy - r + 1.0f, f, f);
    g.setColour (dot);
    g.fillEllipse (cx - r, cy - r, f, f);
    g.setColour (rim);
    g.drawEllipse (cx - r, cy - r, f, f, 1.0f);
    const float hr = r / 2;
    // A pale disc up and left of the centre is mostly covered by a disc of the dot's colour
    // shifted by r / 4, which leaves a thin crescent of light. The cast picks the withAlpha
    // overload that takes 0 to 255 instead of a float fraction.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (armed ? 0x80 : 0x59)));
    g.fillEllipse (cx - 0.2f * r - hr, cy - 0.2f * r - hr, 2 * hr, 2 * hr);
    g.setColour (dot);
    g.fillEllipse (cx - 0.2f * r - hr + r / 4, cy - 0.2f * r - hr + r / 4, 2 * hr, 2 * hr);
    g.setColour (ring);
    g.drawEllipse (cx - r, cy - r, f, f, 0.8f);
    if (mpeMode)
    {
        g.setFont (captionFont);
        g.setColour (armed ? juce::Colours::white : lightened (juce::Colour (SkinManager::getInstance().getAccentColour()), 0.8333333f));
        // The extra pixel in l keeps the box at least as wide as the text after the cast drops the
        // fraction.
        g.drawText ("MPE", juce::Rectangle<int> ((int) (x0 + f + 3), 1, (int) l, (int) h2), juce::Justification::centredLeft, false);
    }
}

void PlayButton::paint (juce::Graphics& g)
{
    const float w2 = w2Of (*this), h2 = h2Of (*this);
    const auto play = playColour();
    if (playing)
    {
        const float E = std::max (w2 - 6, 0.0f), D = std::max (h2 - 6, 0.0f);
        g.setGradientFill (juce::ColourGradient (lightened (play, 0.6666667f), 4, 4, play, 4, D + 4, false));
        g.fillRoundedRectangle (4, 4, E, D, 3.0f);
        // The two pause bars lie evenly about G, from G - 5 to G - 2.5 and from G + 2.5 to G + 5.
        // At a height of 24, D is 16 and each bar is 6.72 high.
        const float F = 0.42f * D, G = E / 2 + 4, top = D / 2 + 4 - F / 2;
        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle (G - 5, top, 2.5f, F, 1.0f);
        g.fillRoundedRectangle (G + 2.5f, top, 2.5f, F, 1.0f);
        return;
    }
    const float a = w2 / 2 + 1, b = h2 / 2 + 1, o = 0.46f * h2;
    juce::Path tri;
    // The tip reaches further from the centre than the flat side does, because a triangle's weight
    // lies near its base; these factors put its centroid almost exactly on a.
    tri.addTriangle (a - 0.28f * o, b - o / 2, a - 0.28f * o, b + o / 2, a + 0.52f * o, b);
    g.setColour (juce::Colour (0x4c000000u));
    g.fillPath (tri, juce::AffineTransform::translation (0.6f, 0.8f));
    g.setColour (isMouseOver() ? lightened (play, 0.6666667f).withAlpha ((juce::uint8) 0xd9)
                               : play.withSaturation (0.5f).withAlpha ((juce::uint8) 0xa6));
    g.fillPath (tri);
    g.setColour (juce::Colour ((juce::uint8) (play.getRed() * 0.7692308f), (juce::uint8) (play.getGreen() * 0.7692308f),
                               (juce::uint8) (play.getBlue() * 0.7692308f), (juce::uint8) 0x66));
    g.strokePath (tri, juce::PathStrokeType (0.7f));
}

void SoundButton::paint (juce::Graphics& g)
{
    const float w2 = w2Of (*this), h2 = h2Of (*this);
    if (! soundOn)
    {
        g.setColour (juce::Colour (0xffdc2626u).withAlpha ((juce::uint8) (isMouseOver() ? 0x8c : 0x66)));
        g.fillRect (1.0f, 1.0f, w2, h2);
    }
    const float k = h2 * 0.045f;
    // Shapes below are in glyph units with k pixels to the unit. Scaling comes first so that the
    // offset stays in pixels; the origin sits 2 pixels left of the button's centre, leaving room
    // for the waves or the cross.
    const auto place = juce::AffineTransform::scale (k).translated (w2 / 2 - 1, h2 / 2 + 1);
    juce::Path speaker;
    speaker.addRectangle (-5.0f, -2.5f, 3.0f, 5.0f);
    speaker.startNewSubPath (-2, -2.5f);
    speaker.lineTo (2, -5);
    speaker.lineTo (2, 5);
    speaker.lineTo (-2, 2.5f);
    speaker.closeSubPath();
    speaker.applyTransform (place);
    if (soundOn)
    {
        const auto play = playColour();
        const auto light = lightened (play, 0.71428573f);
        g.setColour (juce::Colour (0x40000000u));
        g.fillPath (speaker, juce::AffineTransform::translation (0.8f, 1.0f));
        g.setColour (play);
        g.fillPath (speaker);
        g.setColour (light.withAlpha ((juce::uint8) 0x66));
        g.strokePath (speaker, juce::PathStrokeType (0.8f));
        juce::Path waves;
        const float half = juce::MathConstants<float>::halfPi;
        // JUCE measures arc angles clockwise from the top, so halfPi points right and each wave
        // opens 0.6 radians to either side of it.
        waves.addCentredArc (4, 0, 2.0f, 2.0f, 0, half - 0.6f, half + 0.6f, true);
        waves.addCentredArc (4, 0, 3.8f, 3.8f, 0, half - 0.6f, half + 0.6f, true);
        waves.applyTransform (place);
        g.setColour (light.withAlpha ((juce::uint8) 0xd9));
        g.strokePath (waves, juce::PathStrokeType (k));
        return;
    }
    g.setColour (juce::Colour (0x4c000000u));
    g.fillPath (speaker, juce::AffineTransform::translation (0.5f, 0.8f));
    g.setColour (juce::Colours::white);
    g.fillPath (speaker);
    juce::Path cross;
    cross.startNewSubPath (3.5f, -2.5f);
    cross.lineTo (7, 2.5f);
    cross.startNewSubPath (7, -2.5f);
    cross.lineTo (3.5f, 2.5f);
    cross.applyTransform (place);
    // The path is already scaled, so the line width has to be multiplied by k separately.
    g.strokePath (cross, juce::PathStrokeType (1.3f * k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void MetronomeButton::paint (juce::Graphics& g)
{
    juce::Path glyph;
    glyph.startNewSubPath (15, 7);
    glyph.lineTo (15, 5);
    glyph.quadraticTo (19, 5, 22, 10);
    glyph.quadraticTo (18, 8, 15, 7);
    glyph.closeSubPath();
    // Flat x, y pairs: the first pair starts the outline and the loop joins the rest, so the count
    // must stay even.
    const float body[] = { 12, 8, 12, 15, 10, 15, 10, 8, 8, 8, 6, 2, 10, 2, 10, 0, 12, 0, 12, 2, 15, 2, 13, 8 };
    glyph.startNewSubPath (body[0], body[1]);
    for (size_t i = 2; i < std::size (body); i += 2)
        glyph.lineTo (body[i], body[i + 1]);
    glyph.closeSubPath();
    glyph.startNewSubPath (6, 7);
    glyph.quadraticTo (4, 8, 0, 10);
    glyph.quadraticTo (3, 5, 6, 5);
    glyph.lineTo (6, 7);
    glyph.closeSubPath();
    const float W = (float) getWidth(), H = (float) getHeight(), k = std::min (W, H) * 0.028f;
    // The glyph spans 0 to 22 by 0 to 15, so its middle is moved to the origin before scaling,
    // then to the button's centre. At 24 by 24 pixels k is 0.672 and the glyph is about 14.8 wide.
    glyph.applyTransform (juce::AffineTransform::translation (-11.0f, -7.5f).scaled (k).translated (W / 2, H / 2));
    if (on)
    {
        g.setColour (juce::Colour (0x80000000u));
        g.fillPath (glyph, juce::AffineTransform::translation (0.5f, 1.0f));
        g.setColour (playColour());
        g.fillPath (glyph);
        return;
    }
    g.setColour (juce::Colour (0xff2a2d3cu));
    // Stroked before the fill, which then covers the inner half of the line and leaves a thin dark
    // edge.
    g.strokePath (glyph, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (juce::Colour (0xffb4b4b4u));
    g.fillPath (glyph);
}
