/*
 * Paints the editor's own header surface beneath its child buttons, and the overlays above them.
 * paint() works back to front: background, widget shadows, transport plate, then logo, version and
 * status, placed by the rectangles in headerLayout. measureHeaderTexts() gives the layout its text
 * widths from the same font helpers that the painting uses, so the two must stay matched. Colours
 * are taken from the current skin at each paint, and paintLogo() keeps a recoloured drawing until
 * they change.
 */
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

juce::Font versionPrefixFont() { return getRegularFont (12.0f); }

// The extra spacing widens the text, so measuring and drawing both have to go through this helper
// or the version would not fit its rectangle.
juce::Font versionFont()
{
    auto font = getSemiBoldFont (14.0f);
    font.setExtraKerningFactor (0.07f);
    return font;
}

// Takes the interface scale as a factor, which the two version fonts above do not.
juce::Font statusFont (float s) { return getSemiBoldFont (9.0f * s); }

/** The skin's background darkened by 0.05, alpha kept. */
juce::Colour headerBackground()
{
    const auto bg = juce::Colour (SkinManager::getInstance().getBackgroundColour());
    // Divides by 1.05 and cuts the fraction off: 210 becomes 200 and 255 becomes 242.
    const auto ch = [] (juce::uint8 c) { return static_cast<juce::uint8> (c / 1.05f); };
    return juce::Colour (ch (bg.getRed()), ch (bg.getGreen()), ch (bg.getBlue()), bg.getAlpha());
}

// The largest channel counts, not perceived lightness, so a pure blue gives 1.0. Callers compare
// with 0.5: a largest channel of 128 (0.502) gets black text, 127 gets white.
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
    // Looks at the first path that is a direct child and then stops, whether or not it was the
    // plate. The break is also what makes the removal valid, as the iterator must not go on from a
    // deleted element.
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

// Drawn in the editor's coordinates from the child's bounds. The child later paints over it, so
// what shows is mainly the 2 px strip that sticks out below.
void VeltrancioAudioProcessorEditor::paintWidgetShadow (juce::Graphics& g, const juce::Component& c) const
{
    if (! c.isVisible())
        return;
    g.setColour (juce::Colour (0x20000000u));
    g.fillPath (makeChamferedRectPath (c.getBounds().toFloat().translated (0.0f, 2.0f), 4.0f, 7.0f));
}

// Needs in.scale to be set beforehand, because the status font depends on it.
void VeltrancioAudioProcessorEditor::measureHeaderTexts (vt::editor::HeaderInput& in)
{
    in.versionPrefixWidth = versionPrefixFont().getStringWidthFloat ("v");
    in.versionWidth = versionFont().getStringWidthFloat (versionText);
    const auto font = statusFont (in.scale);
    // The widest word is reserved, so the layout does not shift when the status changes. The value
    // already in in.statusWidth acts as a minimum. The list must hold the same words that
    // paintVersionAndStatus() can show.
    for (const char* word : { "IDLE", "PLAYING", "DAW" })
        in.statusWidth = std::max (in.statusWidth, font.getStringWidthFloat (word));
}

void VeltrancioAudioProcessorEditor::paintLogo (juce::Graphics& g, juce::Rectangle<float> area, float s)
{
    const auto D = headerBackground();
    const auto A = juce::Colour (SkinManager::getInstance().getAccentColour());
    const auto L = maxChannelBrightness (D) > 0.5f ? juce::Colours::black : juce::Colours::white;
    // The three colours that end up in the drawing. While they are unchanged, a repaint reuses the
    // parsed logo.
    const std::array<std::uint32_t, 3> key { A.getARGB(), L.getARGB(), D.getARGB() };
    // logoTried forces the first attempt whatever the key holds. A failed parse is recorded as
    // well, so it is not repeated on each paint but only after a colour change.
    if (! logoTried || key != logoCacheKey)
    {
        logoTried = true;
        logoCacheKey = key;
        // Parsed afresh for new colours, because replaceColour() overwrites the marker colours it
        // searches for and a recoloured drawing could not be matched again. If parsing fails, the
        // previous drawing stays.
        if (auto fresh = makeLogo())
        {
            logoDrawable = std::move (fresh);
            logoDrawable->replaceColour (juce::Colour (0xfffdfdfdu), L);
            logoDrawable->replaceColour (juce::Colour (0xff62d230u), A);
            logoDrawable->replaceColour (juce::Colour (0xff000a1du), D);
        }
    }
    if (logoDrawable == nullptr || area.isEmpty())
        return;
    // The drawing's mark starts at x = 144 and spans y = 144 .. 580: that box lands on the area.
    const float k = vt::editor::headerLogoScale (s);
    // Scaling comes first, so the offset is subtracted in scaled units: with k = 0.1 and the area
    // at x = 20 the shift is 5.6, and 144 lands on 14.4 + 5.6 = 20.
    logoDrawable->draw (g, 1.0f, juce::AffineTransform::scale (k).translated (area.getX() - 144.0f * k, area.getY() - 144.0f * k));
}

void VeltrancioAudioProcessorEditor::paintVersionAndStatus (juce::Graphics& g)
{
    const float s = GlobalSettings::getInstance().getUiScaleFactor();
    auto& skins = SkinManager::getInstance();
    const auto D = headerBackground();
    const auto A = juce::Colour (skins.getAccentColour());
    const auto L = maxChannelBrightness (D) > 0.5f ? juce::Colours::black : juce::Colours::white;
    const auto& h = headerLayout;
    // An empty version rectangle drops the prefix along with the number.
    if (! h.version.isEmpty())
    {
        g.setFont (versionPrefixFont());
        g.setColour (A);
        g.drawText ("v", h.versionPrefix, juce::Justification::centredLeft, true);
        g.setFont (versionFont());
        g.setColour (L.withAlpha ((juce::uint8) 0x8c));
        g.drawText (versionText, h.version, juce::Justification::centredLeft, true);
    }

    juce::String chip = "IDLE";
    auto c = juce::Colour (skins.isCurrentSkinLight() ? 0xff555555u : 0xffb0bec5u);
    // Own playback is tested first, so "PLAYING" wins when the host is running too.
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
    // The status's own ground, 100 (scaled) wide but never under the pill.
    g.setColour (D);
    const float x0 = h.statusDot.getX();
    // With s = 1, the dot at 300 and the pill at 380, the width is min (100, 80) = 80. It has to
    // be painted before the dot and the word, which lie on it.
    g.fillRect (juce::Rectangle<float> (x0, h.statusDot.getCentreY() - 8.0f * s, std::min (100.0f * s, static_cast<float> (h.pill.getX()) - x0), 16.0f * s));
    g.setColour (c);
    g.fillEllipse (h.statusDot);
    g.setColour (c.withAlpha ((juce::uint8) 0xd9));
    g.setFont (statusFont (s));
    g.drawText (chip, h.statusText, juce::Justification::centredLeft, true);
}

void VeltrancioAudioProcessorEditor::paint (juce::Graphics& g)
{
    const float s = GlobalSettings::getInstance().getUiScaleFactor();
    const auto D = headerBackground();
    const auto A = juce::Colour (SkinManager::getInstance().getAccentColour());
    g.fillAll (D);

    // These come before the transport plate, so the shadows of buttons lying on it are covered by
    // the plate instead of darkening it. The casts give the list a single element type; hidden
    // widgets are skipped in paintWidgetShadow().
    for (const juce::Component* c : { (juce::Component*) &soundButton, (juce::Component*) &playButton, (juce::Component*) &recordButton,
                                      (juce::Component*) &metronomeButton, (juce::Component*) &bpmDisplay, (juce::Component*) &followButton,
                                      (juce::Component*) &revealButton, (juce::Component*) &undoButton, (juce::Component*) &redoButton,
                                      (juce::Component*) &fileButton, (juce::Component*) &synthTabButton, (juce::Component*) &settingsButton,
                                      (juce::Component*) &outputModePill })
        paintWidgetShadow (g, *c);

    // An empty group rectangle means no plate and no separators.
    const auto tg = headerLayout.transportGroup;
    if (tg.getWidth() > 0 && tg.getHeight() > 0)
    {
        g.setColour (juce::Colour (0x20000000u));
        g.fillPath (makeChamferedRectPath (tg.translated (0.0f, 2.0f), 4.0f, 7.0f));
        // Inset by half a pixel so that the thin outline falls on pixel centres; the floor guards
        // groups less than a pixel wide or high.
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
        // Separators stay about 11 px clear of both edges. A 36 px plate gives 11.5 to 24.5, so 13
        // px; at 23 px or less nothing is left and the test in the loop skips them.
        const float top = tg.getY() + 11.5f, bottom = tg.getY() + 0.5f + h1 - 11.0f;
        // One line after the sound, play and record buttons. The first is worked out from the
        // plate's left edge plus the button's width, so it relies on the sound button starting
        // there.
        for (const float x : { static_cast<float> (static_cast<int> (tg.getX() + 0.5f + soundButton.getWidth())),
                               static_cast<float> (playButton.getRight()), static_cast<float> (recordButton.getRight()) })
            if (bottom > top)
                g.fillRect (juce::Rectangle<float> (x, top, 1.0f, bottom - top));
    }

    paintLogo (g, headerLayout.logo, s);
    paintVersionAndStatus (g);
}

// JUCE calls this after the children have painted, which is what lets these overlays cover the
// buttons. The render notice comes second and so lies above the quick-start panel.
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
        // Integer division keeps the box on whole pixels: a width of 901 gives 310. Its size does
        // not follow the interface scale.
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
