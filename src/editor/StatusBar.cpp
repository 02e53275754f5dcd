/*
 * Holds two sets of message state: what was last requested and what is on show. showMessage sets
 * both, clearRequest empties only the request, and fadeStep moves alpha towards whichever state
 * the request calls for. paint draws from the shown set alone, which is why a message can stay
 * visible while it fades after its request is gone.
 */
#include "editor/StatusBar.h"

#include "editor/StatusTextFit.h"
#include "services/GlobalSettings.h"
#include "services/SkinManager.h"
#include "pianoroll/view/RollVeils.h"

#include <algorithm>
#include <cmath>
#include <utility>

StatusBar::StatusBar() { setInterceptsMouseClicks (false, false); }

void StatusBar::showMessage (const juce::String& newPrefix, const juce::String& newText, const juce::Image& newIcon)
{
    // Recorded even when the message is already on show, so that a message repeated during its
    // fade-out turns round and fades back in.
    requestedPrefix = newPrefix;
    requestedText = newText;
    requestedIcon = newIcon;
    // Leaves alpha alone, so a repeat does not jump to full strength in the middle of a fade.
    if (newText == text && newPrefix == prefix && newIcon == icon)
        return;
    prefix = newPrefix;
    text = newText;
    icon = newIcon;
    alpha = 1.0f;
    repaint();
}

void StatusBar::clearRequest()
{
    requestedText.clear();
    requestedPrefix.clear();
    requestedIcon = {};
}

void StatusBar::fadeStep()
{
    if (requestedText.isNotEmpty() && alpha < 1.0f)
    {
        // Rises by 0.1 a tick but falls by 0.06 below, so a full fade-out takes 17 ticks.
        alpha = std::min (alpha + 0.1f, 1.0f);
        repaint();
    }
    else if (requestedText.isEmpty() && alpha > 0.0f)
    {
        alpha -= 0.06f;
        if (alpha <= 0.0f)
        {
            alpha = 0.0f;
            // With the text emptied, the same message requested later counts as new and shows at
            // full strength at once.
            prefix.clear();
            text.clear();
        }
        repaint();
    }
}

void StatusBar::setVeils (std::vector<juce::Colour> newVeils)
{
    if (newVeils == veils)
        return;
    veils = std::move (newVeils);
    repaint();
}

void StatusBar::setCovers (std::vector<juce::Rectangle<int>> newCovers)
{
    if (newCovers == covers)
        return;
    covers = std::move (newCovers);
    repaint();
}

void StatusBar::paint (juce::Graphics& g)
{
    if (text.isEmpty() || alpha <= 0.0f)
        return;
    // Must come before the drawing, since a clip affects only what is drawn after it.
    for (const auto& cover : covers)
        g.excludeClipRegion (cover);
    const float s = GlobalSettings::getInstance().getUiScaleFactor();
    const auto a = static_cast<juce::uint8> (std::lround (std::clamp (alpha, 0.0f, 1.0f) * 255.0f));
    const float W = static_cast<float> (getWidth()), H = static_cast<float> (getHeight());
    float startX = 8.0f;
    auto& skins = SkinManager::getInstance();
    // A valid icon takes the prefix's place; the two are not drawn together.
    if (icon.isValid())
    {
        g.setOpacity (alpha);
        g.drawImage (vt::roll::throughVeils (icon, veils), juce::Rectangle<float> (6.0f, (H - 16 * s) / 2, 16 * s, 16 * s), juce::RectanglePlacement::stretchToFit);
        g.setOpacity (1.0f);
        // Limited to the width so that a very narrow strip leaves the text no room instead of a
        // start beyond its edge. At scale 1 the icon ends at 22 and the text starts at 26.
        startX = std::min (W, 16 * s + 10);
    }
    else if (prefix.isNotEmpty())
    {
        g.setColour (vt::roll::throughVeils (juce::Colour (skins.getSecondaryTextColour()).withAlpha (a), veils));
        g.setFont (juce::Font (13.0f * s));
        g.drawText (prefix, juce::Rectangle<float> (6.0f, 0.0f, std::min (W, 20 * s + 6), H), juce::Justification::centred, false);
        startX = std::min (W, 20 * s + 6);
    }
    const juce::Font font (11.0f * s);
    const float room = std::max (W - startX, 0.0f);
    g.setFont (font);
    g.setColour (vt::roll::throughVeils (juce::Colour (skins.isCurrentSkinLight() ? 0xff111111u : 0xfff1f5f9u).withAlpha (a), veils));
    // A pixel to spare: the fitted text is measured as the drawing measures it.
    g.drawText (vt::editor::statusTextToFit (text, font, std::max (0.0f, room - 1.0f)), juce::Rectangle<float> (startX, 0.0f, room, H),
                juce::Justification::centredLeft, true);
}
