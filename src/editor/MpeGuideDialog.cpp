/*
 * Shows a setup card built from a short note: the constructor cuts the note into steps, layout
 * measures them and sizes the card, and paint draws the card through placement's fit. paintCard
 * records the card, close box and OK rectangles, which the mouse handlers test after mapping the
 * pointer back to the card's natural place. Row heights come from the same styled text that is
 * later drawn, so measuring and drawing must keep sharing stepText and textWidth. Presses and keys
 * both close the card through dismiss.
 */
#include "editor/MpeGuideDialog.h"

#include "services/Fonts.h"
#include "services/SkinManager.h"

#include <cmath>

namespace
{
// Step text starts 64 from the card's left edge, so 448 leaves 28 at the right, the same margin as
// the circles have at the left.
constexpr float cardWidth = 540.0f, textWidth = 448.0f;

bool inside (const juce::Rectangle<float>& r, juce::Point<float> p) noexcept
{
    return p.x >= r.getX() && p.y >= r.getY() && p.x < r.getRight() && p.y < r.getBottom();
}

juce::AttributedString stepText (const juce::String& step)
{
    juce::AttributedString a;
    a.append (step.trim(), getRegularFont (15.0f), juce::Colours::white.withAlpha (0.9f));
    a.setWordWrap (juce::AttributedString::byWord);
    return a;
}

// A row is the wrapped text plus 4, at least 24 to hold the number's circle, plus 10 of padding
// above and below. Text 18 high gives 24 + 20 = 44; text 40 high gives 64.
float rowHeight (const juce::String& step)
{
    juce::TextLayout layout;
    layout.createLayout (stepText (step), textWidth);
    return std::max (layout.getHeight() + 4.0f, 24.0f) + 20.0f;
}

// Multiplies the colour channels and leaves alpha alone; the cap keeps a factor above 1 from
// overflowing the byte. A channel of 200 at 0.6666667 becomes 133.
juce::Colour scaled (juce::Colour c, float k)
{
    const auto ch = [k] (juce::uint8 v) { return static_cast<juce::uint8> (std::min (255.0f, v * k)); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

// Cuts the top right and bottom left corners by 6 and rounds the other two by 3. The 100 by 32
// size is fixed here and must match okArea.
juce::Path okButtonPath (float L, float T)
{
    const float R = L + 100.0f, B = T + 32.0f;
    juce::Path p;
    p.startNewSubPath (L + 3.0f, T);
    p.lineTo (R - 6.0f, T);
    p.lineTo (R, T + 6.0f);
    p.lineTo (R, B - 3.0f);
    p.quadraticTo (R, B, R - 3.0f, B);
    p.lineTo (L + 6.0f, B);
    p.lineTo (L, B - 6.0f);
    p.lineTo (L, T + 3.0f);
    p.quadraticTo (L, T, L + 3.0f, T);
    p.closeSubPath();
    return p;
}
} // namespace

// The match is case sensitive. The flag picks only the header's wording: a note can contain "No
// MPE" and still be cut at its commas.
MpeGuideDialog::MpeGuideDialog (const juce::String& n, const juce::String& note)
    : name (n), isPitchWheelGuide (note.contains ("No MPE")), steps (stepsFromNote (note))
{
    setWantsKeyboardFocus (true);
}

MpeGuideDialog::~MpeGuideDialog()
{
    onDismiss = nullptr;
}

juce::StringArray MpeGuideDialog::stepsFromNote (const juce::String& note)
{
    if (note.contains ("No MPE") && (note.contains ("basic MIDI only") || note.endsWith ("(original)")))
        return { "Switch to Pitchwheel mode in MIDI Settings",
                 "Set the plugin's pitch bend range to match Veltrancio's Pitch Wheel range" };
    // Blank pieces are dropped: "Open settings, , turn on MPE" gives two steps.
    juce::StringArray out;
    for (const auto& piece : juce::StringArray::fromTokens (note, ",", ""))
        if (piece.trim().isNotEmpty())
            out.add (piece.trim());
    // A note of nothing but commas or blanks becomes a single step, so there is always one row to
    // lay out.
    if (out.isEmpty())
        out.add (note);
    return out;
}

MpeGuideDialog::Layout MpeGuideDialog::layout() const
{
    Layout l;
    float total = 0.0f;
    for (const auto& s : steps)
        total += l.stepHeights.emplace_back (rowHeight (s));
    // The 142 is 74 of header, 8 above OK, its 32 and 28 below. One row of 44 gives 186, raised to
    // 200; two give 230.
    const float ch = std::max (total + 142.0f, 200.0f);
    const float x = (static_cast<float> (getWidth()) - cardWidth) / 2.0f, y = (static_cast<float> (getHeight()) - ch) / 2.0f;
    l.card = { x, y, cardWidth, ch };
    l.stepsTop = y + 74.0f;
    l.footTop = l.stepsTop + total; // OK sits 8 below the last step
    return l;
}

vt::roll::CardFit MpeGuideDialog::currentFit() const
{
    const auto l = layout();
    return placement.fit (l.card, l.footTop, getLocalBounds());
}

void MpeGuideDialog::paint (juce::Graphics& g)
{
    const auto l = layout();
    // The fit is taken from the layout already at hand rather than from currentFit, which would
    // measure all the steps again.
    const auto fit = placement.fit (l.card, l.footTop, getLocalBounds());
    placement.paintGround (g, fit);
    g.fillAll (juce::Colour (0xcc000000));
    vt::roll::paintFitted (g, fit, [this, &l] (juce::Graphics& card) { paintCard (card, l); });
}

void MpeGuideDialog::paintCard (juce::Graphics& g, const Layout& l)
{
    const juce::Colour accent (SkinManager::getInstance().getAccentColour());
    const auto& heights = l.stepHeights;
    const float x = l.card.getX(), y = l.card.getY(), ch = l.card.getHeight();
    cardArea = l.card;

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf20e1220), 0.0f, y, juce::Colour (0xf2060a12), 0.0f, y + ch, false));
    g.fillRoundedRectangle (cardArea, 10.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (cardArea.reduced (0.5f), 10.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (getSemiBoldFont (18.0f));
    g.drawText (name, juce::Rectangle<int> ((int) (x + 28.0f), (int) (y + 18.0f), 454, 24), juce::Justification::centredLeft, true);

    // The interface font has no multiplication cross: the close box is drawn as two strokes.
    closeArea = { x + 500.0f, y + 14.0f, 26.0f, 26.0f };
    g.setColour (closeHovered ? juce::Colours::white : juce::Colour (0xff64748b));
    // Snapping the box to whole pixels first gives a whole centre, since 26 halves evenly, so the
    // cross looks the same wherever the card lands.
    const auto c = closeArea.toNearestInt().toFloat().getCentre();
    g.drawLine (c.x - 4.5f, c.y - 4.5f, c.x + 4.5f, c.y + 4.5f, 1.6f);
    g.drawLine (c.x - 4.5f, c.y + 4.5f, c.x + 4.5f, c.y - 4.5f, 1.6f);

    g.setColour (accent);
    g.setFont (getSemiBoldFont (11.0f));
    g.drawText (isPitchWheelGuide ? "PITCH WHEEL SETUP" : "MPE SETUP GUIDE",
                juce::Rectangle<int> ((int) (x + 28.0f), (int) (y + 48.0f), 200, 16), juce::Justification::centredLeft, true);

    float top = l.stepsTop;
    for (int i = 0; i < steps.size(); ++i)
    {
        const float h = heights[(size_t) i];
        const juce::Rectangle<float> circle (x + 28.0f, top + 10.0f, 24.0f, 24.0f);
        g.setColour (accent.withAlpha ((juce::uint8) 0x33));
        g.fillEllipse (circle);
        g.setColour (accent);
        g.drawEllipse (circle, 1.0f);
        g.setFont (getSemiBoldFont (12.0f));
        g.drawText (juce::String (i + 1), circle.toType<int>(), juce::Justification::centred, false);

        juce::TextLayout layout;
        layout.createLayout (stepText (steps[i]), textWidth);
        layout.draw (g, { x + 64.0f, top + 10.0f, textWidth, h - 20.0f });
        if (i + 1 < steps.size())
        {
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.fillRect (x + 64.0f, std::floor (top + h - 1.0f), 448.0f, 1.0f);
        }
        top += h;
    }

    // After the loop top equals footTop, so the button lies wholly in the finishing row that was
    // given to placement.
    okArea = { x + 220.0f, top + 8.0f, 100.0f, 32.0f };
    const auto path = okButtonPath (okArea.getX(), okArea.getY());
    const auto topColour = okHovered ? accent : scaled (accent, 0.9090909f);
    const auto bottomColour = scaled (accent, okHovered ? 0.8333333f : 0.71428573f);
    g.setGradientFill (juce::ColourGradient (topColour, 0.0f, okArea.getY(), bottomColour, 0.0f, okArea.getBottom(), false));
    g.fillPath (path);
    g.setColour (scaled (accent, 0.6666667f));
    g.strokePath (path, juce::PathStrokeType (0.8f));
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    // The highlight ends 93 from the left, one short of where the corner cut begins at 94.
    g.fillRect (okArea.getX() + 4.0f, okArea.getY(), 89.0f, 1.2f);
    g.setColour (juce::Colours::white);
    g.setFont (getSemiBoldFont (14.0f));
    g.drawText ("OK", juce::Rectangle<int> ((int) okArea.getX(), (int) okArea.getY(), 100, 32), juce::Justification::centred, false);
}

void MpeGuideDialog::mouseMove (const juce::MouseEvent& e)
{
    const auto p = vt::editor::naturalOrNowhere (currentFit(), e.position);
    const bool overClose = inside (closeArea, p), overOk = inside (okArea, p);
    if (overClose != closeHovered || overOk != okHovered)
    {
        closeHovered = overClose;
        okHovered = overOk;
        repaint();
    }
    setMouseCursor (overClose || overOk ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void MpeGuideDialog::mouseExit (const juce::MouseEvent&)
{
    if (closeHovered || okHovered)
    {
        closeHovered = okHovered = false;
        repaint();
    }
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void MpeGuideDialog::mouseDown (const juce::MouseEvent& e)
{
    const auto p = vt::editor::naturalOrNowhere (currentFit(), e.position);
    // A press on the card itself, away from both controls, does nothing. The areas are those of
    // the last paint.
    if (inside (closeArea, p) || inside (okArea, p) || ! inside (cardArea, p))
        dismiss();
}

void MpeGuideDialog::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (placement.wheel (currentFit(), e.position, wheel.deltaY))
        repaint();
}

// Returning true stops the key here; false lets it go on to the parent. Key codes are compared
// apart from the modifiers, so those are ruled out first.
bool MpeGuideDialog::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();
    if (plain && (key.getKeyCode() == juce::KeyPress::escapeKey || key.getKeyCode() == juce::KeyPress::returnKey))
    {
        dismiss();
        return true;
    }
    return false;
}

void MpeGuideDialog::dismiss()
{
    // The owner may delete this dialog inside the call, the function object with it: run a
    // copy, and touch nothing of the dialog afterwards.
    if (auto fn = onDismiss)
        fn();
}
