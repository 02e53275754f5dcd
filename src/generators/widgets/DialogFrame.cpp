#include "generators/widgets/DialogFrame.h"

namespace vt::frame
{
juce::String keyHintText (const GeneratorLook& look, int actionId, bool applyHint)
{
    const juce::juce_wchar key = look.primaryKey ? look.primaryKey (actionId) : 0;
    if (key == 0)
        return {};
    const auto k = juce::String::charToString (juce::CharacterFunctions::toUpperCase (key));
    return applyHint ? "Apply: " + k : "Quick Apply: " + k + "   Settings: Ctrl+" + k;
}

void paintFrame (juce::Graphics& g, int width, int height, const DialogFrameSpec& spec, const GeneratorLook& look)
{
    const auto w = static_cast<float> (width), h = static_cast<float> (height);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf20e1220u), 0.0f, 0.0f, juce::Colour (0xf2060a12u), 0.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
    g.setColour (juce::Colour (0xff334155u));
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), 5.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffffu));
    g.fillRect (0.0f, 0.0f, w, 1.0f);

    const auto titleFont = look.semiBold (spec.titleFont);
    g.setFont (titleFont);
    g.setColour (juce::Colours::white);
    const auto tb = spec.titleBox.withWidth (width - spec.titleRightInset);
    g.drawText (spec.title, tb, juce::Justification::centredLeft, true);

    if (spec.keyAction != 0)
    {
        const auto hint = keyHintText (look, spec.keyAction, spec.applyHint);
        if (hint.isNotEmpty())
        {
            const int x = tb.getX() + static_cast<int> (titleFont.getStringWidthFloat (spec.title)) + spec.keyHintGap;
            g.setFont (look.regular (spec.hintFont));
            g.setColour (juce::Colour (0xff64748bu));
            g.drawText (hint, x, spec.keyHintBox.getY(), std::max (0, width - 12 - x), spec.keyHintBox.getHeight(),
                        juce::Justification::centredLeft, true);
        }
    }

    g.setColour (juce::Colours::white.withAlpha (spec.gripAlpha));
    for (int col : spec.gripColumnsFromRight)
        for (int row : spec.gripRows)
            g.fillEllipse (static_cast<float> (width - col), static_cast<float> (row), spec.gripSize, spec.gripSize);
}

void paintHintLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, float fontHeight,
                    const GeneratorLook& look)
{
    g.setFont (look.regular (fontHeight));
    g.setColour (juce::Colour (0x66ffffffu));
    g.drawText (text, box, juce::Justification::centredLeft, true);
}

void paintSeparator (juce::Graphics& g, int width, int y)
{
    if (width - 8 <= 8)
        return;
    g.setColour (juce::Colour (0x0fffffffu));
    g.fillRect (8, y, width - 16, 1);
}
} // namespace vt::frame

bool DialogDragger::press (juce::Component& dialog, const juce::MouseEvent& e, int band, bool inclusive)
{
    const int y = e.getPosition().y;
    if (! (inclusive ? y <= band : y < band))
        return false;
    dragging = true;
    bandHeight = band;
    pressInDialog = e.getEventRelativeTo (&dialog).getPosition();
    return true;
}

void DialogDragger::drag (juce::Component& dialog, const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    // Event positions are relative to the dialog where it is now, so the offset
    // from the press point is how far it still has to move.
    const auto delta = e.getEventRelativeTo (&dialog).getPosition() - pressInDialog;
    dialog.setTopLeftPosition (dialog.getPosition() + delta);
    if (auto* parent = dialog.getParentComponent())
    {
        // Keep the whole title band on the roll so the dialog can be grabbed again.
        const int x = juce::jlimit (0, std::max (0, parent->getWidth() - dialog.getWidth()), dialog.getX());
        const int y = juce::jlimit (0, std::max (0, parent->getHeight() - bandHeight), dialog.getY());
        dialog.setTopLeftPosition (x, y);
    }
}
