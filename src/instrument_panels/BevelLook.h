#pragma once
#include "services/SkinManager.h"
#include "platform/ScopedLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Bevelled buttons: a darker lip under a gradient body with an outline; the colours come as a
    BevelColourSet set (top, bottom, lip, border, border when highlighted, text, text when
    highlighted). Shared by the mapping strip and the synth browser. */
namespace vt::panels
{
void drawBevelButtonBackground (juce::Graphics&, juce::Rectangle<float> bounds, const BevelColourSet&, bool highlighted, bool down);

/** The fixed bevel variants of the mapping strip. */
BevelColourSet neutralBevelColours();
BevelColourSet amberBevelColours();
BevelColourSet greyBevelColours();
/** The guide button's colours by style: 0 green, 1 amber, 2 red, anything else grey. */
BevelColourSet guideBevelColours (int style);
} // namespace vt::panels

/** A look-and-feel that draws text buttons as bevels in one colour set. */
class BevelLF : public vt::platform::ScopedLookAndFeel
{
public:
    explicit BevelLF (BevelColourSet c = vt::panels::neutralBevelColours()) : colours (c) {}
    void setColours (const BevelColourSet& c) { colours = c; }
    const BevelColourSet& getColours() const noexcept { return colours; }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

private:
    BevelColourSet colours;
};
