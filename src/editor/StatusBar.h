#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A one-line message strip over the roll's bottom-left corner. A new message shows at full
    strength at once; a repeated one changes nothing; an emptied request fades out. Clicks pass
    through to the roll. */
class StatusBar : public juce::Component
{
public:
    StatusBar();

    juce::String prefix, text;
    juce::Image icon;
    float alpha = 0.0f;
    juce::String requestedText, requestedPrefix;
    juce::Image requestedIcon;

    void showMessage (const juce::String& newPrefix, const juce::String& newText, const juce::Image& newIcon);
    /** Forgets the request so that the message on show fades out (the synth tab). */
    void clearRequest();
    /** One timer tick of fading in or out. */
    void fadeStep();
    /** The veils of the cards that dim the roll under the strip, in the order they are drawn:
        the strip shows through them as the roll's painting around it does. */
    void setVeils (std::vector<juce::Colour>);
    std::vector<juce::Colour> veils;
    /** Where cards and panels drawn over the roll lie over the strip, in its own coordinates:
        nothing of the message is drawn there. */
    void setCovers (std::vector<juce::Rectangle<int>>);
    std::vector<juce::Rectangle<int>> covers;

    void paint (juce::Graphics&) override;
};
