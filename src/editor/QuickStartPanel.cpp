/*
 * Draws the quick-start panel and tells which part of it a point falls on. Both jobs go through
 * fitFactor and geometryAt, so the resting panel and its button come from the same numbers in
 * each. Window coordinates are divided by the fit factor k to reach a space where the panel has
 * its full size; painting applies k as a transform instead. ModalOverlay stands apart from this:
 * it turns a finished press into one callback with a point in its parent's coordinates.
 */
#include "editor/QuickStartPanel.h"

#include "services/Fonts.h"
#include "services/SkinManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vt::editor
{
namespace
{
struct Geometry
{
    float pw, ph, px, py, pad, bw, bh, bx, by;
};

constexpr float panelW = 560, panelH = 520, fitMargin = 8;

/** How much the panel shrinks to fit a window smaller than it (1 when it fits): the window
    may have shrunk around a small hosted editor, and the "Got it" button must stay on it. */
float fitFactor (int W, int H, float s) noexcept
{
    // Each ratio compares the window, less a margin of 8 on both sides, with the scaled panel, and
    // the tighter one wins. A 400 × 300 window at s = 1 gives 384 / 560 = 0.69 and 284 / 520 =
    // 0.55, so the panel is shown at 0.55 of its size.
    const float k = std::min ((static_cast<float> (W) - 2 * fitMargin) / (panelW * s),
                              (static_cast<float> (H) - 2 * fitMargin) / (panelH * s));
    // A window under 16 wide or high makes a ratio negative. The floor of 0.1 keeps k positive,
    // which the callers need because they divide by it.
    return std::clamp (k, 0.1f, 1.0f);
}

/** The panel's geometry in a space scaled by 1 / fitFactor, whose size is (W, H). */
Geometry geometryAt (float W, float H, float s, float slide) noexcept
{
    Geometry g {};
    g.pw = panelW * s;
    g.ph = panelH * s;
    g.px = (W - g.pw) / 2;
    // The slide pushes the panel down from its centred place; the button is measured from px and
    // py, so it moves along.
    g.py = (H - g.ph) / 2 + slide;
    g.pad = 32 * s;
    g.bw = 120 * s;
    g.bh = 36 * s;
    g.bx = g.px + g.pw - g.pad - g.bw;
    g.by = g.py + g.ph - g.pad - g.bh;
    return g;
}

bool inside (float x, float y, float rx, float ry, float rw, float rh) noexcept
{
    return x >= rx && y >= ry && x < rx + rw && y < ry + rh;
}

juce::Rectangle<int> cut (float x, float y, float w, float h)
{
    return { static_cast<int> (x), static_cast<int> (y), static_cast<int> (w), static_cast<int> (h) };
}
} // namespace

QuickStartHit hitTestQuickStart (float x, float y, int windowW, int windowH, float s) noexcept
{
    const float k = fitFactor (windowW, windowH, s);
    x /= k;
    y /= k;
    const auto g = geometryAt (static_cast<float> (windowW) / k, static_cast<float> (windowH) / k, s, 0.0f);
    // The button and the box row lie inside the panel, so they must be tested before it or the
    // panel would claim their clicks.
    if (inside (x, y, g.bx, g.by, g.bw, g.bh))
        return QuickStartHit::gotIt;
    // The box row's hit area does not grow with the interface scale.
    if (inside (x, y, g.px + g.pad, g.by + (36 * s - 18) / 2, 220, 18))
        return QuickStartHit::dontShowBox;
    if (inside (x, y, g.px, g.py, g.pw, g.ph))
        return QuickStartHit::panel;
    return QuickStartHit::outside;
}

juce::Rectangle<float> quickStartGotItBounds (int windowW, int windowH, float s) noexcept
{
    const float k = fitFactor (windowW, windowH, s);
    const auto g = geometryAt (static_cast<float> (windowW) / k, static_cast<float> (windowH) / k, s, 0.0f);
    // Multiplying by k brings the rectangle back from the panel's space to window coordinates.
    return juce::Rectangle<float> (g.bx, g.by, g.bw, g.bh) * k;
}

void paintQuickStartPanel (juce::Graphics& g, int windowW, int windowH, float s, const QuickStartLook& look)
{
    const float k = fitFactor (windowW, windowH, s);
    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::scale (k));
    // Rounded up so that the dimming fill still reaches the right and bottom edges when the
    // window's size divided by k is not whole.
    const int W = static_cast<int> (std::ceil (static_cast<float> (windowW) / k)), H = static_cast<int> (std::ceil (static_cast<float> (windowH) / k));
    // The fade is eased out: at 0.5, e is 1 - 0.125 = 0.875, which leaves a slide of 2.25 * s. At
    // 1 the slide is 0 and the panel stands where the hit test places it.
    const float f = look.fade, e = 1.0f - (1.0f - f) * (1.0f - f) * (1.0f - f);
    const auto geo = geometryAt (static_cast<float> (windowW) / k, static_cast<float> (windowH) / k, s, (1.0f - e) * 18 * s);
    const auto accent = juce::Colour (SkinManager::getInstance().getAccentColour());
    const float left = geo.px + geo.pad, cw = geo.pw - 2 * geo.pad;
    float y = geo.py + 28 * s;

    g.setColour (juce::Colours::black.withAlpha (0.82f * e));
    g.fillRect (0, 0, W, H);
    g.setColour (juce::Colour (0xff080e1bu));
    g.fillRoundedRectangle (geo.px, geo.py, geo.pw, geo.ph, 4.0f);
    g.setColour (juce::Colour (0xff1e293bu).withAlpha (0.8f * e));
    g.drawRoundedRectangle (geo.px, geo.py, geo.pw, geo.ph, 4.0f, 1.5f);
    if (geo.pw - 8 > 0)
    {
        g.setColour (juce::Colour (0x18ffffffu));
        g.fillRect (juce::Rectangle<float> (geo.px + 4, static_cast<float> (static_cast<int> (geo.py + 1)), geo.pw - 8, 1));
    }

    const auto white = [e] (float a) { return juce::Colours::white.withAlpha (a * e); };
    // Draws one row at y, which is captured by reference, and then moves y on, so the order of the
    // calls is the order on the panel. boxH only sizes the text's box; advance sets the distance
    // to the next row.
    const auto line = [&] (const juce::String& text, juce::Colour c, const juce::Font& font, float boxH, float advance) {
        g.setColour (c);
        g.setFont (font);
        g.drawText (text, cut (left, y, cw, boxH), juce::Justification::centredLeft, true);
        y += advance;
    };
    const auto bullet = [&] (const juce::String& text) {
        g.setColour (accent.withAlpha (e));
        g.fillEllipse (left + 4 * s, y + 8 * s, 7 * s, 7 * s);
        g.setColour (white (0.72f));
        g.setFont (getRegularFont (15.0f));
        g.drawText (text, cut (left + 20 * s, y, cw - 20 * s, 22 * s), juce::Justification::centredLeft, true);
        y += 26 * s;
    };

    g.setColour (white (1.0f));
    g.setFont (getBoldFont (28.0f));
    g.drawText ("Synth Section", cut (left, y, cw, 34 * s), juce::Justification::centred, true);
    y += 40 * s;
    g.setColour (accent.withAlpha (0.5f * e));
    g.fillRect (juce::Rectangle<float> (geo.px + (geo.pw - 60 * s) / 2, y, 60 * s, 2 * s));
    y += 16 * s;
    line (juce::String::fromUTF8 ("\xe2\x9a\xa0  MPE Compatibility"), juce::Colour (0xfffbbf24u).withAlpha (e), getSemiBoldFont (19.0f), 26 * s, 30 * s);
    line ("For pitch glides, pressure, and slide to work,", white (0.78f), getRegularFont (15.0f), 22 * s, 24 * s);
    line ("your synth must support MPE (MIDI Polyphonic Expression).", white (0.78f), getRegularFont (15.0f), 22 * s, 24 * s);
    y += 4 * s;
    bullet ("Enable MPE mode in your synth's settings");
    bullet ("Set MPE pitch bend range to " + juce::String (look.bendRange) + " semitones");
    y += 8 * s;
    line ("Built-in Synth & Sampler", accent.withAlpha (0.9f * e), getSemiBoldFont (19.0f), 26 * s, 30 * s);
    line ("Veltrancio includes a built-in MPE synth and sampler.", white (0.55f), getRegularFont (14.0f), 22 * s, 24 * s);
    line (juce::String::fromUTF8 ("Both are work-in-progress \xe2\x80\x94 load an external VST for full features."), white (0.45f),
          getRegularFont (14.0f), 22 * s, 24 * s);
    y += 6 * s;
    line ("MPE Input & Output", juce::Colour (0xff38bdf8u).withAlpha (0.9f * e), getSemiBoldFont (19.0f), 26 * s, 30 * s);
    line ("Route MPE output to external synths via your DAW's MIDI routing.", white (0.55f), getRegularFont (14.0f), 22 * s, 24 * s);
    line ("To record from an MPE controller, use File > Record MPE Controller.", white (0.55f), getRegularFont (14.0f), 22 * s, 24 * s);
    y += 2 * s;
    // At s = 1 this last row starts 390 below the panel's top and ends at 408, while the button
    // starts at 452. Any row added above has to fit into those 44.
    line ("*MIDI routing may vary by DAW", white (0.35f), getRegularFont (12.0f), 18 * s, 0);

    g.setColour (accent.withAlpha (0.2f * e));
    g.fillRoundedRectangle (geo.bx, geo.by, geo.bw, geo.bh, 3.0f);
    g.setColour (accent.withAlpha (e));
    g.drawRoundedRectangle (geo.bx, geo.by, geo.bw, geo.bh, 3.0f, 1.5f);
    g.setFont (getSemiBoldFont (16.0f));
    g.drawText ("Got it", juce::Rectangle<float> (geo.bx, geo.by, geo.bw, geo.bh).toNearestInt(), juce::Justification::centred, false);

    // The box is centred on the button's height: at s = 1 it starts 8 below the button's top and
    // is 20 high.
    const float c = 20 * s, boxX = left, boxY = geo.by + (geo.bh - c) / 2;
    g.setColour (juce::Colour (0xff111827u).withAlpha (e));
    g.fillRoundedRectangle (boxX, boxY, c, c, 3.0f);
    g.setColour (juce::Colour (0xff374151u).withAlpha (e));
    g.drawRoundedRectangle (boxX, boxY, c, c, 3.0f, 1.0f);
    if (look.dontShowAgain)
    {
        g.setColour (accent.withAlpha (e));
        // The inset of 2.5 on each side does not follow s, so the max keeps the size from going
        // negative when the box is under 5 wide.
        g.fillRoundedRectangle (boxX + 2.5f, boxY + 2.5f, std::max (c - 5, 0.0f), std::max (c - 5, 0.0f), 2.0f);
        const float mx = boxX + c / 2, my = boxY + c / 2;
        g.setColour (white (1.0f));
        g.drawLine (mx - 4, my, mx - 1, my + 3.5f, 2.0f);
        g.drawLine (mx - 1, my + 3.5f, mx + 4.5f, my - 3.5f, 2.0f);
    }
    g.setColour (white (0.55f));
    g.setFont (getRegularFont (14.0f));
    g.drawText ("Don't show again", cut (left + c + 10 * s, boxY, 200 * s, c), juce::Justification::centredLeft, true);
}
} // namespace vt::editor

ModalOverlay::ModalOverlay (std::function<void (float, float)> onPressIn) : onPress (std::move (onPressIn))
{
    setInterceptsMouseClicks (true, false);
    setAlwaysOnTop (true);
}

void ModalOverlay::mouseDown (const juce::MouseEvent&)
{
    pressedHere = true;
}

void ModalOverlay::mouseUp (const juce::MouseEvent& e)
{
    // The exchange is evaluated first, so the flag is cleared even when there is no callback, and
    // a release without a press here does nothing.
    if (! std::exchange (pressedHere, false) || onPress == nullptr)
        return;
    const auto* parent = getParentComponent();
    // The spot of the press counts, not that of the release. Nothing of the overlay is used after
    // the callback returns.
    const auto p = (parent != nullptr ? parent->getLocalPoint (this, e.mouseDownPosition) : e.mouseDownPosition).roundToInt();
    onPress (static_cast<float> (p.x), static_cast<float> (p.y));
}
