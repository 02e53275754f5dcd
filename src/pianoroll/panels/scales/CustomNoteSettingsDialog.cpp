/*
 * Draws and runs the card that edits one row's name and automatic colour. Positions come in two
 * steps: resized() places the text field from the scale, then layout() hangs the buttons and
 * swatches from that field and from the card's current size. Painting, hovering and pressing each
 * run layout() first, so they work from the same rectangles. A press either changes the card's own
 * switch or colour, or reports through a callback; storing the result is left to the owner. The
 * card needs its size before the first paint or press, because the field's scaled top is set in
 * resized().
 */
#include "pianoroll/panels/scales/CustomNoteSettingsDialog.h"

#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "generators/widgets/DialogPlacing.h"

// The header's extern declaration gives this const array external linkage. Its order is the order
// on the card, six to a row, so the entry at index 6 starts the second row.
const std::array<std::uint32_t, 12> customNotePalette { 0xff22c55e, 0xff3b82f6, 0xffef4444, 0xfff59e0b, 0xff8b5cf6, 0xff06b6d4,
                                                        0xffec4899, 0xfff97316, 0xfffbbf24, 0xffa855f7, 0xff14b8a6, 0xffe11d48 };

namespace
{
// Equal to the first palette entry, so a card that starts from the default shows that swatch
// ticked once auto colour is switched on.
constexpr std::uint32_t defaultColour = 0xff22c55e;
juce::Colour accentColour() { return juce::Colour (SkinManager::getInstance().getAccentColour()); }
/** The interface font; sizes are at 100 % and the callers grow them by the interface scale. */
juce::Font font (vt::fonts::Weight w, float size) { return vt::fonts::make (w, size); }
// The UTF-8 wrapper is needed because juce::String expects plain ASCII from a bare char pointer.
const juce::String tick (juce::CharPointer_UTF8 ("\xe2\x9c\x93"));

void button (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour top, juce::Colour bottom, juce::Colour border)
{
    g.setGradientFill (juce::ColourGradient (top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (border);
    g.drawRoundedRectangle (r, 4.0f, 0.8f);
}
} // namespace

// With auto colour off the passed colour is dropped for the default. The initialiser tests the
// parameter, not the member autoCol: members are initialised in declared order, and colour comes
// before autoCol.
CustomNoteSettingsDialog::CustomNoteSettingsDialog (int p, const juce::String& defName, const juce::String& customName, bool autoColour,
                                                    std::uint32_t c, float uiScale)
    : pitch (p), defaultName (defName), colour (autoColour ? c : defaultColour), autoCol (autoColour), scale (uiScale)
{
    nameEditor.setMultiLine (false);
    nameEditor.setFont (font (vt::fonts::Weight::regular, 12.0f * scale));
    nameEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0a1020));
    nameEditor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    nameEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff334155));
    // Read once, so the focused outline keeps the accent the card was opened with, while paint()
    // asks for it afresh.
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, accentColour());
    nameEditor.setTextToShowWhenEmpty ("leave empty for default", juce::Colour (0xff475569));
    // false sends no change message for this first text.
    nameEditor.setText (customName, false);
    addAndMakeVisible (nameEditor);
}

// Static, so the owner can size the card before it exists and again on a toggle. The 70 extra
// units hold the palette's label and two rows. Fractions are cut off: a scale of 1.25 gives 325 or
// 237.
int CustomNoteSettingsDialog::getHeightFor (bool on, float uiScale)
{
    return static_cast<int> ((on ? 260.0f : 190.0f) * uiScale);
}

int CustomNoteSettingsDialog::getWidthFor (float uiScale)
{
    return static_cast<int> (300.0f * uiScale);
}

void CustomNoteSettingsDialog::resized()
{
    // Must be set here before layout() runs: the member starts at the unscaled 72, and the buttons
    // and swatches are placed relative to it.
    textFieldTop = 72.0f * scale;
    // Clear, Cancel and Apply stand 42 from the bottom.
    vt::frame::setFinishingRowTop (*this, getHeight() - static_cast<int> (48.0f * scale));
    nameEditor.setBounds (juce::Rectangle<float> (16.0f * scale, textFieldTop, static_cast<float> (getWidth()) - 32.0f * scale, 24.0f * scale)
                              .toNearestInt());
}

// Recomputes the press and paint rectangles from the current size, so it may run at any time and
// as often as needed.
void CustomNoteSettingsDialog::layout()
{
    const float s = scale, w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight()), t = textFieldTop;
    autoColourBounds = { 16.0f * s, t + 31.0f * s, 90.0f * s, 22.0f * s };
    const float y = h - 42.0f * s;
    clearBounds = { 16.0f * s, y, 60.0f * s, 28.0f * s };
    // Cancel is measured from the right edge and Apply from Cancel. At 100 % and 300 wide, Cancel
    // spans 219 to 284 and Apply 143 to 213, which leaves a gap of 6.
    cancelBounds = { w - 81.0f * s, y, 65.0f * s, 28.0f * s };
    applyBounds = { cancelBounds.getX() - 76.0f * s, y, 70.0f * s, 28.0f * s };
    // Emptied first, since layout() runs on each paint and mouse event and the swatches would
    // otherwise pile up past the palette's size. With auto colour off the list stays empty, which
    // also takes the swatches out of hit testing.
    swatchBounds.clear();
    // Six columns, 24 units apart both ways: index 7 falls in column 1 of row 1, at x 40 and y 72
    // + 84 + 24 = 180 at 100 %.
    if (autoCol)
        for (int i = 0; i < static_cast<int> (customNotePalette.size()); ++i)
            swatchBounds.push_back ({ 16.0f * s + 24.0f * s * static_cast<float> (i % 6), t + 84.0f * s + 24.0f * s * static_cast<float> (i / 6),
                                      20.0f * s, 20.0f * s });
}

void CustomNoteSettingsDialog::paint (juce::Graphics& g)
{
    layout();
    const float s = scale, w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight()), t = textFieldTop;
    const auto accent = accentColour();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0c1422), 0.0f, 0.0f, juce::Colour (0xff060a12), 0.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (juce::Colour (0x18ffffff));
    g.fillRect (4.0f, 0.0f, w - 8.0f, 1.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 4.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (font (vt::fonts::Weight::bold, 14.0f * s));
    g.drawText ("Note Settings", juce::Rectangle<float> (16.0f * s, 14.0f * s, w - 32.0f * s, 18.0f * s), juce::Justification::centredLeft, true);
    g.setColour (accent);
    g.setFont (font (vt::fonts::Weight::regular, 11.0f * s));
    g.drawText (defaultName + "  (MIDI " + juce::String (pitch) + ")", juce::Rectangle<float> (16.0f * s, 34.0f * s, w - 32.0f * s, 14.0f * s),
                juce::Justification::centredLeft, true);
    g.setColour (accent.withAlpha (0.3f));
    g.fillRect (16.0f * s, 56.0f * s, w - 32.0f * s, 1.0f);
    // The label sits just above the text field so the field never covers it.
    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (font (vt::fonts::Weight::semiBold, 11.0f * s));
    g.drawText ("Custom Name", juce::Rectangle<float> (16.0f * s, t - 15.0f * s, 100.0f * s, 14.0f * s), juce::Justification::centredLeft, true);

    const auto r = autoColourBounds;
    button (g, r, autoCol ? accent.darker (0.1f) : juce::Colour (0xe0080c14), autoCol ? accent.darker (0.4f) : juce::Colour (0xf0040810),
            autoCol ? accent.darker (0.5f) : juce::Colour (0xff475569));
    // The cast selects the overload that takes alpha as 0 to 255: 0x30 is 48, about 19 %.
    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (autoCol ? 0x30 : 0x15)));
    g.fillRect (r.getX() + 4.0f, r.getY(), r.getWidth() - 8.0f, 1.0f);
    g.setColour (autoCol ? juce::Colours::white : juce::Colour (0xff94a3b8));
    g.setFont (font (vt::fonts::Weight::semiBold, 11.0f * s));
    g.drawText (autoCol ? "Auto Color ON" : "Auto Color", r, juce::Justification::centred, true);

    if (autoCol)
    {
        g.setColour (juce::Colour (0xff94a3b8));
        g.setFont (font (vt::fonts::Weight::semiBold, 10.0f * s));
        g.drawText ("Color", juce::Rectangle<float> (16.0f * s, t + 64.0f * s, 40.0f * s, 16.0f * s), juce::Justification::centredLeft, true);
        // Indexing the palette by swatch holds because layout() adds one rectangle per palette
        // entry, in the same order.
        for (size_t i = 0; i < swatchBounds.size(); ++i)
        {
            const auto sw = swatchBounds[i];
            g.setColour (juce::Colour (customNotePalette[i]));
            g.fillRoundedRectangle (sw, 3.0f);
            // An exact match of the whole value: a stored colour outside the palette shows no
            // tick, yet stays in force until a swatch is pressed.
            if (customNotePalette[i] == colour)
            {
                g.setColour (juce::Colours::white);
                g.drawRoundedRectangle (sw.expanded (1.0f), 4.0f, 2.0f);
                g.setFont (font (vt::fonts::Weight::semiBold, 11.0f * s));
                g.drawText (tick, sw, juce::Justification::centred, false);
            }
        }
    }

    button (g, clearBounds, juce::Colour (0xff1a0a0a), juce::Colour (0xff100808), juce::Colour (0x66ef4444));
    g.setColour (juce::Colour (0xfffca5a5));
    g.setFont (font (vt::fonts::Weight::semiBold, 11.0f * s));
    g.drawText ("Clear", clearBounds, juce::Justification::centred, true);
    button (g, cancelBounds, juce::Colour (0xff0a0e18), juce::Colour (0xff050810), juce::Colour (0xff475569));
    g.setColour (juce::Colour (0xff94a3b8));
    // The font set for Clear still applies here and to Apply below.
    g.drawText ("Cancel", cancelBounds, juce::Justification::centred, true);
    button (g, applyBounds, accent.darker (0.1f), accent.darker (0.4f), accent.darker (0.5f));
    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x2e)));
    g.fillRect (applyBounds.getX() + 4.0f, applyBounds.getY(), applyBounds.getWidth() - 8.0f, 1.0f);
    g.setColour (juce::Colours::white);
    g.drawText (tick + " Apply", applyBounds, juce::Justification::centred, true);
}

// Tests the same rectangles as pressAt(), so the hand appears where a press is handled.
void CustomNoteSettingsDialog::mouseMove (const juce::MouseEvent& e)
{
    layout();
    bool hand = applyBounds.contains (e.position) || cancelBounds.contains (e.position) || clearBounds.contains (e.position)
                || autoColourBounds.contains (e.position);
    for (const auto& sw : swatchBounds)
        hand = hand || sw.contains (e.position);
    setMouseCursor (hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void CustomNoteSettingsDialog::mouseDown (const juce::MouseEvent& e) { pressAt (e.position); }

// The first rectangle hit decides, and a press elsewhere does nothing. Apply, Clear and Cancel
// leave the card open, as closing is the owner's task.
void CustomNoteSettingsDialog::pressAt (juce::Point<float> p)
{
    layout();
    if (autoColourBounds.contains (p))
    {
        // Flipped before the callback, because the owner resizes the card there and any layout
        // that follows must already see the new state.
        autoCol = ! autoCol;
        if (onAutoColourToggled)
            onAutoColourToggled (autoCol);
        // Called directly as well, since no resize follows when there is no callback or the height
        // stays the same.
        resized();
        repaint();
        return;
    }
    for (size_t i = 0; i < swatchBounds.size(); ++i)
        if (swatchBounds[i].contains (p))
        {
            colour = customNotePalette[i];
            repaint();
            return;
        }
    if (applyBounds.contains (p))
    {
        // The current colour goes along even when auto colour is off; the receiver tells the cases
        // apart by autoCol.
        if (onApply)
            onApply ({ nameEditor.getText().trim(), autoCol, colour, false });
    }
    else if (clearBounds.contains (p))
    {
        // Whatever stands in the text field is ignored: the clear flag asks the owner to forget
        // the row's settings.
        if (onApply)
            onApply ({ {}, false, defaultColour, true });
    }
    else if (cancelBounds.contains (p) && onCancel)
        onCancel();
}
