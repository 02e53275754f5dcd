#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The built-in synthesiser's panel in the synth view. Its controls arrive with the
    instrument panels; until then it is an empty slot of the right size. */
class BuiltInSynthPanel : public juce::Component
{
public:
    BuiltInSynthPanel() { setName ("BuiltInSynthPanel"); }
};
