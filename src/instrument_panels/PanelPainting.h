#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** Drawing shared by the synthesiser and sampler panels. */
namespace vt::panels
{
/** The dark background with its faint 4-px grid and the two rounded outlines. */
void paintPanelFrame (juce::Graphics&, float width, float height);

/** The header bar (8, 4, w - 16, 34) and the title "Vel" + "Trancio" + suffix in three runs
    from x 20; returns the x where the title ends. */
float paintPanelHeader (juce::Graphics&, float width, const juce::String& suffix);

/** A section card: shadow, tinted fill, dark inner panel and a lighter outline. */
void paintSectionCard (juce::Graphics&, juce::Rectangle<float> area, juce::Colour tint);
/** The card's title, centred in a 20 px row at its top. */
void paintSectionTitle (juce::Graphics&, juce::Rectangle<float> area, const juce::String& title);

/** A picture of what depends only on the panel's size (frame, grid, cards), drawn again only
    when the size changes, so that a repaint does not fill the large areas every time. */
class SizeKeyedBackdrop
{
public:
    template <typename Draw>
    void paint (juce::Graphics& g, int width, int height, Draw&& drawStatic)
    {
        if (width <= 0 || height <= 0)
            return;
        if (image.isNull() || image.getWidth() != width || image.getHeight() != height)
        {
            image = juce::Image (juce::Image::RGB, width, height, false);
            juce::Graphics ig (image);
            drawStatic (ig);
        }
        g.drawImageAt (image, 0, 0);
    }

private:
    juce::Image image;
};

/** The engine switch: a box with text, active (green) or not. */
void paintSwitchBox (juce::Graphics&, juce::Rectangle<float> box, const juce::String& text, bool active);

/** The 13-px filter power box, with a white tick when on. */
void paintPowerBox (juce::Graphics&, juce::Rectangle<float> box, bool on);

/** Space goes to the enclosing processor editor's key handler (play and stop keep working
    while a panel has the focus); its answer, or false for any other key. */
bool forwardSpaceToEditor (juce::Component&, const juce::KeyPress&);
} // namespace vt::panels
