/*
 * Paints the row of tool buttons through a sprite cache. paintToolButtons works out the
 * rectangles, accent colour and icons, then hands chromeSprites each button's area, a key and a
 * callback. The callback runs paintToolButton, which layers shadow, body, edge strips, border and
 * icon. A new input to that drawing must also go into the key, or a stale picture can be copied.
 */
#include "pianoroll/PianoRollEditor.h"

#include "pianoroll/view/ChromeDrawing.h"
#include "pianoroll/view/ChromeLayout.h"

namespace chrome = vt::roll::chrome;

namespace
{
/** One tool button: lit in the accent colour when selected, dark otherwise, with its icon. */
void paintToolButton (juce::Graphics& bg, juce::Rectangle<float> r, int index, bool selected, juce::Colour a,
                      const juce::Drawable* icon, float s)
{
    chrome::dropShadow (bg, r, 4, { 0, 3 });
    if (selected)
    {
        bg.setGradientFill (juce::ColourGradient::vertical (a.darker (0.3f), r.getY(), a.darker (0.6f), r.getBottom()));
        bg.fillRoundedRectangle (r, 2.5f);
        bg.setColour (juce::Colours::white.withAlpha ((juce::uint8) 46));
        // Both edge strips are inset by the 2.5 corner radius, so they stay on the straight part
        // of the edge and don't poke out at the corners.
        bg.fillRect (r.getX() + 2.5f, r.getY(), r.getWidth() - 5.0f, 1.5f);
        bg.setColour (juce::Colours::black.withAlpha ((juce::uint8) 89));
        bg.fillRect (r.getX() + 2.5f, r.getBottom() - 1.5f, r.getWidth() - 5.0f, 1.5f);
        // Left as the current colour for the border drawn after the branches, so each branch must
        // end by setting it.
        bg.setColour (a.darker (0.7f));
    }
    else
    {
        bg.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff0a0e18), r.getY(), juce::Colour (0xff050810), r.getBottom()));
        bg.fillRoundedRectangle (r, 2.5f);
        bg.setColour (juce::Colour (0x15ffffff));
        bg.fillRect (r.getX() + 2.5f, r.getY(), r.getWidth() - 5.0f, 1.0f);
        bg.setColour (juce::Colour (0xff475569));
    }
    bg.drawRoundedRectangle (r, 2.5f, 0.8f);
    if (icon != nullptr)
        icon->drawWithin (bg, vt::roll::toolIconSquare (r, index, s), juce::RectanglePlacement::centred, 1.0f);
}
} // namespace

void PianoRollEditor::paintToolButtons (juce::Graphics& g)
{
    const float s = globalOptions().uiScaleFactor();
    const auto rects = vt::roll::toolButtonRects (static_cast<float> (getWidth()), static_cast<float> (toolbarHeight), s);
    const auto a = chrome::accent();
    for (int i = 0; i < vt::roll::numToolButtons; ++i)
    {
        const auto r = rects[static_cast<size_t> (i)];
        // A button's index is compared with the tool's enum value, so the button order must follow
        // the enum.
        const bool selected = static_cast<int> (currentTool) == i;
        const auto& icon = toolIcons[static_cast<size_t> (i)];
        // The button, its shadow and its icon depend on nothing else: an unchanged one is copied.
        chromeSprites.draw (g, r.expanded (8.0f),
                            { 1.0, (double) i, (double) selected, (double) a.getARGB(), (double) s, (double) (icon != nullptr) },
                            [&] (juce::Graphics& bg) { paintToolButton (bg, r, i, selected, a, icon.get(), s); });
    }
}
