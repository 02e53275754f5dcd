/*
 * Lays out, paints and handles presses for a small card that edits loopStartBar and loopCount.
 * Painting, pressing and field placement take the same layout and the same fit, so what is drawn
 * and what is hit stay together at any roll size. openPlaybackSettings raises the open flag, then
 * fills and places the fields; closePlaybackSettings reads them if asked to apply and destroys
 * them either way. In between, nothing here touches the two values, so Cancel has nothing to undo.
 */
#include "pianoroll/panels/settings/PlaybackSettingsPanel.h"

#include "core/PlaybackLimits.h"
#include "services/Fonts.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/view/CardFields.h"

#include <algorithm>

// Where playback starts (a bar, fractions allowed) and how many times the sketch plays.
// The only settings panel with real child components: its two text fields exist while it
// is open, are placed when it opens and when the roll is resized, and are read by Apply.

namespace vt::roll
{
using namespace settings;

// Each part has a fixed offset from the corner of the centred card. paintPlaybackCard draws the
// labels at offsets of its own: the first hint spans y + 76 to y + 90 and the bar field starts at
// y + 92, so moving a field means moving its label there too.
PlaybackSettingsLayout layoutPlaybackSettingsPanel (float W, float H)
{
    PlaybackSettingsLayout l;
    l.card = centredCard (W, H, 320.0f, 260.0f);
    const float x = l.card.getX(), y = l.card.getY();
    l.title = { x + 24.0f, y + 20.0f, 272.0f, 24.0f };
    l.close = { x + 278.0f, y + 18.0f, 24.0f, 24.0f };
    l.barField = { x + 24.0f, y + 92.0f, 272.0f, 30.0f };
    l.loopField = { x + 24.0f, y + 166.0f, 272.0f, 30.0f };
    l.cancel = { x + 24.0f, y + 206.0f, 132.0f, 32.0f };
    l.apply = { x + 164.0f, y + 206.0f, 132.0f, 32.0f };
    return l;
}

PlaybackSettingsLayout currentPlaybackSettingsLayout (const PianoRollEditor& roll)
{
    return layoutPlaybackSettingsPanel (static_cast<float> (roll.getWidth()), static_cast<float> (roll.getHeight()));
}

// The last argument marks where the button row begins: y + 198, just under the loop field, which
// ends at y + 196.
CardFit fitPlaybackSettingsPanel (const PianoRollEditor& roll)
{
    const auto l = currentPlaybackSettingsLayout (roll);
    return roll.fitPaintedCard (RollLayer::playbackSettingsPanel, l.card, l.cancel.getY() - 8.0f);
}

double leadingNumber (const juce::String& text)
{
    const auto s = text.trimStart().substring (0, 32);
    int end = 0;
    bool point = false;
    while (end < s.length())
    {
        const auto c = s[end];
        if (c == '.' && ! point)
            point = true;
        else if (! juce::CharacterFunctions::isDigit (c))
            break;
        ++end;
    }
    const auto number = s.substring (0, end);
    // A lone "." or empty text gets through the scan without a digit; the 0 it gives makes
    // closePlaybackSettings keep the old value.
    return number.containsAnyOf ("0123456789") ? number.getDoubleValue() : 0.0;
}

// The pointer is first taken back to the card's natural coordinates, where the layout's rectangles
// lie. A press on the card beside its buttons changes nothing, while one outside the card closes
// the panel and discards the entries.
bool pressPlaybackSettingsPanel (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.playbackSettingsPanelOpen)
        return false;
    const auto l = currentPlaybackSettingsLayout (roll);
    const auto p = fitPlaybackSettingsPanel (roll).toNaturalOrOff (e.position);
    if (hits (l.close, p) || hits (l.cancel, p))
        roll.closePlaybackSettings (false);
    else if (hits (l.apply, p))
        roll.closePlaybackSettings (true);
    else if (! hits (l.card, p))
        roll.closePlaybackSettings (false);
    return true;
}
} // namespace vt::roll

namespace
{
std::unique_ptr<juce::TextEditor> makeNumberField (const juce::String& name)
{
    auto f = std::make_unique<juce::TextEditor> (name);
    f->setMultiLine (false);
    // Limits typing to ten digits and points, but not to a single point, so leadingNumber must
    // still cope with text such as "1.2.3".
    f->setInputRestrictions (10, "0123456789.");
    f->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0e1220));
    f->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    f->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff334155));
    f->setColour (juce::TextEditor::focusedOutlineColourId, vt::roll::settings::accent());
    f->setFont (getRegularFont (14.0f));
    f->setJustification (juce::Justification::centred);
    return f;
}
} // namespace

void PianoRollEditor::openPlaybackSettings()
{
    // Set before the fields are placed, because placePlaybackSettingsFields does nothing while the
    // panel counts as closed.
    playbackSettingsPanelOpen = true;
    // Fields that already exist are reused, so opening twice adds no second pair; their text is
    // refreshed below in either case.
    for (auto [field, name] : { std::pair { &loopStartBarField, "bar" }, std::pair { &loopCountField, "loop" } })
        if (*field == nullptr)
        {
            *field = makeNumberField (name);
            addAndMakeVisible (field->get());
        }
    // Two decimals show quarter bars exactly: 4.25 appears as "4.25" and 3 as "3.00".
    loopStartBarField->setText (juce::String (loopStartBar, 2), juce::dontSendNotification);
    loopCountField->setText (juce::String (loopCount, 2), juce::dontSendNotification);
    placePlaybackSettingsFields();
    repaint();
}

void PianoRollEditor::closePlaybackSettings (bool apply)
{
    namespace limits = vt::playback_limits;
    // The text has to be read before the fields are destroyed below. Each value is judged alone:
    // with "0" and "2" the start bar stays as it was and only the loop count is taken.
    if (apply && loopStartBarField != nullptr && loopCountField != nullptr)
    {
        // A value below 1 (or no number) keeps the old one.
        if (const double v = vt::roll::leadingNumber (loopStartBarField->getText()); v >= 1.0)
            loopStartBar = std::min (v, limits::maxLoopStartBar);
        if (const double v = vt::roll::leadingNumber (loopCountField->getText()); v >= 1.0)
            loopCount = std::min (v, limits::maxLoopCount);
    }
    playbackSettingsPanelOpen = false;
    for (auto* field : { &loopStartBarField, &loopCountField })
        if (*field != nullptr)
        {
            // Detached while the pointer is still valid, then destroyed; a second close finds null
            // and skips both steps.
            removeChildComponent (field->get());
            field->reset();
        }
    repaint();
}

// Uses the fit that painting uses, so the real text editors sit on the painted card however it is
// fitted.
void PianoRollEditor::placePlaybackSettingsFields()
{
    if (! playbackSettingsPanelOpen || loopStartBarField == nullptr || loopCountField == nullptr)
        return;
    const auto l = vt::roll::currentPlaybackSettingsLayout (*this);
    const auto fit = vt::roll::fitPlaybackSettingsPanel (*this);
    vt::roll::placeCardField (*loopStartBarField, *this, RollLayer::playbackSettingsPanel, fit, l.barField);
    vt::roll::placeCardField (*loopCountField, *this, RollLayer::playbackSettingsPanel, fit, l.loopField);
}

namespace
{
// Draws in the layout's coordinates, and the mouse position must be in them too for the hover
// tests. The two fields are child components that paint themselves, so only their labels are drawn
// here.
void paintPlaybackCard (juce::Graphics& g, const vt::roll::PlaybackSettingsLayout& l, juce::Point<float> mouse)
{
    using namespace vt::roll::settings;
    const auto a = accent();
    const float x = l.card.getX(), y = l.card.getY();

    paintGradientCard (g, l.card, juce::Colour (0xf20e1220), juce::Colour (0xf2060a12));
    paintText (g, l.title, getSemiBoldFont (18.0f), juce::Colours::white, "Playback Settings");
    paintCloseGlyph (g, l.close, 16.0f, hits (l.close, mouse) ? juce::Colours::white : juce::Colour (0xff64748b));
    paintText (g, { x + 24.0f, y + 56.0f, 272.0f, 18.0f }, getSemiBoldFont (13.0f), a, "Start At Bar");
    paintText (g, { x + 24.0f, y + 76.0f, 272.0f, 14.0f }, getRegularFont (10.0f), juce::Colour (0xff94a3b8),
               "Supports fractional bars (.25, .5, .75)");
    paintText (g, { x + 24.0f, y + 130.0f, 272.0f, 18.0f }, getSemiBoldFont (13.0f), a, "Loop Count");
    paintText (g, { x + 24.0f, y + 150.0f, 272.0f, 14.0f }, getRegularFont (10.0f), juce::Colour (0xff94a3b8),
               "1 = play once, 2 = repeat once, etc.");

    const bool overCancel = hits (l.cancel, mouse);
    g.setColour (juce::Colour (overCancel ? 0xff2a3040u : 0xff1e293bu));
    g.fillRoundedRectangle (l.cancel, 4.0f);
    g.setColour (juce::Colour (0xff475569));
    g.drawRoundedRectangle (l.cancel, 4.0f, 1.0f);
    paintText (g, l.cancel, getSemiBoldFont (13.0f), overCancel ? juce::Colours::white : juce::Colour (0xff94a3b8), "Cancel",
               juce::Justification::centred);

    g.setGradientFill (juce::ColourGradient (hits (l.apply, mouse) ? a : darker (a, 0.15f), 0.0f, l.apply.getY(), darker (a, 0.4f),
                                             0.0f, l.apply.getBottom(), false));
    g.fillRoundedRectangle (l.apply, 4.0f);
    g.setColour (darker (a, 0.5f));
    g.drawRoundedRectangle (l.apply, 4.0f, 1.0f);
    paintText (g, l.apply, getSemiBoldFont (13.0f), juce::Colours::white, "Apply", juce::Justification::centred);
}
} // namespace

void PianoRollEditor::paintPlaybackSettingsPanel (juce::Graphics& g)
{
    if (! playbackSettingsPanelOpen)
        return;
    const auto l = vt::roll::currentPlaybackSettingsLayout (*this);
    vt::roll::settings::paintFittedCard (g, settingsVeils (RollLayer::playbackSettingsPanel), vt::roll::fitPlaybackSettingsPanel (*this),
                                         getEnvironment().mousePosition (*this),
                                         [&l] (juce::Graphics& cg, juce::Point<float> mouse) { paintPlaybackCard (cg, l, mouse); });
}
