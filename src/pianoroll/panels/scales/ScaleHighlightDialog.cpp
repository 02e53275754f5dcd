/*
 * Draws and runs the card that picks a root and a scale and switches the highlight, the predictor
 * and the scale lock. Geometry is written at 100 % and stored multiplied by zoom, so mouse points
 * compare directly with the stored rectangles, while painting divides them by zoom and lets a
 * transform grow the drawing again. Hovering only moves highlights and the cursor; pressing
 * changes the public choices and then calls onChange, or calls onDone for either closing button.
 * With the highlight off, the choices below the first switch are neither drawn nor open to
 * presses.
 */
#include "pianoroll/panels/scales/ScaleHighlightDialog.h"

#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "pianoroll/panels/ScaleTable.h"
#include "generators/widgets/DialogPlacing.h"

namespace
{
// Indexed by root, counted in semitones from C, so the order must stay as it is.
const char* const rootNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

juce::Colour accentColour() { return juce::Colour (SkinManager::getInstance().getAccentColour()); }
juce::Font font (vt::fonts::Weight w, float size) { return vt::fonts::make (w, size); }

/** The switch half of a row: presses left of it, on the label, do nothing. */
bool onSwitchSide (juce::Rectangle<float> row, juce::Point<float> p, float zoom) noexcept
{
    // The limit is measured from the card's left edge, not the row's. At 100 % the drawn track
    // starts at 140, so the track, its On or Off text and the rest of the row to the right all
    // count.
    return row.contains (p) && p.x >= 120.0f * zoom;
}
} // namespace

void ScaleHighlightDialog::setInterfaceScale (float scale)
{
    // Limits the growth at both ends: a scale of 2.0 is held at 1.5 and gives a card of 570 by
    // 615.
    zoom = std::clamp (scale, 1.0f, 1.5f);
    setSize (juce::roundToInt (380.0f * zoom), juce::roundToInt (410.0f * zoom));
    // setSize() calls resized() only when the size really changes, so the rectangles are brought
    // up to date here in any case.
    layout();
    repaint();
}

// Fills the stored rectangles in grown card coordinates. The root and scale buttons are not
// stored; rootButton() and scaleButton() work them out on demand with the same zoom.
void ScaleHighlightDialog::layout()
{
    // Laid out at 100 % and grown by the interface scale.
    const float w = designWidth(), h = designHeight(), z = zoom;
    closeBounds = juce::Rectangle<float> (w - 38.0f, 8.0f, 26.0f, 26.0f) * z;
    enableRowBounds = juce::Rectangle<float> (20.0f, 52.0f, w - 40.0f, 30.0f) * z;
    predictorRowBounds = juce::Rectangle<float> (20.0f, 232.0f, w - 40.0f, 30.0f) * z;
    lockRowBounds = juce::Rectangle<float> (20.0f, 270.0f, w - 40.0f, 30.0f) * z;
    // The sum comes to w / 2 - 50, which centres the 100 wide button: for a width of 380 it starts
    // at 140 and leaves 140 on its right.
    doneBounds = juce::Rectangle<float> ((w - 140.0f) / 2.0f + 20.0f, h - 46.0f, 100.0f, 32.0f) * z;
    // The finishing row starts 10 units above the Done button, which stands 46 from the bottom.
    vt::frame::setFinishingRowTop (*this, getHeight() - juce::roundToInt (56.0f * z));
}

void ScaleHighlightDialog::resized() { layout(); }

// Twelve equal columns between margins of 20. At a width of 380 a column is about 28.3 wide and
// its button 2 less, so a point in the gap belongs to no root.
juce::Rectangle<float> ScaleHighlightDialog::rootButton (int i) const noexcept
{
    const float c = (designWidth() - 40.0f) / 12.0f;
    return juce::Rectangle<float> (20.0f + static_cast<float> (i) * c, rootRowTop, c - 2.0f, 28.0f) * zoom;
}

// Six to a row, rows 30 apart with buttons 26 high: index 7 stands in column 1 of row 1. More
// scales simply add rows downwards, with no check against the switch rows below.
juce::Rectangle<float> ScaleHighlightDialog::scaleButton (int i) const noexcept
{
    const float s = (designWidth() - 40.0f) / 6.0f;
    return juce::Rectangle<float> (20.0f + static_cast<float> (i % 6) * s, scaleRowTop + static_cast<float> (i / 6) * 30.0f, s - 2.0f, 26.0f) * zoom;
}

// Gives -1 between or outside the buttons. It does not look at enabled, so callers must do that
// before trusting a hit; the same goes for scaleAt().
int ScaleHighlightDialog::rootAt (juce::Point<float> p) const noexcept
{
    for (int i = 0; i < 12; ++i)
        if (rootButton (i).contains (p))
            return i;
    return -1;
}

int ScaleHighlightDialog::scaleAt (juce::Point<float> p) const noexcept
{
    for (int i = 0; i < vt::roll::numScales; ++i)
        if (scaleButton (i).contains (p))
            return i;
    return -1;
}

void ScaleHighlightDialog::paint (juce::Graphics& g)
{
    layout();
    // Drawn at 100 % and grown by the interface scale.
    g.addTransform (juce::AffineTransform::scale (zoom));
    const float w = designWidth(), h = designHeight();
    const auto accent = accentColour();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf20e1220), 0.0f, 0.0f, juce::Colour (0xf2060a12), 0.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 6.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (font (vt::fonts::Weight::semiBold, 18.0f));
    g.drawText ("Scale Highlight", juce::Rectangle<float> (20.0f, 16.0f, w - 40.0f, 24.0f), juce::Justification::centredLeft, true);
    g.setColour (closeHover ? juce::Colours::white : juce::Colour (0xff64748b));
    g.setFont (font (vt::fonts::Weight::semiBold, 15.0f));
    // Divided by zoom because the transform above multiplies it again; used as stored, the
    // rectangle would be grown twice.
    g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x95")), closeBounds / zoom, juce::Justification::centred, false);

    paintSwitchRow (g, "Scale", 20.0f, 52.0f, enabled, accent);
    // Must agree with the enabled tests in hoverAt() and pressAt(), or hidden controls would react
    // or visible ones stay dead.
    if (enabled)
    {
        g.setColour (juce::Colour (0xff94a3b8));
        g.setFont (font (vt::fonts::Weight::regular, 12.0f));
        g.drawText ("Root Note", juce::Rectangle<float> (20.0f, 90.0f, w - 40.0f, 16.0f), juce::Justification::centredLeft, true);
        for (int i = 0; i < 12; ++i)
            paintChoice (g, rootButton (i) / zoom, rootNames[i], i == root, i == hoveredRoot);
        g.setColour (juce::Colour (0xff94a3b8));
        g.setFont (font (vt::fonts::Weight::regular, 12.0f));
        g.drawText ("Scale", juce::Rectangle<float> (20.0f, 146.0f, w - 40.0f, 16.0f), juce::Justification::centredLeft, true);
        for (int i = 0; i < vt::roll::numScales; ++i)
            paintChoice (g, scaleButton (i) / zoom, vt::roll::scaleName (i), i == scaleIndex, i == hoveredScale);
        paintSwitchRow (g, "Predictor", 20.0f, 232.0f, predictor, juce::Colour (0xffef4444));
        paintSwitchRow (g, "Lock to Scale", 20.0f, 270.0f, lockToScale, juce::Colour (0xfffbbf24));
    }
    paintDone (g);
}

void ScaleHighlightDialog::paintSwitchRow (juce::Graphics& g, const juce::String& label, float x, float y, bool on, juce::Colour colour) const
{
    // A colour that is not fully opaque is replaced by the accent, so a fully transparent one can
    // serve as a request for it.
    if (colour.getAlpha() < 0xff)
        colour = accentColour();
    g.setColour (juce::Colour (0xffe2e8f0));
    g.setFont (font (vt::fonts::Weight::regular, 14.0f));
    g.drawText (label, juce::Rectangle<float> (x, y, 110.0f, 28.0f), juce::Justification::centredLeft, true);

    const juce::Rectangle<float> track (x + 120.0f, y + 2.0f, 48.0f, 24.0f);
    g.setColour (on ? colour.withAlpha (static_cast<juce::uint8> (0x4c)) : juce::Colour (0xff1e293b));
    g.fillRoundedRectangle (track, 12.0f);
    g.setColour (on ? colour : juce::Colour (0xff475569));
    g.drawRoundedRectangle (track, 12.0f, 1.0f);

    // The knob keeps 3 units from the track on either side: the track runs from x + 120 to x +
    // 168, and the 18 wide knob starts at x + 123 when off or ends at x + 165 when on.
    const float kx = on ? x + 147.0f : x + 123.0f, ky = y + 5.0f;
    g.setColour (on ? colour : juce::Colour (0xff94a3b8));
    g.fillEllipse (kx, ky, 18.0f, 18.0f);
    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x40)));
    g.fillEllipse (kx + 3.0f, ky + 2.0f, 8.1f, 8.1f);

    g.setColour (on ? colour : juce::Colour (0xff64748b));
    g.setFont (font (vt::fonts::Weight::semiBold, 11.0f));
    g.drawText (on ? "On" : "Off", juce::Rectangle<float> (x + 176.0f, y + 2.0f, 30.0f, 24.0f), juce::Justification::centredLeft, true);
}

// Expects a rectangle at 100 %, as the transform set in paint() is active. Selected outranks
// hovered in each colour choice, so hovering over the current choice changes nothing.
void ScaleHighlightDialog::paintChoice (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool selected, bool hovered) const
{
    const auto accent = accentColour();
    const auto top = selected ? accent.darker (0.1f) : hovered ? juce::Colour (0xe0101828) : juce::Colour (0xe0080c14);
    const auto bottom = selected ? accent.darker (0.4f) : hovered ? juce::Colour (0xf0081018) : juce::Colour (0xf0040810);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (selected ? accent.darker (0.5f) : hovered ? juce::Colour (0xff475569) : juce::Colour (0xff334155));
    g.drawRoundedRectangle (r, 4.0f, 0.8f);
    if (selected || hovered)
    {
        g.setColour (juce::Colours::white.withAlpha (selected ? 0.15f : 0.06f));
        g.fillRect (r.getX() + 3.0f, r.getY(), r.getWidth() - 6.0f, 1.0f);
    }
    g.setColour (selected ? juce::Colours::white : hovered ? juce::Colour (0xffcbd5e1) : juce::Colour (0xff94a3b8));
    g.setFont (font (selected ? vt::fonts::Weight::semiBold : vt::fonts::Weight::regular, 10.0f));
    g.drawText (text, r, juce::Justification::centred, true);
}

// The outline has cut corners of 6 units at top right and bottom left and rounded ones of 3 at the
// other two. Its offsets repeat the 100 by 32 size from layout(), so both must change together.
// Presses are tested against the full rectangle, cut corners included.
void ScaleHighlightDialog::paintDone (juce::Graphics& g) const
{
    const auto accent = accentColour();
    const auto done = doneBounds / zoom;
    const float x = done.getX(), y = done.getY();
    juce::Path p;
    p.startNewSubPath (x + 3.0f, y);
    p.lineTo (x + 94.0f, y);
    p.lineTo (x + 100.0f, y + 6.0f);
    p.lineTo (x + 100.0f, y + 29.0f);
    p.quadraticTo (x + 100.0f, y + 32.0f, x + 97.0f, y + 32.0f);
    p.lineTo (x + 6.0f, y + 32.0f);
    p.lineTo (x, y + 26.0f);
    p.lineTo (x, y + 3.0f);
    p.quadraticTo (x, y, x + 3.0f, y);
    p.closeSubPath();
    g.setGradientFill (juce::ColourGradient (doneHover ? accent : accent.darker (0.1f), 0.0f, y,
                                             doneHover ? accent.darker (0.2f) : accent.darker (0.4f), 0.0f, y + 32.0f, false));
    g.fillPath (p);
    g.setColour (accent.darker (0.5f));
    g.strokePath (p, juce::PathStrokeType (0.8f));
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    // Ends at x + 93, just short of the cut corner that begins at x + 94.
    g.fillRect (x + 4.0f, y, 89.0f, 1.2f);
    g.setColour (juce::Colours::white);
    g.setFont (font (vt::fonts::Weight::semiBold, 14.0f));
    g.drawText ("Done", done, juce::Justification::centred, false);
}

// Finds what lies under the pointer, sets the cursor, and repaints only when a highlighted target
// has changed, so moving within one button costs no redraw.
void ScaleHighlightDialog::hoverAt (juce::Point<float> p)
{
    layout();
    const bool close = closeBounds.contains (p), done = doneBounds.contains (p);
    // Forced to -1 while the highlight is off, which also clears an old hover at the next move.
    const int r = enabled ? rootAt (p) : -1, s = enabled ? scaleAt (p) : -1;
    const bool hand = close || done || enableRowBounds.contains (p)
                      || (enabled && (r >= 0 || s >= 0 || predictorRowBounds.contains (p) || lockRowBounds.contains (p)));
    setMouseCursor (hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    if (close != closeHover || done != doneHover || r != hoveredRoot || s != hoveredScale)
    {
        closeHover = close;
        doneHover = done;
        hoveredRoot = r;
        hoveredScale = s;
        repaint();
    }
}

void ScaleHighlightDialog::mouseMove (const juce::MouseEvent& e) { hoverAt (e.position); }

void ScaleHighlightDialog::mouseExit (const juce::MouseEvent&)
{
    // Compared before the reset below, which would otherwise wipe out what needs repainting.
    const bool changed = hoveredRoot != -1 || hoveredScale != -1 || closeHover || doneHover;
    hoveredRoot = hoveredScale = -1;
    closeHover = doneHover = false;
    if (changed)
        repaint();
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void ScaleHighlightDialog::mouseDown (const juce::MouseEvent& e) { pressAt (e.position); }

// Tests the closing buttons first, then the main switch, then the choices that need it on. Each
// press has at most one effect.
void ScaleHighlightDialog::pressAt (juce::Point<float> p)
{
    layout();
    if (closeBounds.contains (p) || doneBounds.contains (p))
    {
        // onDone may close the card: nothing touches it afterwards.
        if (onDone)
            onDone();
        return;
    }
    // The new value is already stored when onChange runs, so the owner can read it from the card.
    // The owner must not destroy the card in that callback, because repaint() follows.
    const auto changed = [this] {
        if (onChange)
            onChange();
        repaint();
    };
    // Tested before the enabled check below, since this switch is the only way to turn the choices
    // back on from the card.
    if (onSwitchSide (enableRowBounds, p, zoom))
    {
        enabled = ! enabled;
        changed();
        return;
    }
    if (! enabled)
        return;
    // The first hit wins. Pressing the root or scale already chosen still counts as a change and
    // calls onChange again, while a press that hits nothing returns without a callback.
    if (const int r = rootAt (p); r >= 0)
        root = r;
    else if (const int s = scaleAt (p); s >= 0)
        scaleIndex = s;
    else if (onSwitchSide (predictorRowBounds, p, zoom))
        predictor = ! predictor;
    else if (onSwitchSide (lockRowBounds, p, zoom))
        lockToScale = ! lockToScale;
    else
        return;
    changed();
}
