#include "pianoroll/PianoRollEditor.h"

#include "editor/Fonts.h"
#include "editor/SkinManager.h"

void PianoRollEditor::paintKeyboard (juce::Graphics& g)
{
    const auto grid = getGridBounds();
    const juce::Rectangle<float> strip (0.0f, grid.getY(), static_cast<float> (keyboardWidth), grid.getHeight());
    if (strip.isEmpty())
        return;
    const auto& skin = SkinManager::getInstance().getCurrentSkin();
    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (strip.toNearestInt());
    g.setColour (juce::Colour (skin.header));
    g.fillRect (strip);

    const float rowH = getRowHeight();
    g.setFont (vt::fonts::make (vt::fonts::Weight::semiBold, juce::jlimit (6.0f, 12.0f, rowH - 1.0f)));
    for (int p = yToPitch (strip.getY()); p >= yToPitch (strip.getBottom()); --p)
    {
        const float y = pitchToY (p);
        const auto key = juce::Rectangle<float> (0.0f, y, strip.getWidth(), rowH).reduced (0.0f, 0.5f);
        g.setColour (isBlackRow (p) ? juce::Colour (0xff1f2229) : juce::Colour (0xffd9dce3));
        g.fillRect (key);
        const bool named = customNoteSettings.count (p) > 0 || p % 12 == 0;
        if (named && rowH >= 6.0f)
        {
            g.setColour (isBlackRow (p) ? juce::Colours::white : juce::Colour (0xff15171c));
            g.drawText (getRowName (p), key.reduced (3.0f, 0.0f), juce::Justification::centredRight, false);
        }
    }
    g.setColour (juce::Colour (skin.grid));
    g.fillRect (strip.getRight() - 1.0f, strip.getY(), 1.0f, strip.getHeight());
}
