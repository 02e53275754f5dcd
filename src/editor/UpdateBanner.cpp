/*
 * Paints a one-line notice of a newer version and passes a press on it to openPage, which can be
 * replaced after construction. The owner is expected to poll showIfUpdateAvailable and redo its
 * layout when that returns true.
 */
#include "editor/UpdateBanner.h"

UpdateBanner::UpdateBanner (UpdateCheckResult& r) : result (r)
{
    openPage = [] (const juce::String& url)
    {
        if (url.isNotEmpty())
            juce::URL (url).launchInDefaultBrowser();
    };
    setVisible (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

bool UpdateBanner::showIfUpdateAvailable()
{
    // Once visible, further calls return false, so repeated polling reports the change a single
    // time.
    if (isVisible() || ! result.isUpdateAvailable())
        return false;
    setVisible (true);
    return true;
}

void UpdateBanner::mouseDown (const juce::MouseEvent&)
{
    if (openPage)
        openPage (vt::web::downloadPageUrl());
}

void UpdateBanner::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll (juce::Colour (0xff0f172a));
    g.setColour (juce::Colour (0xff22c55e));
    g.fillRect (0, 0, 3, h);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (11.0f, juce::Font::plain));
    g.drawText ("Update Available: v" + result.getLatestVersion() + " is out now.",
                juce::Rectangle<int> (10, 0, w - 100, h), juce::Justification::centredLeft, true);

    // The button is only painted. At width 600 it spans 512 to 592, and the text box ends at 510.
    const juce::Rectangle<float> button ((float) (w - 88), 4.0f, 80.0f, (float) (h - 8));
    g.setColour (juce::Colour (0x26ffffff));
    g.fillRoundedRectangle (button, 3.0f);
    g.setColour (juce::Colour (0xff22c55e));
    g.setFont (juce::Font (10.5f, juce::Font::bold));
    g.drawText ("Download", button.toNearestInt(), juce::Justification::centred, false);
}
