/*
 * Paints the frame the generator dialogs share, sets up their common controls and drags them by
 * the title. Painting goes from the body up to the title, key hint, grip and hint line, and the
 * key hint is measured against its neighbours before it is drawn. A drag runs from press or start
 * through drag to release, with the dragger holding the press point and band height between
 * events. Handlers made by callOnClick keep a reference to the callback, so the callback must
 * outlive the button.
 */
#include "generators/widgets/DialogFrame.h"

#include "generators/widgets/FittedText.h"

namespace vt::frame
{
juce::String keyHintText (const GeneratorLook& look, int actionId, bool applyHint)
{
    // An unset primaryKey function counts as no key bound, since calling an empty one would throw.
    const juce::juce_wchar key = look.primaryKey ? look.primaryKey (actionId) : 0;
    if (key == 0)
        return {};
    const auto k = juce::String::charToString (juce::CharacterFunctions::toUpperCase (key));
    // Key 'l' gives "Quick Apply: L   Settings: Ctrl+L". fittingKeyHint cuts the text at the three
    // spaces, so the separator must be the same in both places.
    return applyHint ? "Apply: " + k : "Quick Apply: " + k + "   Settings: Ctrl+" + k;
}

namespace
{
/** The key hint as drawn beside the title: the longest of its forms that fits its box whole
    (squeezed at most), or "" when none does or its glyphs would reach the hint line's. */
juce::String fittingKeyHint (const DialogFrameSpec& spec, const GeneratorLook& look, juce::Rectangle<int> box)
{
    const auto hint = keyHintText (look, spec.keyAction, spec.applyHint);
    if (hint.isEmpty() || box.getWidth() <= 0)
        return {};
    const auto font = look.regular (spec.hintFont);
    const auto width = static_cast<float> (box.getWidth());
    // Longest form first, because the loop takes the first that fits. An "Apply: K" hint has no
    // separator and so stays the only form.
    juce::StringArray forms { hint };
    if (const int gap = hint.indexOf ("   "); gap > 0)
        forms.add (hint.substring (0, gap));
    for (const auto& form : forms)
    {
        const auto line = vt::widgets::fitLine (font, form, width);
        // A changed text means fitLine had to cut it, so this form does not fit. A line that was
        // only squeezed still equals its form.
        if (line.text != form)
            continue;
        if (spec.hintLine.isNotEmpty())
        {
            // The glyphs are measured at the scale and place they will be drawn with, since the
            // two boxes may overlap while the texts do not touch.
            const auto ink = vt::widgets::textInk (font.withHorizontalScale (line.horizontalScale), form, box.toFloat(),
                                                   juce::Justification::centredLeft);
            const auto lineFont = look.regular (spec.hintLineFont);
            const auto lineFit = vt::widgets::fitLine (lineFont, spec.hintLine, static_cast<float> (spec.hintLineBox.getWidth()));
            const auto lineInk = vt::widgets::textInk (lineFont.withHorizontalScale (lineFit.horizontalScale), lineFit.text,
                                                       spec.hintLineBox.toFloat(), juce::Justification::centredLeft);
            // The ink grows by a pixel above and below, so texts that nearly touch count as
            // meeting. A meeting drops the hint at once, without trying the shorter form.
            if (ink.expanded (0.0f, 1.0f).intersects (lineInk))
                return {};
        }
        return form;
    }
    return {};
}
} // namespace

void paintFrame (juce::Graphics& g, int width, int height, const DialogFrameSpec& spec, const GeneratorLook& look)
{
    const auto w = static_cast<float> (width), h = static_cast<float> (height);
    g.setGradientFill (juce::ColourGradient (juce::Colour (spec.bodyTop), 0.0f, 0.0f, juce::Colour (spec.bodyBottom), 0.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
    g.setColour (juce::Colour (0xff334155u));
    // The half-pixel inset centres the one-pixel line on whole pixels and keeps it sharp. The
    // lower limit of 0 avoids negative sizes in a tiny dialog.
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), 5.0f, 1.0f);
    if (spec.topHighlight)
    {
        g.setColour (juce::Colour (0x12ffffffu));
        g.fillRect (0.0f, 0.0f, w, 1.0f);
    }

    const auto titleFont = look.semiBold (spec.titleFont);
    g.setFont (titleFont);
    g.setColour (juce::Colours::white);
    const auto tb = spec.titleBox.withWidth (width - spec.titleRightInset);
    vt::widgets::drawFittedText (g, spec.title, tb, juce::Justification::centredLeft);

    if (spec.keyAction != 0)
    {
        // The measured width is that of the unsqueezed title, so it is limited to the box: after a
        // title that fills its box, the hint starts one gap past the box's right edge.
        const auto titleWidth = std::min (titleFont.getStringWidthFloat (spec.title), static_cast<float> (std::max (0, tb.getWidth())));
        const int x = tb.getX() + static_cast<int> (titleWidth) + spec.keyHintGap;
        // The hint may run to 12 pixels before the right edge. With the title box at x 16, a title
        // 130.6 wide, a gap of 12 and a dialog 400 wide, x is 158 and the box is 230 wide.
        const juce::Rectangle<int> box (x, spec.keyHintBox.getY(), std::max (0, width - 12 - x), spec.keyHintBox.getHeight());
        if (const auto hint = fittingKeyHint (spec, look, box); hint.isNotEmpty())
        {
            g.setFont (look.regular (spec.hintFont));
            g.setColour (juce::Colour (0xff64748bu));
            vt::widgets::drawFittedText (g, hint, box, juce::Justification::centredLeft);
        }
    }

    g.setColour (juce::Colours::white.withAlpha (spec.gripAlpha));
    // Columns count back from the right edge: 36, 28 and 20 in a width of 400 put dots at x 364,
    // 372 and 380 in each row.
    for (int col : spec.gripColumnsFromRight)
        for (int row : spec.gripRows)
            g.fillEllipse (static_cast<float> (width - col), static_cast<float> (row), spec.gripSize, spec.gripSize);

    if (spec.hintLine.isNotEmpty())
    {
        g.setFont (look.regular (spec.hintLineFont));
        g.setColour (juce::Colour (spec.hintLineColour));
        vt::widgets::drawFittedText (g, spec.hintLine, spec.hintLineBox, juce::Justification::centredLeft);
    }
}

void paintDoubleRules (juce::Graphics& g, int width, std::initializer_list<int> ys, juce::uint32 colour)
{
    // Keeps the red, green and blue and sets the alpha to 0x33, a fifth: 0xff22c55e becomes
    // 0x3322c55e.
    g.setColour (juce::Colour ((colour & 0x00ffffffu) | 0x33000000u));
    for (int y : ys)
        if (y >= 1)
        {
            g.fillRect (12, y, width - 24, 1);
            g.fillRect (12, y + 2, width - 24, 1);
        }
}

void setUpButton (juce::Component& dialog, GlowButton& button, const juce::String& text, juce::uint32 colour, int style)
{
    button.setText (text);
    button.setColour (colour);
    button.style = style;
    dialog.addAndMakeVisible (button);
}

std::function<void()> callOnClick (const std::function<void()>& callback)
{
    // Capturing by reference lets a callback assigned after this setup still be the one called.
    return [&callback]
    {
        // The call runs on a copy, because the callback may delete the dialog that holds the
        // original, which would otherwise be destroyed while running. An empty callback is
        // skipped.
        if (auto cb = callback)
            cb();
    };
}

void setUpApplyCancel (juce::Component& dialog, GlowButton& apply, GlowButton& cancel,
                       const std::function<void()>& onApply, const std::function<void()>& onCancel)
{
    setUpButton (dialog, apply, "Apply", 0xff22c55e, 1);
    setUpButton (dialog, cancel, "Cancel", 0xffef4444, 2);
    apply.onClick = callOnClick (onApply);
    cancel.onClick = callOnClick (onCancel);
}

void setUpLabel (juce::Component& dialog, juce::Label& label, const juce::String& text, const juce::Font& font,
                 juce::uint32 colour, juce::Justification justification, bool visible)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setColour (juce::Label::textColourId, juce::Colour (colour));
    label.setMinimumHorizontalScale (vt::widgets::minimumTextSqueeze);
    label.setJustificationType (justification);
    if (visible)
        dialog.addAndMakeVisible (label);
    else
        dialog.addChildComponent (label);
}

void setUpSlider (juce::Component& dialog, juce::Slider& slider, juce::Slider::SliderStyle style,
                  juce::LookAndFeel& lookAndFeel, bool visible)
{
    slider.setSliderStyle (style);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The slider does not own the look, so the caller must keep it alive for as long as the slider
    // uses it.
    slider.setLookAndFeel (&lookAndFeel);
    if (visible)
        dialog.addAndMakeVisible (slider);
    else
        dialog.addChildComponent (slider);
}

std::vector<juce::Point<float>> iconPoints (std::initializer_list<std::pair<float, float>> points)
{
    std::vector<juce::Point<float>> out;
    for (const auto& [x, y] : points)
        out.emplace_back (x, y);
    return out;
}

void paintSeparator (juce::Graphics& g, int width, int y)
{
    // Margins of 8 on both sides leave nothing to draw at a width of 16 or less.
    if (width - 8 <= 8)
        return;
    g.setColour (juce::Colour (0x0fffffffu));
    g.fillRect (8, y, width - 16, 1);
}
} // namespace vt::frame

bool DialogDragger::press (juce::Component& dialog, const juce::MouseEvent& e, int band, bool inclusive)
{
    // The y is compared without conversion, so the event must be in the dialog's own coordinates.
    // With a band of 38, a press at y 38 starts a drag only when inclusive is set.
    const int y = e.getPosition().y;
    if (! (inclusive ? y <= band : y < band))
        return false;
    start (dialog, e, band);
    return true;
}

void DialogDragger::start (juce::Component& dialog, const juce::MouseEvent& e, int band)
{
    dragging = true;
    bandHeight = band;
    // Stays fixed for the whole drag. After a press at x 50, a pointer 5 pixels further right
    // reads 55 and moves the dialog by 5, after which the same pointer reads 50 again.
    pressInDialog = e.getEventRelativeTo (&dialog).getPosition();
}

void DialogDragger::drag (juce::Component& dialog, const juce::MouseEvent& e)
{
    // Drag events also follow presses outside the band, and those must not move the dialog.
    if (! dragging)
        return;
    // Event positions are relative to the dialog where it is now, so the offset
    // from the press point is how far it still has to move.
    vt::frame::moveDialogBy (dialog, e.getEventRelativeTo (&dialog).getPosition() - pressInDialog, bandHeight);
}

void GeneratorDialog::mouseDrag (const juce::MouseEvent& e) { dragger.drag (*this, e); }
void GeneratorDialog::mouseUp (const juce::MouseEvent&) { dragger.release(); }
