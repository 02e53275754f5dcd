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

/** A section card: shadow, tinted fill, dark inner panel, centred title and a lighter outline. */
void paintSectionCard (juce::Graphics&, juce::Rectangle<float> area, juce::Colour tint, const juce::String& title);

/** The engine switch: a box with text, active (green) or not. */
void paintSwitchBox (juce::Graphics&, juce::Rectangle<float> box, const juce::String& text, bool active);

/** The 13-px filter power box, with a white tick when on. */
void paintPowerBox (juce::Graphics&, juce::Rectangle<float> box, bool on);

/** Space goes to the enclosing processor editor's key handler (play and stop keep working
    while a panel has the focus); its answer, or false for any other key. */
bool forwardSpaceToEditor (juce::Component&, const juce::KeyPress&);
} // namespace vt::panels
