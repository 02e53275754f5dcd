#include "pianoroll/PianoRollEditor.h"

#include "editor/Fonts.h"
#include "editor/SkinManager.h"

#include <cmath>

void PianoRollEditor::paintRuler (juce::Graphics& g)
{
    const auto& skin = SkinManager::getInstance().getCurrentSkin();
    const float top = static_cast<float> (toolbarHeight + navigatorStripHeight);
    const juce::Rectangle<float> ruler (static_cast<float> (keyboardWidth), top,
                                        static_cast<float> (getWidth() - keyboardWidth), static_cast<float> (gridTop) - top);
    if (ruler.isEmpty())
        return;
    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (ruler.toNearestInt());
    g.setColour (juce::Colour (skin.header).darker (0.2f));
    g.fillRect (ruler);

    // A number on every bar, widening the step until the labels fit.
    int barStep = 1;
    while (getPixelsPerBeat() * 4.0f * static_cast<float> (barStep) < 28.0f && barStep < 4096)
        barStep *= 2;
    g.setFont (vt::fonts::make (vt::fonts::Weight::semiBold, 11.0f));
    const int firstBar = std::max (0, static_cast<int> (std::floor (xToBeat (ruler.getX()) / 4.0)));
    const int lastBar = static_cast<int> (std::ceil (xToBeat (ruler.getRight()) / 4.0));
    for (int bar = firstBar - firstBar % barStep; bar <= lastBar; bar += barStep)
    {
        const float x = beatToX (bar * 4.0);
        g.setColour (juce::Colour (skin.grid));
        g.fillRect (x, ruler.getCentreY(), 1.0f, ruler.getHeight() * 0.5f);
        g.setColour (juce::Colour (0xffc9ced8));
        g.drawText (juce::String (bar + 1), juce::Rectangle<float> (x + 3.0f, ruler.getY(), 40.0f, ruler.getHeight()),
                    juce::Justification::centredLeft, false);
    }
}
