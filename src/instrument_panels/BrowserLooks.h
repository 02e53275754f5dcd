#pragma once
#include "instrument_panels/BevelLook.h"

namespace vt::panels
{
/** The synth browser's "Quick Scan" button: sky blue over the panel colour. */
BevelColourSet browserBlueBevelColours();
} // namespace vt::panels

/** The settings button's look: a bevel with a gear drawn in place of text. */
class GearBtnLF : public BevelLF
{
public:
    GearBtnLF() : BevelLF (vt::panels::neutralBevelColours()) {}
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};
