/*
 * Shows the tempo and turns clicks, wheel moves and typed text into a new one. linkedToHost
 * decides whether hostBpm or manualBpm is on show; a user's change first breaks the link, then
 * stores manualBpm and passes it to report. A click in the middle toggles the link and reports the
 * tempo that now applies. Painting and hit testing both rely on arrow zones about 22 pixels wide
 * at either end, so their numbers must change together.
 */
#include "editor/TempoDisplay.h"

#include "editor/EditorLayout.h"
#include "services/Fonts.h"
#include "services/GlobalSettings.h"
#include "services/HeaderPlate.h"
#include "services/PopupClosing.h"
#include "services/SkinManager.h"

#include <algorithm>
#include <cmath>

namespace vt::editor
{
juce::String tempoPromptText (double bpm)
{
    // The tolerance hides rounding noise: 120.00005 gives "120.0", while 125.8026 keeps its four
    // decimals.
    return juce::String (bpm, std::abs (bpm - std::round (bpm)) > 0.0001 ? 4 : 1);
}

std::optional<double> parseTypedTempo (const juce::String& text)
{
    // Text that does not start with a number reads as 0 and so fails the lower limit.
    const double x = text.trim().getDoubleValue();
    if (std::isfinite (x) && x >= 20.0 && x <= 999.0)
        return x;
    return std::nullopt;
}
} // namespace vt::editor

BpmDisplay::BpmDisplay()
{
    setTooltip (juce::String::fromUTF8 ("Tempo \xe2\x80\x94 click center to link/unlink DAW BPM"));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

void BpmDisplay::unlink() noexcept
{
    if (linkedToHost)
    {
        // The host's tempo is copied first so that a step or wheel move starts from the value on
        // show and not from an older manual one. When already unlinked, manualBpm is left alone.
        manualBpm = hostBpm;
        linkedToHost = false;
    }
}

void BpmDisplay::report (double bpm)
{
    if (onTempoChange)
        onTempoChange (bpm);
}

void BpmDisplay::mouseDown (const juce::MouseEvent& e)
{
    // The right button opens the prompt anywhere on the display, arrows included, and leaves the
    // link as it is until a tempo is accepted.
    if (e.mods.isRightButtonDown())
    {
        showTempoPrompt();
        return;
    }
    const double step = e.mods.isShiftDown() ? 0.1 : 1.0;
    const int x = e.getPosition().x;
    const float W = static_cast<float> (getWidth());
    // Minus one for the left zone, one for the right, 0 between them. In a display too narrow for
    // both, the left zone wins because it is tested first.
    const int arrow = static_cast<float> (x) < 22.5f ? -1 : (static_cast<float> (x) > W - 22.5f ? 1 : 0);
    if (arrow != 0)
    {
        // Must precede the step, which reads manualBpm: linked at 128.5, a click on the right
        // arrow gives 129.5, or 128.6 with Shift.
        unlink();
        manualBpm = std::clamp (manualBpm + arrow * step, 20.0, 999.0);
        report (manualBpm);
        flashedArrow = arrow;
        // Keeps the arrow lit for 120 ms; another arrow click in that time starts the wait afresh.
        startTimer (120);
    }
    else if (linkedToHost)
    {
        // manualBpm now equals the host's tempo, so unlinking by itself changes no tempo.
        unlink();
        report (manualBpm);
    }
    else
    {
        linkedToHost = true;
        report (hostBpm);
    }
    repaint();
}

void BpmDisplay::mouseDoubleClick (const juce::MouseEvent& e)
{
    const float x = static_cast<float> (e.getPosition().x);
    // Quick clicks on an arrow are repeated steps, so a double click opens the prompt only between
    // the zones.
    if (x >= 22.5f && x <= static_cast<float> (getWidth()) - 22.5f)
        showTempoPrompt();
}

void BpmDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    unlink();
    // A wheel movement of 0.2 changes the tempo by 1, or by 0.1 with Shift. The result is not
    // rounded, so fractions build up over small movements.
    manualBpm = std::clamp (manualBpm + wheel.deltaY * (e.mods.isShiftDown() ? 0.5 : 5.0), 20.0, 999.0);
    report (manualBpm);
    repaint();
}

void BpmDisplay::timerCallback()
{
    flashedArrow = 0;
    // Makes the repeating timer fire once per flash.
    stopTimer();
    repaint();
}

bool BpmDisplay::applyTypedTempo (const juce::String& text)
{
    const auto typed = vt::editor::parseTypedTempo (text);
    if (! typed)
        return false;
    manualBpm = *typed;
    // Cleared directly, not through unlink, which would overwrite the typed tempo with the host's.
    linkedToHost = false;
    report (manualBpm);
    repaint();
    return true;
}

void BpmDisplay::showTempoPrompt()
{
    const auto initial = vt::editor::tempoPromptText (shownBpm());
    // The prompt is answered later, when this display may have been deleted; the safe pointer then
    // reads as null.
    juce::Component::SafePointer<BpmDisplay> safe (this);
    auto done = [safe] (std::optional<juce::String> text) {
        if (safe != nullptr && text)
            safe->applyTypedTempo (*text);
    };
    // A presenter replaces the alert window altogether and must call done itself, with no value to
    // cancel.
    if (promptPresenter)
    {
        promptPresenter (initial, std::move (done));
        return;
    }
    auto* window = new juce::AlertWindow ("Set BPM", "Enter tempo (20 - 999):\nSupports fractional values (e.g. 125.8026)",
                                          juce::MessageBoxIconType::NoIcon);
    window->addTextEditor ("bpm", initial, "BPM:");
    window->addButton ("OK", 1);
    window->addButton ("Cancel", 0);
    // Returns at once; the answer arrives in the callback. The final true has the window deleted
    // after the callback has run, so its text can still be read there. A result other than 1
    // counts as a cancel.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([window, done] (int result) {
                                 done (result == 1 ? std::optional<juce::String> (window->getTextEditorContents ("bpm"))
                                                   : std::nullopt);
                             }),
                             true);
    vt::ui::keyboardGoesToWhenShown (*window, window->getTextEditor ("bpm"));
}

void BpmDisplay::paint (juce::Graphics& g)
{
    const float W = static_cast<float> (getWidth()), H = static_cast<float> (getHeight());
    // gx is the left edge of the right arrow zone, 22 pixels in from the plate's edge: a width of
    // 120 gives w1 119 and gx 97.5, so the zone ends at 119.5.
    const float w1 = std::max (W - 1, 0.0f), h1 = std::max (H - 1, 0.0f), gx = w1 + 0.5f - 22.0f;
    const bool hover = isMouseOver();
    const float mx = static_cast<float> (getMouseXYRelative().x);
    const auto play = juce::Colour (SkinManager::getInstance().getCurrentSkin().play);
    paintHeaderPlate (g, getLocalBounds(), hover, juce::Colour (linkedToHost ? 0xff475569u : 0x99f59e0bu),
                      linkedToHost ? 0.8f : 1.5f);
    // The separators are inset by 3.5 at both ends, so a height of 7 or less leaves nothing to
    // draw.
    if (H - 3.5f > 3.5f)
    {
        g.setColour (juce::Colour (0xff475569u));
        g.fillRect (juce::Rectangle<float> (22.0f, 3.5f, 1.0f, H - 7.0f));
        g.fillRect (juce::Rectangle<float> (std::floor (gx), 3.5f, 1.0f, H - 7.0f));
    }
    const auto plate = makeChamferedRectPath ({ 0.5f, 0.5f, w1, h1 }, 4.0f, 7.0f);
    // Fills an arrow zone, the flash taking precedence over the hover. The clip keeps the fill
    // inside the plate's cut corners, and the saved state lifts it again before the text is drawn.
    const auto zone = [&] (float x, bool flashed, bool hovered) {
        if (! flashed && ! hovered)
            return;
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (plate);
        g.setColour (flashed ? play.withAlpha ((juce::uint8) 0x59) : juce::Colour (0xff1a2030u));
        g.fillRect (juce::Rectangle<float> (x, 0.5f, 22.0f, h1));
    };
    zone (0.5f, flashedArrow == -1, hover && mx < 22.0f);
    zone (gx, flashedArrow == 1, hover && mx > std::floor (gx));
    g.setFont (getRegularFont (13.0f));
    g.setColour (flashedArrow == -1 ? play : juce::Colour (0xffd0d8e0u));
    g.drawText (juce::String::charToString ((juce::juce_wchar) 0x2212), juce::Rectangle<int> (0, 0, 22, (int) h1),
                juce::Justification::centred, false);
    g.setColour (flashedArrow == 1 ? play : juce::Colour (0xffd0d8e0u));
    g.drawText ("+", juce::Rectangle<int> ((int) gx, 0, 22, (int) h1), juce::Justification::centred, false);

    const double v = shownBpm();
    const auto text = vt::editor::tempoText (v);
    const float s = GlobalSettings::getInstance().getUiScaleFactor();
    const bool whole = vt::editor::isWholeTempo (v);
    // Longer texts get a smaller font: six characters or more take 12, shorter ones 14 for a whole
    // tempo and 13 for a fractional one.
    const float size = text.length() >= 6 ? 12.0f : (whole ? 14.0f : 13.0f);
    const auto font = getSemiBoldFont (size * s);
    const float t = font.getStringWidthFloat (text);
    // Centres the text, a gap of 3 and the 11-pixel icon as one group between the separators. With
    // gx 97.5 and t 40, x0 is 33 and the icon ends at 87, leaving 9.5 on each side.
    const float x0 = (gx - 24.5f - (t + 3 + 11)) / 2 + 23.5f;
    g.setFont (font);
    g.setColour (juce::Colour (linkedToHost ? 0xffd0d8e0u : 0xfff59e0bu));
    g.drawText (text, juce::Rectangle<int> ((int) x0, 0, (int) (t + 1), (int) h1), juce::Justification::centred, false);
    paintLinkIcon (g, x0 + t + 3, h1 / 2 + 0.5f - 5.5f, linkedToHost);
}

void BpmDisplay::paintLinkIcon (juce::Graphics& g, float x, float y, bool linked) const
{
    juce::Path p;
    // Both icons are laid out on a 24 by 24 grid and scaled down together at the end.
    if (linked)
    {
        p.startNewSubPath (8, 12);
        p.lineTo (16, 12);
        p.startNewSubPath (9, 17);
        p.lineTo (7, 17);
        // Angles run clockwise from the top, so this arc goes from the bottom through the left to
        // the top and joins the lines before and after it.
        p.addCentredArc (7, 12, 5, 5, 0, juce::MathConstants<float>::pi, juce::MathConstants<float>::twoPi);
        p.lineTo (9, 7);
        p.startNewSubPath (15, 7);
        p.lineTo (17, 7);
        p.addCentredArc (17, 12, 5, 5, 0, 0, juce::MathConstants<float>::pi);
        p.lineTo (15, 17);
    }
    else
    {
        p.startNewSubPath (18.84f, 12.25f);
        p.lineTo (20.56f, 10.54f);
        p.cubicTo (22, 9, 22, 5.5f, 20.44f, 3.56f);
        p.cubicTo (18.9f, 2, 15.4f, 2, 13.49f, 3.56f);
        p.lineTo (11.77f, 5.27f);
        p.startNewSubPath (5.17f, 11.75f);
        p.lineTo (3.46f, 13.46f);
        p.cubicTo (2, 15, 2, 18.5f, 3.58f, 20.53f);
        p.cubicTo (5.1f, 22, 8.6f, 22, 10.53f, 20.53f);
        p.lineTo (12.24f, 18.82f);
        // Four short strokes around the broken link, each given as start x, y and end x, y.
        const float ticks[][4] = { { 8, 2, 8, 5 }, { 2, 8, 5, 8 }, { 16, 19, 16, 22 }, { 19, 16, 22, 16 } };
        for (const auto& t : ticks)
        {
            p.startNewSubPath (t[0], t[1]);
            p.lineTo (t[2], t[3]);
        }
    }
    // Scaled before stroking, so the pen width is in final pixels: 0.9166667 is 2 grid units times
    // 11/24.
    p.applyTransform (juce::AffineTransform::scale (11.0f / 24.0f).translated (x, y));
    const auto play = juce::Colour (SkinManager::getInstance().getCurrentSkin().play);
    g.setColour (linked ? play.withAlpha ((juce::uint8) 0xd9) : juce::Colour (0xd9f59e0bu));
    g.strokePath (p, juce::PathStrokeType (0.9166667f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
