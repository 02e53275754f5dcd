#include "pianoroll/PianoRollEditor.h"

#include "editor/SkinManager.h"

void PianoRollEditor::paintToolbar (juce::Graphics& g)
{
    // The toolbar band; its buttons and groups are drawn over it by their own painters.
    const auto& skin = SkinManager::getInstance().getCurrentSkin();
    const juce::Rectangle<float> band (0.0f, 0.0f, static_cast<float> (getWidth()), static_cast<float> (toolbarHeight));
    g.setColour (juce::Colour (skin.header));
    g.fillRect (band);
    g.setColour (juce::Colour (skin.grid));
    g.fillRect (band.getX(), band.getBottom() - 1.0f, band.getWidth(), 1.0f);
}
