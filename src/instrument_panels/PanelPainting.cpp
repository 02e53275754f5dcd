/*
 * Paints the fixed look of the instrument panels and passes the space key on to the plugin editor.
 * The painters keep no state of their own and only change the colour and font of the graphics
 * context they are given. Layers depend on call order: the frame fills the whole clip area, so it
 * comes first, then cards, then titles and switches, because a card painted later would cover its
 * title.
 */
#include "instrument_panels/PanelPainting.h"

#include "services/Fonts.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vt::panels
{
void paintPanelFrame (juce::Graphics& g, float w, float h)
{
    g.fillAll (juce::Colour (0xff0b1120));
    g.setColour (juce::Colour (0x08ffffff));
    for (float y = 0.0f; y < h; y += 4.0f)
        g.fillRect (0.0f, y, w, 1.0f);
    for (float x = 0.0f; x < w; x += 4.0f)
        g.fillRect (x, 0.0f, 1.0f, h);
    g.setColour (juce::Colour (0xff1a2540));
    // The 2.5 px stroke is centred on its path and reaches 2.25 px inwards, while the inner
    // outline starts at 2.5, so the two do not overlap.
    g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 8.0f, 2.5f);
    g.setColour (juce::Colour (0xff0e1830));
    g.drawRoundedRectangle (3.0f, 3.0f, w - 6.0f, h - 6.0f, 6.0f, 1.0f);
}

float paintPanelHeader (juce::Graphics& g, float w, const juce::String& suffix)
{
    const juce::Rectangle<float> bar (8.0f, 4.0f, w - 16.0f, 34.0f);
    g.setColour (juce::Colour (0xff0a0f1a));
    g.fillRoundedRectangle (bar, 6.0f);
    g.setColour (juce::Colour (0xff1a2540));
    g.drawRoundedRectangle (bar, 6.0f, 1.5f);

    const auto font = getSemiBoldFont (15.0f);
    g.setFont (font);
    float x = 20.0f;
    const std::pair<juce::String, juce::uint32> runs[] { { "Vel", 0xffe2e8f0 }, { "Trancio", 0xff22c55e }, { suffix, 0xff94a3b8 } };
    for (const auto& [text, colour] : runs)
    {
        const float tw = font.getStringWidthFloat (text);
        g.setColour (juce::Colour (colour));
        // The box gets 1 px of slack beyond the measured text, but x advances by the measured
        // width alone, so the three runs join as one title.
        g.drawText (text, juce::Rectangle<float> (x, 5.0f, tw + 1.0f, 32.0f), juce::Justification::centredLeft, false);
        x += tw;
    }
    return x;
}

void paintSectionTitle (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& title)
{
    g.setColour (juce::Colour (0xffd8e4f0));
    g.setFont (getSemiBoldFont (13.0f));
    g.drawText (title, juce::Rectangle<float> (r.getX() + 8.0f, r.getY() + 2.0f, r.getWidth() - 16.0f, 20.0f), juce::Justification::centred, true);
}

void paintSectionCard (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour tint)
{
    g.setColour (juce::Colour (0xff060a14));
    // Painted from the outside in: this fill survives only as a 1.5 px rim around the card, and
    // the tint below it mainly as a 2 px rim around the dark panel.
    g.fillRoundedRectangle (r.expanded (1.5f), 7.0f);
    g.setColour (tint);
    g.fillRoundedRectangle (r, 6.0f);
    // About 85 % opaque, so a little of the tint still shows through the middle of the card.
    g.setColour (juce::Colour (0xd90a1018));
    g.fillRoundedRectangle (r.reduced (2.0f), 5.0f);
    // Moves a channel about 13 % of the way to white: 0 becomes 33, 100 becomes 120 and 255 stays
    // 255, so the result cannot overflow the byte.
    const auto lift = [] (juce::uint8 c) { return static_cast<juce::uint8> (255.0f - (255.0f - c) * 0.86956525f); };
    g.setColour (juce::Colour (lift (tint.getRed()), lift (tint.getGreen()), lift (tint.getBlue()), static_cast<juce::uint8> (0x4c)));
    g.drawRoundedRectangle (r, 6.0f, 1.0f);
}

void paintSwitchBox (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& text, bool active)
{
    // The active fill is only 20 % opaque and takes on what lies beneath it; the inactive one is
    // opaque.
    g.setColour (juce::Colour (active ? 0x3322c55eu : 0xff1e293bu));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (juce::Colour (active ? 0xff22c55eu : 0xff475569u));
    g.drawRoundedRectangle (box, 3.0f, 1.0f);
    g.setColour (juce::Colour (active ? 0xff22c55eu : 0xff64748bu));
    g.setFont (active ? getSemiBoldFont (10.0f) : getRegularFont (10.0f));
    g.drawText (text, box, juce::Justification::centred, true);
}

void paintPowerBox (juce::Graphics& g, juce::Rectangle<float> box, bool on)
{
    g.setColour (juce::Colour (on ? 0xff22c55eu : 0xff2d3a4fu));
    g.fillRoundedRectangle (box, 2.5f);
    g.setColour (juce::Colour (0xff475569));
    g.drawRoundedRectangle (box, 2.5f, 1.0f);
    if (on)
    {
        juce::Path tick;
        // The tick's offsets are absolute pixels for a 13 px box and do not scale with the
        // rectangle passed in.
        tick.startNewSubPath (box.getX() + 2.5f, box.getY() + 6.5f);
        tick.lineTo (box.getX() + 5.2f, box.getY() + 10.0f);
        tick.lineTo (box.getX() + 10.5f, box.getY() + 2.5f);
        g.setColour (juce::Colours::white);
        g.strokePath (tick, juce::PathStrokeType (1.5f));
    }
}

bool forwardSpaceToEditor (juce::Component& c, const juce::KeyPress& key)
{
    // Compares the key code alone, so space with a modifier is forwarded too.
    if (key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;
    // The search runs up the parents, so a panel outside any processor editor reports the key as
    // unhandled.
    if (auto* editor = c.findParentComponentOfClass<juce::AudioProcessorEditor>())
        return editor->keyPressed (key);
    return false;
}
} // namespace vt::panels
