#include "pianoroll/panels/settings/MpeDefaultsPanel.h"

#include "services/Fonts.h"
#include "pianoroll/PianoRollEditor.h"

#include <algorithm>
#include <cmath>

// Where a new note's pressure, slide and pan come from: Auto inherits the last edited or
// clicked values, Manual uses three fixed values set here.

namespace vt::roll
{
using namespace settings;

namespace
{
/** The sliders' names, in order: pressure, slide, pan. */
const std::array<juce::String, 3>& sliderNames()
{
    static const std::array<juce::String, 3> names { "Pressure (Z) - AT", "Slide (Y) - CC74", "Pan (X) - CC10" };
    return names;
}
juce::Font sliderNameFont() { return getSemiBoldFont (12.0f); }
juce::Font sliderValueFont() { return getRegularFont (11.0f); }
} // namespace

MpeDefaultsLayout layoutMpeDefaultsPanel (float W, float H, float labelWidth)
{
    MpeDefaultsLayout l;
    l.card = centredCard (W, H, 340.0f, 300.0f);
    const float x = l.card.getX(), y = l.card.getY();
    l.title = { x + 24.0f, y + 20.0f, 292.0f, 22.0f };
    l.autoButton = { x + 24.0f, y + 50.0f, 142.0f, 28.0f };
    l.manualButton = { x + 174.0f, y + 50.0f, 142.0f, 28.0f };
    l.hint = { x + 24.0f, y + 94.0f, 292.0f, 14.0f };
    // A thumb at the track's start reaches 6 px left of it: the names keep a margin clear of it.
    const float column = std::max (90.0f, std::ceil (labelWidth) + 10.0f);
    for (size_t i = 0; i < 3; ++i)
    {
        const float top = y + 116.0f + 34.0f * static_cast<float> (i);
        l.sliderRows[i] = { x + 24.0f, top, 292.0f, 20.0f };
        l.labels[i] = { x + 24.0f, top, column, 20.0f };
        l.sliders[i] = { x + 24.0f + column, top, 248.0f - column, 20.0f };
        l.values[i] = { x + 276.0f, top, 40.0f, 20.0f };
    }
    l.close = { x + 130.0f, y + 224.0f, 80.0f, 30.0f };
    return l;
}

Rect mpeDefaultsTrack (const MpeDefaultsLayout& l, size_t i)
{
    const auto& hit = l.sliders[i];
    return { hit.getX(), l.sliderRows[i].getY() + 8.0f, hit.getWidth(), 4.0f };
}

Rect mpeDefaultsThumb (const MpeDefaultsLayout& l, size_t i, double value)
{
    const auto& hit = l.sliders[i];
    const float v = static_cast<float> (std::clamp (value, 0.0, 1.0));
    return { hit.getX() + v * hit.getWidth() - 6.0f, l.sliderRows[i].getY() + 4.0f, 12.0f, 12.0f };
}

MpeDefaultsLayout currentMpeDefaultsLayout (const PianoRollEditor& roll)
{
    float widest = 0.0f;
    for (const auto& name : sliderNames())
        widest = std::max (widest, sliderNameFont().getStringWidthFloat (name));
    return layoutMpeDefaultsPanel (static_cast<float> (roll.getWidth()), static_cast<float> (roll.getHeight()), widest);
}

CardFit fitMpeDefaultsPanel (const PianoRollEditor& roll)
{
    const auto l = currentMpeDefaultsLayout (roll);
    return roll.fitPaintedCard (RollLayer::mpeDefaultsPanel, l.card, l.close.getY() - 10.0f);
}

namespace
{
double valueAt (const Rect& slider, float x)
{
    return std::clamp (static_cast<double> ((x - slider.getX()) / slider.getWidth()), 0.0, 1.0);
}
} // namespace

bool pressMpeDefaultsPanel (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.mpeDefaultsPanelOpen)
        return false;
    const auto l = currentMpeDefaultsLayout (roll);
    const auto p = fitMpeDefaultsPanel (roll).toNaturalOrOff (e.position);
    if (hits (l.close, p))
        roll.mpeDefaultsPanelOpen = false;
    else if (hits (l.autoButton, p))
        roll.exprDefaultsManual = 0;
    else if (hits (l.manualButton, p))
        roll.exprDefaultsManual = 1;
    else
    {
        // The sliders take presses in Manual mode only: in Auto they show the inherited values.
        for (size_t i = 0; i < l.sliders.size(); ++i)
            if (roll.exprDefaultsManual == 1 && hits (l.sliders[i], p))
            {
                roll.manualExprDefaults[i] = valueAt (l.sliders[i], p.x);
                roll.mpeDefaultsDragSlider = static_cast<int> (i);
                roll.repaint();
                return true;
            }
        if (hits (l.card, p))
            return true;
        roll.mpeDefaultsPanelOpen = false;
    }
    roll.repaint();
    return true;
}

bool dragMpeDefaultsSlider (PianoRollEditor& roll, const PointerEvent& e)
{
    const int i = roll.mpeDefaultsDragSlider;
    if (! roll.mpeDefaultsPanelOpen || i < 0 || i > 2 || roll.exprDefaultsManual != 1)
        return false;
    const auto l = currentMpeDefaultsLayout (roll);
    // A drag may leave the card: only its x, moved as the card is, counts.
    const float x = e.position.x - static_cast<float> (fitMpeDefaultsPanel (roll).shiftX);
    roll.manualExprDefaults[static_cast<size_t> (i)] = valueAt (l.sliders[static_cast<size_t> (i)], x);
    roll.repaint();
    return true;
}
} // namespace vt::roll

void PianoRollEditor::paintMpeDefaultsPanel (juce::Graphics& g)
{
    if (! mpeDefaultsPanelOpen)
        return;
    vt::roll::settings::paintFittedCard (g, settingsVeils (RollLayer::mpeDefaultsPanel), vt::roll::fitMpeDefaultsPanel (*this),
                                         getEnvironment().mousePosition (*this),
                                         [this] (juce::Graphics& cg, juce::Point<float> mouse) { paintMpeDefaultsCard (cg, mouse); });
}

void PianoRollEditor::paintMpeDefaultsCard (juce::Graphics& g, juce::Point<float> mouse)
{
    using namespace vt::roll::settings;
    const auto l = vt::roll::currentMpeDefaultsLayout (*this);
    const auto a = accent();
    const bool manual = exprDefaultsManual == 1;

    paintFlatCard (g, l.card);
    paintText (g, l.title, getSemiBoldFont (16.0f), juce::Colours::white, "MPE Expression Defaults");
    const auto modeButton = [&] (Rect r, bool on, const juce::String& label) {
        g.setColour (on ? a.withAlpha (static_cast<juce::uint8> (0x40)) : juce::Colour (0xff1e293b));
        g.fillRoundedRectangle (r, 6.0f);
        g.setColour (on ? a : juce::Colour (0xff475569));
        g.drawRoundedRectangle (r, 6.0f, 1.0f);
        paintText (g, r, getSemiBoldFont (12.0f), on ? juce::Colours::white : juce::Colour (0xff94a3b8), label, juce::Justification::centred);
    };
    modeButton (l.autoButton, ! manual, "Auto");
    modeButton (l.manualButton, manual, "Manual");
    paintText (g, l.hint, getRegularFont (10.5f), juce::Colour (0xff64748b),
               manual ? "Fixed values applied to every new note" : "Inherits from last edited/selected expression");

    const auto& values = manual ? manualExprDefaults : lastExprValues;
    for (size_t i = 0; i < 3; ++i)
    {
        const auto track = vt::roll::mpeDefaultsTrack (l, i);
        const float v = static_cast<float> (std::clamp (values[i], 0.0, 1.0));
        paintText (g, l.labels[i], vt::roll::sliderNameFont(), juce::Colour (0xffcbd5e1), vt::roll::sliderNames()[i]);
        g.setColour (juce::Colour (0xff1e293b));
        g.fillRoundedRectangle (track, 2.0f);
        g.setColour (manual ? a : a.withAlpha (static_cast<juce::uint8> (0x66)));
        g.fillRoundedRectangle (track.withWidth (v * track.getWidth()), 2.0f);
        g.setColour (manual ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.fillEllipse (vt::roll::mpeDefaultsThumb (l, i, values[i]));
        paintText (g, l.values[i], vt::roll::sliderValueFont(), juce::Colour (0xffe2e8f0),
                   juce::String (static_cast<int> (std::round (values[i] * 100.0))) + "%", juce::Justification::centredRight);
    }
    g.setColour (hits (l.close, mouse) ? a : juce::Colour (0xff334155));
    g.fillRoundedRectangle (l.close, 6.0f);
    paintText (g, l.close, getSemiBoldFont (13.0f), juce::Colours::white, "Close", juce::Justification::centred);
}
