/*
 * Draws the shared pieces of a settings card and answers the geometry questions that presses and
 * drags ask. A card over the roll goes through paintFittedCard, which fills the veils first and
 * then runs the caller's painter under the card's fit, with the pointer already turned into the
 * card's own coordinates. Nothing is remembered between calls: sizes, states and label texts come
 * in as arguments, and the accent is read from the skin each time. The hit test uses the same
 * rectangles as the painting, so hover looks and presses can agree on the edges.
 */
#include "pianoroll/panels/settings/SettingsPanelStyle.h"

#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "pianoroll/view/RollVeils.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vt::roll::settings
{
namespace
{
// Divides the channel towards black: 200 with k = 0.25 gives 160. k must stay above -1, or the
// divisor reaches zero.
juce::uint8 scaleDown (juce::uint8 v, float k) { return static_cast<juce::uint8> (static_cast<float> (v) / (1.0f + k)); }
// The mirror of scaleDown: the distance to 255 shrinks instead of the value, so 155 with k = 1
// gives 255 - 100 / 2 = 205, and 255 stays 255.
juce::uint8 scaleUp (juce::uint8 v, float k)
{
    return static_cast<juce::uint8> (255.0f - static_cast<float> (255 - v) / (1.0f + k));
}

// The four flags stand for top left, top right, bottom left and bottom right, so `first` rounds
// both left corners and `last` both right ones. A lone segment is first and last at once and gets
// all four.
juce::Path segmentPath (Rect r, float corner, bool first, bool last)
{
    juce::Path p;
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, first, last, first, last);
    return p;
}
} // namespace

juce::Colour darker (juce::Colour c, float k)
{
    return juce::Colour (scaleDown (c.getRed(), k), scaleDown (c.getGreen(), k), scaleDown (c.getBlue(), k), c.getAlpha());
}

juce::Colour brighter (juce::Colour c, float k)
{
    return juce::Colour (scaleUp (c.getRed(), k), scaleUp (c.getGreen(), k), scaleUp (c.getBlue(), k), c.getAlpha());
}

juce::Colour accent() { return juce::Colour (SkinManager::getInstance().getAccentColour()); }

// A card larger than the roll gets a negative origin and sticks out equally on both sides; nothing
// is clamped here.
Rect centredCard (float rollWidth, float rollHeight, float w, float h)
{
    return { (rollWidth - w) * 0.5f, (rollHeight - h) * 0.5f, w, h };
}

// The right and bottom edges are left out so that a point on the border of two touching rows
// belongs to one of them: with rows at 0..28 and 28..56, y = 28 hits the second.
bool hits (const Rect& r, juce::Point<float> p)
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f && p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY()
           && p.y < r.getBottom();
}

void paintBackdrop (juce::Graphics& g, const std::vector<VeilFill>& veils)
{
    for (const auto& veil : veils)
    {
        if (veil.area.isEmpty() || veil.colour.isTransparent())
            continue;
        g.setColour (veil.colour);
        g.fillRectList (veil.area);
    }
}

void paintFittedCard (juce::Graphics& g, const std::vector<VeilFill>& veils, const CardFit& fit, juce::Point<float> mouse,
                      const std::function<void (juce::Graphics&, juce::Point<float>)>& paintCard)
{
    paintBackdrop (g, veils);
    // Converted with the same fit the card is drawn with, so paintCard can compare the pointer
    // directly with its unshifted rectangles.
    const auto naturalMouse = fit.toNaturalOrOff (mouse);
    paintFitted (g, fit, [&] (juce::Graphics& cg) { paintCard (cg, naturalMouse); });
}

void paintFlatCard (juce::Graphics& g, Rect card)
{
    g.setColour (juce::Colour (0xf0141c2e));
    g.fillRoundedRectangle (card, 12.0f);
    g.setColour (juce::Colour (0x30ffffff));
    g.drawRoundedRectangle (card, 12.0f, 1.0f);
}

// Samples the gradient once per row, joins equal neighbouring rows into bands and fills those, or
// falls back to an ordinary gradient fill when there are too many bands or rows.
void fillVerticalGradient (juce::Graphics& g, Rect r, float corner, juce::Colour top, juce::Colour bottom)
{
    const juce::ColourGradient gradient (top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false);
    // Grown to whole pixels so that partly covered edge rows get a colour too: y from 10.5 to
    // 20.25 becomes rows 10 to 21.
    const auto rows = r.getSmallestIntegerContainer();
    // Cards shade between two close colours, so the gradient's colour changes only every few
    // dozen rows: filling those bands in solid colours inside the rounded outline costs a
    // third of blending a gradient pixel by pixel. Each row takes the colour the gradient
    // gives it, read from a one-pixel column filled with the same gradient.
    constexpr int mostBands = 48;
    if (rows.isEmpty())
        return;
    std::vector<std::pair<int, juce::Colour>> bands; // first row, colour
    // A taller rectangle is not sampled; its empty band list leads to the plain gradient fill
    // below.
    if (rows.getHeight() <= 4096)
    {
        juce::Image column (juce::Image::ARGB, 1, rows.getHeight(), true);
        {
            juce::Graphics cg (column);
            // Moves the rectangle's first row to row 0 of the image, so sampled row k holds the
            // colour of row rows.getY() + k.
            cg.setOrigin ({ 0, -rows.getY() });
            cg.setGradientFill (gradient);
            cg.fillRect (0, rows.getY(), 1, rows.getHeight());
        }
        const juce::Image::BitmapData pixels (column, juce::Image::BitmapData::readOnly);
        // The loop may collect one band more than allowed before it stops. That extra band is how
        // the test below tells "too many" from exactly 48.
        for (int k = 0; k < rows.getHeight() && static_cast<int> (bands.size()) <= mostBands; ++k)
            if (const auto c = pixels.getPixelColour (0, k); bands.empty() || c != bands.back().second)
                bands.emplace_back (k, c);
    }
    if (bands.empty() || static_cast<int> (bands.size()) > mostBands)
    {
        g.setGradientFill (gradient);
        g.fillRoundedRectangle (r, corner);
        return;
    }
    juce::Path outline;
    outline.addRoundedRectangle (r, corner);
    // Keeps the rounded clip from reaching whatever the caller paints next.
    const juce::Graphics::ScopedSaveState save (g);
    // The bands are plain rectangles over whole pixels; this clip gives them their round corners
    // and trims what lies outside r.
    g.reduceClipRegion (outline);
    for (size_t i = 0; i < bands.size(); ++i)
    {
        // A band ends where the next begins, and the last at the final row: starts of 0, 30 and 70
        // in 100 rows give heights 30, 40 and 30, with no gap or overlap.
        const int first = bands[i].first, end = i + 1 < bands.size() ? bands[i + 1].first : rows.getHeight();
        g.setColour (bands[i].second);
        g.fillRect (rows.getX(), rows.getY() + first, rows.getWidth(), end - first);
    }
}

void paintGradientCard (juce::Graphics& g, Rect card, juce::Colour top, juce::Colour bottom, bool topLine)
{
    fillVerticalGradient (g, card, 5.0f, top, bottom);
    g.setColour (juce::Colour (0xff334155));
    if (! topLine)
    {
        g.drawRoundedRectangle (card, 5.0f, 1.0f);
        return;
    }
    // Inset by half a pixel, the one-pixel stroke falls inside the card; the variant without a top
    // line strokes centred on the edge.
    g.drawRoundedRectangle (card.getX() + 0.5f, card.getY() + 0.5f, card.getWidth() - 1.0f, card.getHeight() - 1.0f, 5.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffff));
    // Starts and ends 5 pixels in, where the rounded corners stop, and is painted last because it
    // lies over the border's top line.
    g.fillRect (card.getX() + 5.0f, card.getY(), card.getWidth() - 10.0f, 1.0f);
}

void paintText (juce::Graphics& g, Rect r, const juce::Font& f, juce::Colour c, const juce::String& s, juce::Justification j)
{
    g.setFont (f);
    g.setColour (c);
    g.drawText (s, r, j, true);
}

void paintCloseGlyph (juce::Graphics& g, Rect box, float fontHeight, juce::Colour c)
{
    paintText (g, box, getSemiBoldFont (fontHeight), c, juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x95")),
               juce::Justification::centred);
}

// A count of zero or less returns an empty list; the max only keeps the division valid. A 90 wide
// row split in three gives segments at offsets 0, 30 and 60.
std::vector<Rect> splitRow (Rect row, int n)
{
    std::vector<Rect> out;
    const float w = row.getWidth() / static_cast<float> (std::max (1, n));
    for (int i = 0; i < n; ++i)
        out.emplace_back (row.getX() + w * static_cast<float> (i), row.getY(), w, row.getHeight());
    return out;
}

void paintSegmentedRow (juce::Graphics& g, const std::vector<Segment>& segments, float corner, float fontHeight,
                        float onDarkenTop, float onDarkenBottom, juce::Colour offInk, bool regularWhenOff)
{
    const auto a = accent();
    for (size_t i = 0; i < segments.size(); ++i)
    {
        const auto& s = segments[i];
        const auto path = segmentPath (s.bounds, corner, i == 0, i + 1 == segments.size());
        const auto top = s.on ? darker (a, onDarkenTop) : juce::Colour (0xe0080c14);
        const auto bottom = s.on ? darker (a, onDarkenBottom) : juce::Colour (0xf0040810);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, s.bounds.getY(), bottom, 0.0f, s.bounds.getBottom(), false));
        g.fillPath (path);
        g.setColour (s.on ? darker (a, 0.5f) : juce::Colour (0xff475569));
        g.strokePath (path, juce::PathStrokeType (0.8f));
        if (i > 0)
        {
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            // The divider belongs to the right-hand segment and is drawn after its fill, which
            // would otherwise cover it.
            g.fillRect (s.bounds.getX(), s.bounds.getY() + 2.0f, 1.0f, s.bounds.getHeight() - 4.0f);
        }
        const auto font = (regularWhenOff && ! s.on) ? getRegularFont (fontHeight) : getSemiBoldFont (fontHeight);
        paintText (g, s.bounds, font, s.on ? juce::Colours::white : offInk, s.label, juce::Justification::centred);
    }
}

void paintCheckRow (juce::Graphics& g, Rect row, const juce::String& label, const juce::String& hint, bool on, juce::Colour onFill,
                    float hintOffset)
{
    const Rect box (row.getX(), row.getY(), 13.0f, 13.0f);
    g.setColour (on ? onFill : juce::Colour (0xff334155));
    g.fillRoundedRectangle (box, 2.5f);
    g.setColour (juce::Colour (0x25ffffff));
    g.drawRoundedRectangle (box, 2.5f, 0.6f);
    if (on)
        paintText (g, box, getSemiBoldFont (9.0f), juce::Colours::white, juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93")),
                   juce::Justification::centred);
    // 13 for the box and 8 for the gap: a 200 wide row leaves 179 for both texts.
    const float rest = row.getWidth() - 21.0f;
    paintText (g, { box.getX() + 21.0f, row.getY() - 1.0f, rest, 16.0f }, getSemiBoldFont (12.0f), juce::Colours::white, label);
    paintText (g, { box.getX() + 21.0f, row.getY() + hintOffset, rest, 14.0f }, getRegularFont (10.0f), juce::Colour (0xff94a3b8), hint);
}

// The hit area reaches 8 pixels past the track at both ends, so the ends are easy to reach. With
// the area at 100 and 216 wide the track runs from 108 to 308, and x = 158 gives 0.25. An area too
// narrow for a track returns 0 instead of dividing by zero.
float sliderFraction (const Rect& hit, float x)
{
    const float span = hit.getWidth() - 16.0f;
    if (span <= 0.0f)
        return 0.0f;
    return std::clamp ((x - (hit.getX() + 8.0f)) / span, 0.0f, 1.0f);
}
} // namespace vt::roll::settings
