#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"
#include "pianoroll/view/ChromeDrawing.h"
#include "pianoroll/view/GamepadOverlays.h"

#include <cmath>

namespace
{
/** A small dark tag with accent text, w = text width + 12, 16 high, top-left at (x, y). */
void tag (juce::Graphics& g, const juce::String& text, float centreX, float top, juce::Colour accent)
{
    const auto font = getSemiBoldFont (10.0f);
    const float w = font.getStringWidthFloat (text) + 12.0f;
    const juce::Rectangle<float> box (centreX - w / 2, top, w, 16.0f);
    g.setColour (juce::Colour (0xdd0a1520));
    g.fillRoundedRectangle (box, 4.0f);
    g.setFont (font);
    g.setColour (accent);
    g.drawText (text, box, juce::Justification::centred, false);
}
} // namespace

namespace vt::roll
{
/** The controller's mode label: empty in the normal mode. */
juce::String gamepadModeLabel (int mode)
{
    if (mode == 0)
        return {};
    return mode == 2 ? "MOVE  (D-pad)" : "LENGTH  (D-pad ?\?)";
}
} // namespace vt::roll

void PianoRollEditor::paintGamepadCursor (juce::Graphics& g)
{
    if (! gamepadActive || ! gamepadCursor.active)
        return;
    const auto geo = getGeometry();
    const float rh = geo.rowHeight();
    const auto accent = vt::roll::chrome::accent().withAlpha (1.0f);
    const float x = geo.beatToX (gamepadCursor.beat);
    const float top = geo.pitchToY (juce::jlimit (0, 127, gamepadCursor.pitchIndex));

    // The cursor: a caret on the row and a ring that pulses about once a second.
    const float pulse = 0.5f + 0.5f * std::sin (static_cast<float> (static_cast<double> (environment->nowMs()) * 0.006));
    g.setColour (accent.withAlpha (0.35f + 0.25f * pulse));
    g.fillRect (juce::Rectangle<float> (x, top, std::max (2.0f, geo.pixelsPerBeat() * 0.25f), rh));
    g.setColour (accent.withAlpha (0.6f + 0.4f * pulse));
    g.fillRect (juce::Rectangle<float> (x - 1.0f, top - 2.0f, 2.0f, rh + 4.0f));
    const float ring = std::max (6.0f, rh) + 4.0f * pulse;
    g.drawEllipse (juce::Rectangle<float> (ring, ring).withCentre ({ x, top + rh * 0.5f }), 1.5f);

    const auto mode = vt::roll::gamepadModeLabel (gamepadGrabMode);
    if (mode.isNotEmpty())
        tag (g, mode, x, top + rh + 12.0f, accent);

    if (! gamepadMarqueeActive)
        return;
    const juce::Point<float> a (geo.beatToX (gamepadMarqueeBeat), geo.pitchToY (juce::jlimit (0, 127, juce::roundToInt (gamepadMarqueePitch))));
    const juce::Point<float> b (x, top + rh);
    const auto box = juce::Rectangle<float> (a, b);
    g.setColour (accent.withAlpha (0.12f));
    g.fillRect (box);
    g.setColour (accent.withAlpha (0.6f));
    g.drawRect (box, 1.5f);
    if (! selectedNoteIds.empty())
        tag (g, juce::String (selectedNoteIds.size()) + " selected", box.getCentreX(), box.getY() - 18.0f, accent);
}
