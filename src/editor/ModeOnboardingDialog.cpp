/*
 * Draws the choice between MPE and pitch wheel output and turns a click into a card index for
 * onChoose. Geometry starts in layoutOnboarding, which places the panel at its natural size;
 * currentFit then hands that to placement, which holds the scroll state, and the result serves
 * both painting and hit testing. Painting stores the card rectangles that cardAt and hoverAt later
 * test, so pointer input answers to what was last drawn. Pointer positions must first be mapped
 * back from the fitted panel to its natural place.
 */
#include "editor/ModeOnboardingDialog.h"

#include "services/Fonts.h"
#include "services/GlobalSettings.h"
#include "services/SkinManager.h"

#include <cmath>

namespace
{
/** The panel keeps this much of the window free on every side. */
constexpr int windowMargin = 20;
/** The lowest panel whose cards hold their text above their buttons: a lower window scrolls
    the panel rather than squeezing it further. */
constexpr float minPanelHeight = 436.0f;
} // namespace

// Does not care whether the panel fits: a window 400 high still gets a panel of 436, with py at
// -18. For a 1000 by 700 window at scale 1 the panel is 700 by 540 at (150, 80), the cards are 310
// by 372 at x 182 and 508, the buttons start at y 546 and footTop is 538.
OnboardingLayout layoutOnboarding (float W, float H, float scale) noexcept
{
    const float margins = 2.0f * windowMargin;
    // As wide as the text grown with the interface scale needs, where the window has the room.
    const float pw = std::min (W - margins, 700.0f * std::max (scale, 1.0f)), ph = std::max (std::min (H - margins, 540.0f), minPanelHeight);
    const float px = (W - pw) / 2.0f, py = (H - ph) / 2.0f;
    // The 80 is both side margins of 32 plus the gap of 16 between the cards; the 168 is the 146
    // above the cards plus 22 left below them. At the minimum height of 436 a card is 268 high, so
    // its button starts 216 down, just 8 below the end of paintCard's text at 208. A change to one
    // of these offsets affects the others.
    const float ct = py + 146.0f, cw = (pw - 80.0f) / 2.0f, ch = ph - 168.0f;
    OnboardingLayout l;
    l.panel = { px, py, pw, ph };
    l.cards = { juce::Rectangle<float> { px + 32.0f, ct, cw, ch }, { px + 32.0f + cw + 16.0f, ct, cw, ch } };
    for (size_t i = 0; i < 2; ++i)
        l.buttons[i] = { l.cards[i].getX() + 22.0f, ct + ch - 36.0f - 16.0f, cw - 44.0f, 36.0f };
    l.footTop = l.buttons[0].getY() - 8.0f;
    return l;
}

namespace
{
// Left and top edges count as inside, right and bottom do not, so an empty rectangle contains
// nothing: before the first paint no card can be hit.
bool inside (const juce::Rectangle<float>& r, juce::Point<int> p) noexcept
{
    const auto x = static_cast<float> (p.x), y = static_cast<float> (p.y);
    return x >= r.getX() && y >= r.getY() && x < r.getRight() && y < r.getBottom();
}

// Truncates x, y and width to whole pixels but rounds the height, and shortens text that is too
// wide with an ellipsis. It leaves its font and colour set on g, so callers must set their colour
// again before drawing shapes.
void text (juce::Graphics& g, const juce::String& s, const juce::Font& f, juce::Colour c, float x, float y, float w, float h,
           juce::Justification j)
{
    g.setFont (f);
    g.setColour (c);
    g.drawText (s, juce::Rectangle<int> ((int) x, (int) y, (int) w, (int) std::round (h)), j, true);
}
} // namespace

ModeOnboardingDialog::ModeOnboardingDialog()
{
    // The dimming colour is translucent, so the window beneath has to be painted too.
    setOpaque (false);
    setInterceptsMouseClicks (true, true);
}

ModeOnboardingDialog::~ModeOnboardingDialog()
{
    onChoose = nullptr;
}

vt::roll::CardFit ModeOnboardingDialog::currentFit() const
{
    const auto l = layoutOnboarding (static_cast<float> (getWidth()), static_cast<float> (getHeight()),
                                     GlobalSettings::getInstance().getUiScaleFactor());
    return placement.fit (l.panel, l.footTop, getLocalBounds().reduced (windowMargin));
}

int ModeOnboardingDialog::cardAt (juce::Point<int> shown) const noexcept
{
    const auto p = vt::editor::naturalOrNowhere (currentFit(), shown.toFloat()).toInt();
    if (inside (cardRects[0], p))
        return 0;
    if (inside (cardRects[1], p))
        return 1;
    return -1;
}

bool ModeOnboardingDialog::hoverAt (juce::Point<int> shown)
{
    const auto p = vt::editor::naturalOrNowhere (currentFit(), shown.toFloat()).toInt();
    const std::array<bool, 2> now { inside (cardRects[0], p), inside (cardRects[1], p) };
    // Both flags are compared together, so moving within one card costs no repaint, while passing
    // from one card to the other changes both at once.
    if (now == hover)
        return false;
    hover = now;
    setMouseCursor (hover[0] || hover[1] ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
    return true;
}

void ModeOnboardingDialog::mouseMove (const juce::MouseEvent& e)
{
    hoverAt (e.getPosition());
}

void ModeOnboardingDialog::mouseDown (const juce::MouseEvent& e)
{
    const int card = cardAt (e.getPosition());
    if (card >= 0 && onChoose)
        onChoose (card);
}

void ModeOnboardingDialog::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A scroll moves the cards under a still pointer, so the hover is taken again with the new
    // fit. The extra repaint is needed because hoverAt repaints only when a flag changes.
    if (placement.wheel (currentFit(), e.position, wheel.deltaY))
    {
        hoverAt (e.getPosition());
        repaint();
    }
}

void ModeOnboardingDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xd1000000));
    const auto layout = layoutOnboarding ((float) getWidth(), (float) getHeight(), GlobalSettings::getInstance().getUiScaleFactor());
    vt::roll::paintFitted (g, currentFit(), [this, &layout] (juce::Graphics& panel) { paintPanel (panel, layout); });
}

void ModeOnboardingDialog::paintPanel (juce::Graphics& g, const OnboardingLayout& layout)
{
    const auto& panel = layout.panel;
    const float px = panel.getX(), py = panel.getY(), pw = panel.getWidth();
    const juce::Colour accent (SkinManager::getInstance().getAccentColour());

    g.setColour (juce::Colour (0xff080e1b));
    g.fillRoundedRectangle (panel, 4.0f);
    g.setColour (juce::Colour (0xcc1e293b));
    g.drawRoundedRectangle (panel, 4.0f, 1.5f);
    if (pw > 8.0f)
    {
        g.setColour (juce::Colour (0x18ffffff));
        g.fillRect (px + 4.0f, std::trunc (py + 1.0f), pw - 8.0f, 1.0f);
    }
    text (g, "Output Mode", getBoldFont (28.0f), juce::Colours::white, px + 32.0f, py + 28.0f, pw - 64.0f, 34.0f, juce::Justification::centred);
    g.setColour (accent.withAlpha ((juce::uint8) 0x80));
    g.fillRect (px + (pw - 60.0f) / 2.0f, py + 68.0f, 60.0f, 2.0f);
    text (g, "Choose how Veltrancio sends MIDI to your synth.", getRegularFont (14.0f), juce::Colour (0x8cffffff),
          px + 32.0f, py + 86.0f, pw - 64.0f, 22.0f, juce::Justification::centred);
    text (g, "You can change this anytime from the header mode pill.", getRegularFont (12.0f), juce::Colour (0x59ffffff),
          px + 32.0f, py + 114.0f, pw - 64.0f, 18.0f, juce::Justification::centred);
    // Kept for cardAt and hoverAt in natural coordinates, the same ones the mapped pointer uses.
    cardRects = layout.cards;
    paintCard (g, cardRects[0], layout.buttons[0], true);
    paintCard (g, cardRects[1], layout.buttons[1], false);
}

void ModeOnboardingDialog::paintCard (juce::Graphics& g, juce::Rectangle<float> r, juce::Rectangle<float> button, bool isMpe)
{
    const juce::Colour k = isMpe ? juce::Colour (SkinManager::getInstance().getAccentColour()) : juce::Colour (0xff38bdf8);
    const bool hovered = hover[isMpe ? 0 : 1];
    const float cx = r.getX(), cy = r.getY(), cw = r.getWidth();

    g.setColour (juce::Colour (hovered ? 0xff0e1628 : 0xff0a1020));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (juce::Colour (hovered ? 0xff283850 : 0xff162030));
    g.drawRoundedRectangle (r, 4.0f, hovered ? 1.5f : 1.0f);
    if (hovered && cw > 8.0f)
    {
        g.setColour (k.withAlpha ((juce::uint8) 0x2e));
        g.fillRect (cx + 4.0f, std::trunc (cy + 1.0f), cw - 8.0f, 1.0f);
    }
    text (g, isMpe ? "MPE (Polyphonic)" : "Pitch Wheel", getSemiBoldFont (19.0f), k.withAlpha ((juce::uint8) 0xe6), cx, cy + 22.0f, cw,
          26.0f, juce::Justification::centred);

    // Text runs down from here by fixed steps: four bullets of 26 take y from 54 to 158 below the
    // card's top, then the gap of 10 puts the example synths at 168 and the warning at 190.
    float y = cy + 54.0f;
    const float ix = cx + 22.0f, iw = cw - 44.0f;
    static const char* const mpeBullets[] = { "Each note bends independently", "Pressure, slide & pan per note",
                                              "Chords with different bends", "Full Veltrancio expression" };
    static const char* const wheelBullets[] = { "Notes + pitch wheel on ch 1", "One shared bend for all notes",
                                                "Best for leads & bass lines", "Works with any synth" };
    for (const char* bullet : isMpe ? mpeBullets : wheelBullets)
    {
        // Set anew for each bullet, since text() leaves the previous line's colour behind.
        g.setColour (k);
        g.fillEllipse (ix + 4.0f, y + 8.0f, 7.0f, 7.0f);
        text (g, bullet, getRegularFont (15.0f), juce::Colour (0xb8ffffff), ix + 20.0f, y, iw - 20.0f, 22.0f,
              juce::Justification::centredLeft);
        y += 26.0f;
    }
    y += 10.0f;
    text (g, isMpe ? "Vital, Serum 2, Pigments, Surge XT, Phase Plant..." : "Kontakt, Massive, Sylenth1, Diva, any synth...",
          getRegularFont (12.0f), juce::Colour (0x59ffffff), ix, y, iw, 18.0f, juce::Justification::centredLeft);
    y += 22.0f;
    // The interface font has no warning sign, so it is drawn: a triangle with a stroke and a dot.
    const juce::Colour warning (0xa6fbbf24);
    juce::Path sign;
    sign.addTriangle (ix + 5.5f, y + 3.5f, ix, y + 13.5f, ix + 11.0f, y + 13.5f);
    g.setColour (warning);
    g.strokePath (sign, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved));
    g.fillRect (ix + 5.0f, y + 6.5f, 1.0f, 3.8f);
    g.fillRect (ix + 5.0f, y + 11.2f, 1.0f, 1.0f);
    // The rectangle begins right at the end of the sign, which is 11 wide; the two leading spaces
    // keep the words clear of it.
    text (g, isMpe ? "  Requires MPE-compatible synths" : "  Match your synth's pitch bend range", getRegularFont (11.5f), warning,
          ix + 11.0f, y, iw - 11.0f, 18.0f, juce::Justification::centredLeft);

    g.setColour (hovered ? k.withAlpha ((juce::uint8) 0x33) : juce::Colour (0xff111827));
    g.fillRoundedRectangle (button, 3.0f);
    g.setColour (hovered ? k : juce::Colour (0xff374151));
    g.drawRoundedRectangle (button, 3.0f, hovered ? 1.5f : 1.0f);
    text (g, hovered ? "Select" : "Click to select", hovered ? getSemiBoldFont (16.0f) : getSemiBoldFont (14.0f),
          hovered ? k : juce::Colour (0x73ffffff), button.getX(), button.getY(), button.getWidth(), button.getHeight(),
          juce::Justification::centred);
}
