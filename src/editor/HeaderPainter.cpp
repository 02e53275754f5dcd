#include "EmbeddedResources.h"
#include "core/VeltrancioAudioProcessor.h"
#include "services/Fonts.h"
#include "services/GlobalSettings.h"
#include "services/HeaderPlate.h"
#include "editor/QuickStartPanel.h"
#include "services/SkinManager.h"
#include "editor/VeltrancioAudioProcessorEditor.h"

#include <algorithm>

namespace
{
constexpr const char* versionText = "0.9.9.1";

/** The skin's background darkened by 0.05, alpha kept. */
juce::Colour headerBackground()
{
    const auto bg = juce::Colour (SkinManager::getInstance().getBackgroundColour());
    const auto ch = [] (juce::uint8 c) { return static_cast<juce::uint8> (c / 1.05f); };
    return juce::Colour (ch (bg.getRed()), ch (bg.getGreen()), ch (bg.getBlue()), bg.getAlpha());
}

float maxChannelBrightness (juce::Colour c)
{
    return static_cast<float> (std::max ({ c.getRed(), c.getGreen(), c.getBlue() })) / 255.0f;
}

/** Parses the embedded logo without its backing plate, so the header shows through. */
std::unique_ptr<juce::Drawable> makeLogo()
{
    const auto* res = vt::resources::find ("logo.svg");
    if (res == nullptr)
        return {};
    auto xml = juce::parseXML (juce::String::fromUTF8 (reinterpret_cast<const char*> (res->data), static_cast<int> (res->size)));
    if (xml == nullptr)
        return {};
    for (auto* child : xml->getChildIterator())
        if (child->hasTagName ("path"))
        {
            if (child->getStringAttribute ("fill") == "#000A1D")
                xml->removeChildElement (child, true);
            break;
        }
    return juce::Drawable::createFromSVG (*xml);
}
} // namespace

void VeltrancioAudioProcessorEditor::paintWidgetShadow (juce::Graphics& g, const juce::Component& c) const
{
    if (! c.isVisible())
        return;
    g.setColour (juce::Colour (0x20000000u));
    g.fillPath (makeChamferedRectPath (c.getBounds().toFloat().translated (0.0f, 2.0f), 4.0f, 7.0f));
}

void VeltrancioAudioProcessorEditor::paintLogo (juce::Graphics& g, float hd, float s, float& logoRight)
{
    const auto D = headerBackground();
    const auto A = juce::Colour (SkinManager::getInstance().getAccentColour());
    const auto L = maxChannelBrightness (D) > 0.5f ? juce::Colours::black : juce::Colours::white;
    const std::array<std::uint32_t, 3> key { A.getARGB(), L.getARGB(), D.getARGB() };
    if (! logoTried || key != logoCacheKey)
    {
        logoTried = true;
        logoCacheKey = key;
        if (auto fresh = makeLogo())
        {
            logoDrawable = std::move (fresh);
            logoDrawable->replaceColour (juce::Colour (0xfffdfdfdu), L);
            logoDrawable->replaceColour (juce::Colour (0xff62d230u), A);
            logoDrawable->replaceColour (juce::Colour (0xff000a1du), D);
        }
    }
    logoRight = 10.0f;
    if (logoDrawable == nullptr)
        return;
    const float k = 11.0f * s / 193.0f;
    logoDrawable->draw (g, 1.0f, juce::AffineTransform::scale (k).translated (10.0f - 144.0f * k, hd / 2 - 338.5f * k));
    logoRight = 10.0f + 1888.0f * k + 6.0f * s;
}

void VeltrancioAudioProcessorEditor::paint (juce::Graphics& g)
{
    const float s = GlobalSettings::getInstance().getUiScaleFactor();
    const float hd = static_cast<float> (static_cast<int> (48.0f * s));
    auto& skins = SkinManager::getInstance();
    const auto D = headerBackground();
    const auto A = juce::Colour (skins.getAccentColour());
    const auto L = maxChannelBrightness (D) > 0.5f ? juce::Colours::black : juce::Colours::white;
    g.fillAll (D);

    for (const juce::Component* c : { (juce::Component*) &soundButton, (juce::Component*) &playButton, (juce::Component*) &recordButton,
                                      (juce::Component*) &metronomeButton, (juce::Component*) &bpmDisplay, (juce::Component*) &followButton,
                                      (juce::Component*) &revealButton, (juce::Component*) &undoButton, (juce::Component*) &redoButton,
                                      (juce::Component*) &fileButton, (juce::Component*) &synthTabButton, (juce::Component*) &settingsButton,
                                      (juce::Component*) &outputModePill })
        paintWidgetShadow (g, *c);

    const auto tg = transportGroupBounds;
    if (tg.getWidth() > 0 && tg.getHeight() > 0)
    {
        g.setColour (juce::Colour (0x20000000u));
        g.fillPath (makeChamferedRectPath (tg.translated (0.0f, 2.0f), 4.0f, 7.0f));
        const float w1 = std::max (tg.getWidth() - 1, 0.0f), h1 = std::max (tg.getHeight() - 1, 0.0f);
        const auto plate = makeChamferedRectPath ({ tg.getX() + 0.5f, tg.getY() + 0.5f, w1, h1 }, 4.0f, 7.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xe0080c14u), tg.getX() + 0.5f, tg.getY() + 0.5f,
                                                 juce::Colour (0xf0040810u), tg.getX() + 0.5f, tg.getY() + 0.5f + h1, false));
        g.fillPath (plate);
        g.setColour (juce::Colour (0x15ffffffu));
        g.fillRect (juce::Rectangle<float> (tg.getX() + 4.5f, tg.getY() + 0.5f, std::max (w1 - 9, 0.0f), 1.0f));
        g.setColour (juce::Colour (0xff475569u));
        g.strokePath (plate, juce::PathStrokeType (0.8f));
        g.setColour (A.withAlpha ((juce::uint8) 0x59));
        const float top = tg.getY() + 11.5f, bottom = tg.getY() + 0.5f + h1 - 11.0f;
        for (const float x : { static_cast<float> (static_cast<int> (tg.getX() + 0.5f + soundButton.getWidth())),
                               static_cast<float> (playButton.getRight()), static_cast<float> (recordButton.getRight()) })
            if (bottom > top)
                g.fillRect (juce::Rectangle<float> (x, top, 1.0f, bottom - top));
    }

    float logoRight = 10.0f;
    paintLogo (g, hd, s, logoRight);

    const auto vFont = getRegularFont (12.0f);
    const float vw = vFont.getStringWidthFloat ("v");
    g.setFont (vFont);
    g.setColour (A);
    g.drawText ("v", juce::Rectangle<int> ((int) (logoRight + 8), (int) (hd / 2 - 6), (int) (vw + 1), 16), juce::Justification::centredLeft, true);
    auto versionFont = getSemiBoldFont (14.0f);
    versionFont.setExtraKerningFactor (0.07f);
    const float xv = logoRight + 8 + vw + 2, ww = versionFont.getStringWidthFloat (versionText) + 2;
    g.setFont (versionFont);
    g.setColour (L.withAlpha ((juce::uint8) 0x8c));
    g.drawText (versionText, juce::Rectangle<int> ((int) xv, (int) (hd / 2 - 6), (int) ww, 16), juce::Justification::centredLeft, true);

    const float x0 = xv + ww + 12;
    juce::String chip = "IDLE";
    auto c = juce::Colour (skins.isCurrentSkinLight() ? 0xff555555u : 0xffb0bec5u);
    if (processor.localPlayActive.load())
    {
        chip = "PLAYING";
        c = juce::Colour (skins.getCurrentSkin().play);
    }
    else if (processor.hostIsPlaying.load())
    {
        chip = "DAW";
        c = juce::Colour (0xffef4444u);
    }
    g.setColour (D);
    g.fillRect (juce::Rectangle<float> (x0, hd / 2 - 8, 100 * s, 16));
    g.setColour (c);
    g.fillEllipse (x0, hd / 2 - 3 * s, 6 * s, 6 * s);
    g.setColour (c.withAlpha ((juce::uint8) 0xd9));
    g.setFont (getSemiBoldFont (9.0f * s));
    g.drawText (chip, juce::Rectangle<int> ((int) (x0 + 10 * s), (int) (hd / 2 - 7 * s), (int) (90 * s), (int) (14 * s)),
                juce::Justification::centredLeft, true);
}

void VeltrancioAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    if (quickStartVisible)
        vt::editor::paintQuickStartPanel (g, getWidth(), getHeight(), GlobalSettings::getInstance().getUiScaleFactor(),
                                          { quickStartFade, quickStartDontShowAgain, processor.mpePitchBendRange.load() });
    if (renderInProgress)
    {
        const int W = getWidth(), H = getHeight();
        g.setColour (juce::Colour (0xcc000000u));
        g.fillRect (0, 0, W, H);
        const juce::Rectangle<float> box ((float) ((W - 280) / 2), (float) ((H - 70) / 2), 280.0f, 70.0f);
        g.setColour (juce::Colour (0xff1e293bu));
        g.fillRoundedRectangle (box, 10.0f);
        g.setColour (juce::Colour (0xff334155u));
        g.drawRoundedRectangle (box, 10.0f, 1.0f);
        g.setColour (juce::Colour (0xff22c55eu));
        g.setFont (juce::Font (16.0f, juce::Font::bold));
        g.drawText ("Rendering Audio...", box.toNearestInt(), juce::Justification::centred, false);
    }
}
