/*
 * Gathers what the help card needs from the roll, the shortcut registry and the processor, and
 * paints the card from the resulting layout. Each paint empties the rectangles that presses are
 * tested against and, while the card is open, refills them before paintFitted calls paintHelpCard.
 * paintHelpCard asks for the layout again, so both calls must see the same tab, button and scale.
 * The stored rectangles are in the card's natural place; press code has to convert its points
 * through the fit.
 */
#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "services/Fonts.h"
#include "services/ShortcutRegistry.h"
#include "pianoroll/panels/HelpOverlay.h"
#include "pianoroll/view/ChromeDrawing.h"

#include <algorithm>
#include <cmath>

// The help card above the "?" button: seven tabs of tips that name the current keys, the
// Curves tab's demo strip, and a footer with the Startup box, Dark/Light and the UI scale.

namespace vt::roll
{
// Traces the outline clockwise from the top left. With radius 3 and cut 5, the first segment loses
// a 5 by 5 px triangle at its bottom left, while its top left is a quadratic curve with the corner
// itself as control point. A segment flagged both first and last takes the first shape, so its
// right side stays square.
juce::Path makeSegmentPath (juce::Rectangle<float> r, float radius, float cut, bool isFirst, bool isLast)
{
    juce::Path p;
    const float x = r.getX(), y = r.getY(), right = r.getRight(), bottom = r.getBottom();
    if (isFirst)
    {
        p.startNewSubPath (x + radius, y);
        p.lineTo (right, y);
        p.lineTo (right, bottom);
        p.lineTo (x + cut, bottom);
        p.lineTo (x, bottom - cut);
        p.lineTo (x, y + radius);
        p.quadraticTo (x, y, x + radius, y);
    }
    else if (isLast)
    {
        p.startNewSubPath (x, y);
        p.lineTo (right - cut, y);
        p.lineTo (right, y + cut);
        p.lineTo (right, bottom - radius);
        p.quadraticTo (right, bottom, right - radius, bottom);
        p.lineTo (x, bottom);
        p.lineTo (x, y);
    }
    else
        p.addRectangle (r);
    p.closeSubPath();
    return p;
}

// The tips are built here just to be counted, from the same inputs as in paintHelpCard, so each
// rectangle in l.tips has a text to go with it.
HelpOverlayLayout currentHelpLayout (const PianoRollEditor& roll)
{
    const auto button = roll.currentSideBarLayout().help;
    const auto grid = roll.getGridBounds();
    // The substitute is a 24 px square standing 8 px in from the grid's right and bottom edges.
    const auto anchor = button.isEmpty() ? juce::Rectangle<float> (grid.getRight() - 32.0f, grid.getBottom() - 32.0f, 24.0f, 24.0f) : button;
    const int tab = currentHelpTab();
    return layoutHelpOverlay (anchor, static_cast<float> (roll.getWidth()), roll.globalOptions().uiScaleFactor(), tab,
                              helpTips (tab, helpTipInputs (roll)).size());
}

// The content's end depends on the selected tab, so a fit taken before a tab change is out of date
// afterwards.
CardFit fitHelpOverlay (const PianoRollEditor& roll)
{
    const auto l = currentHelpLayout (roll);
    // Each tab scrolls as far as its own content.
    return roll.fitPaintedCard (RollLayer::helpOverlay, l.card, l.footerY, helpTabBodyEnd (l));
}

// Collects the tips' variable parts from the registry, the shared options and the processor. A
// stored bend range below 1 is raised to 1, so the tip does not read 0st.
HelpTipInputs helpTipInputs (const PianoRollEditor& roll)
{
    const auto& registry = ShortcutRegistry::getInstance();
    HelpTipInputs in;
    // The roll's own helpKeyLabel wins when it is set. Both captures are references, so copies of
    // the returned struct stay tied to this roll as well.
    in.keyLabel = [&roll, &registry] (int action) {
        return roll.helpKeyLabel != nullptr ? roll.helpKeyLabel (action) : registry.getKeyLabel (action).toUpperCase();
    };
    in.selectModifier = ShortcutRegistry::getModifierName (registry.getModifierBinding (0));
    in.helpKeyText = registry.getKeyText (ShortcutAction::toggleHelp);
    in.rightClickMode = roll.globalOptions().rightClickMode;
    // The MPE range, whichever output mode is chosen: the tip sits beside the MPE advice.
    in.bendRange = roll.processor != nullptr ? std::max (1, static_cast<int> (roll.processor->mpePitchBendRange.load())) : 48;
    return in;
}
} // namespace vt::roll

namespace
{
// Divides the colour channels by 1 + f and keeps alpha: f = 0.4 leaves 1 / 1.4, about 71 %, of
// each channel.
juce::Colour darkened (juce::Colour c, float f)
{
    const float k = 1.0f / (1.0f + f);
    return juce::Colour::fromFloatRGBA (c.getFloatRed() * k, c.getFloatGreen() * k, c.getFloatBlue() * k, c.getFloatAlpha());
}

void paintSegment (juce::Graphics& g, juce::Rectangle<float> r, bool first, bool last, bool selected, juce::Colour accent)
{
    const auto path = vt::roll::makeSegmentPath (r, 3.0f, 5.0f, first, last);
    if (selected)
    {
        g.setGradientFill (juce::ColourGradient (darkened (accent, 0.1f), 0.0f, r.getY(), darkened (accent, 0.4f), 0.0f, r.getBottom(), false));
        g.fillPath (path);
        g.setColour (juce::Colour::fromFloatRGBA (accent.getFloatRed() * 2.0f / 3.0f, accent.getFloatGreen() * 2.0f / 3.0f,
                                                  accent.getFloatBlue() * 2.0f / 3.0f, accent.getFloatAlpha()));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xe0080c14), 0.0f, r.getY(), juce::Colour (0xf0040810), 0.0f, r.getBottom(), false));
        g.fillPath (path);
        g.setColour (juce::Colour (0xff475569));
    }
    g.strokePath (path, juce::PathStrokeType (0.8f));
}

void paintSeparator (juce::Graphics& g, float x, float top, float bottom)
{
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (juce::Rectangle<float> (x, top + 2.0f, 1.0f, bottom - top - 4.0f));
}

void paintLabel (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool selected, float height)
{
    g.setFont (getSemiBoldFont (height));
    g.setColour (selected ? juce::Colours::white : juce::Colour (0xff94a3b8));
    g.drawText (text, r, juce::Justification::centred, false);
}

void paintCurveItem (juce::Graphics& g, juce::Rectangle<float> r, const HelpCurveItem& item, juce::Colour accent)
{
    g.setColour (accent.withAlpha (0.18f));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (accent.withAlpha (0.45f));
    g.drawRoundedRectangle (r, 3.0f, 0.8f);
    if (item.points.empty())
        return;
    const float mid = r.getY() + r.getHeight() / 2.0f, amp = r.getHeight() * 0.4f;
    juce::Path curve;
    // Points are joined in stored order, so they must be sorted by x or the line would run
    // backwards.
    for (size_t i = 0; i < item.points.size(); ++i)
    {
        const juce::Point<float> q (r.getX() + r.getWidth() * item.points[i].x, mid - amp * item.points[i].y);
        if (i == 0)
            curve.startNewSubPath (q);
        else
            curve.lineTo (q);
    }
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.strokePath (curve, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    for (const auto& p : item.points)
        g.fillEllipse (r.getX() + r.getWidth() * p.x - 2.5f, mid - amp * p.y - 2.5f, 5.0f, 5.0f);
}
} // namespace

void PianoRollEditor::paintHelpOverlay (juce::Graphics& g)
{
    using namespace vt::roll;
    // Emptying comes before the open test, so a closed card leaves no rectangle behind for a press
    // to hit.
    helpPanelBounds = helpCloseBounds = helpThemeToggleBounds = helpStartupBounds = helpCurveBounds = {};
    helpTabBounds.clear();
    helpScaleButtonBounds = {};
    if (! helpOverlayOpen)
        return;
    helpButtonBounds = currentSideBarLayout().help;
    // The presses test these: the card's own rectangles, where its layout puts them.
    const auto l = currentHelpLayout (*this);
    helpPanelBounds = l.card;
    helpCloseBounds = l.close;
    helpTabBounds.assign (l.tabs.begin(), l.tabs.end());
    helpCurveBounds = l.curveStrip;
    helpStartupBounds = l.startupPress;
    // One rectangle covers Dark and Light together, 2 * 52 = 104 px at scale 1, so a press on
    // either half switches the theme.
    helpThemeToggleBounds = l.dark.withWidth (104.0f * l.s);
    helpScaleButtonBounds = l.scale;
    paintFitted (g, fitHelpOverlay (*this), [this] (juce::Graphics& cg) { paintHelpCard (cg); });
}

// Draws in the card's natural coordinates, from back to front. Nothing is stored here:
// paintHelpOverlay has already set the rectangles for presses.
void PianoRollEditor::paintHelpCard (juce::Graphics& g)
{
    using namespace vt::roll;
    const auto options = globalOptions();
    const int tab = currentHelpTab();
    const auto tips = helpTips (tab, helpTipInputs (*this));
    const auto l = currentHelpLayout (*this);
    const float s = l.s;
    const auto accent = chrome::accent();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf20e1220), 0.0f, l.card.getY(), juce::Colour (0xf2060a12), 0.0f, l.card.getBottom(), false));
    g.fillRoundedRectangle (l.card, 6.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (l.card.reduced (0.5f), 6.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (getSemiBoldFont (18.0f));
    g.drawText ("Help", l.title.toNearestInt(), juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (0xff64748b));
    g.setFont (getSemiBoldFont (15.0f));
    g.drawText (juce::String::charToString (static_cast<juce::juce_wchar> (0x2715)), l.close, juce::Justification::centred, false);

    // Tabs.
    g.setColour (juce::Colour (0x40000000));
    g.fillRoundedRectangle (l.tabStrip.getX() + 0.5f, l.tabStrip.getY() + 2.0f, l.tabStrip.getWidth() - 1.0f, 26.0f * s, 4.0f);
    for (int j = 0; j < 7; ++j)
    {
        const auto r = l.tabs[static_cast<size_t> (j)];
        const bool selected = j == tab;
        paintSegment (g, r, j == 0, j == 6, selected, accent);
        // The highlight along the top keeps clear of the shaped corners: 3 px for the first tab's
        // rounding and 5 px for the last tab's cut, the radius and cut that paintSegment passes
        // on.
        const float lx = r.getX() + (j == 0 ? 3.0f : 0.0f), lw = r.getWidth() - (j == 0 ? 3.0f : 0.0f) - (j == 6 ? 5.0f : 0.0f);
        g.setColour (selected ? juce::Colours::white.withAlpha (0.18f) : juce::Colour (0x15ffffff));
        g.fillRect (juce::Rectangle<float> (lx, r.getY(), lw, selected ? 1.2f : 1.0f));
        if (j < 6)
            paintSeparator (g, r.getRight(), r.getY(), r.getBottom());
        g.setFont (getSemiBoldFont (11.0f));
        // A dark copy of the label 1 px lower serves as its shadow, so it must be drawn before the
        // visible text.
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawText (helpTabLabels[static_cast<size_t> (j)], r.translated (0.0f, 1.0f), juce::Justification::centred, false);
        g.setColour (selected ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.drawText (helpTabLabels[static_cast<size_t> (j)], r, juce::Justification::centred, false);
    }

    // Tips in two columns, row by row.
    for (size_t k = 0; k < l.tips.size(); ++k)
    {
        const auto r = l.tips[k];
        g.setColour (accent.withAlpha (0.65f));
        // Centres the dot on the row: 15 * s is half the row's height of 30 * s, less half the
        // dot's 7 px.
        g.fillEllipse (r.getX(), r.getY() + 15.0f * s - 3.5f, 7.0f, 7.0f);
        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.setFont (getRegularFont (15.0f));
        g.drawText (tips[static_cast<int> (k)], juce::Rectangle<float> (r.getX() + 14.0f * s, r.getY(), r.getWidth() - 18.0f * s, r.getHeight()).toNearestInt(),
                    juce::Justification::centredLeft, true);
    }

    // The Curves tab's demo: double click an item to add a point.
    if (! l.curveStrip.isEmpty())
    {
        g.setColour (juce::Colour (0x30000000));
        g.fillRoundedRectangle (l.curveStrip, 4.0f);
        for (int row = 0; row < 5; ++row)
        {
            g.setColour (juce::Colour (0xff64748b));
            g.setFont (getRegularFont (9.0f));
            const float rowH = l.curveStrip.getHeight() / 5.0f;
            // Rows are stored from 0 but numbered from 1. The 20 px for the number fit in the 22
            // px that helpCurveItemBounds leaves free.
            g.drawText (juce::String (row + 1), juce::Rectangle<float> (l.curveStrip.getX(), l.curveStrip.getY() + rowH * static_cast<float> (row), 20.0f, rowH),
                        juce::Justification::centred, false);
        }
        for (const auto& item : helpCurveItems)
            paintCurveItem (g, helpCurveItemBounds (l.curveStrip, item), item, accent);
    }

    // Footer.
    g.setColour (juce::Colour (0xff334155).withAlpha (0.5f));
    g.fillRect (juce::Rectangle<float> (l.card.getX() + 16.0f * s, l.footerY, l.card.getWidth() - 32.0f * s, 1.0f));
    // The box has no state of its own; it shows the option that pressHelpOverlay writes.
    const bool startup = options.showQuickStartOnOpen;
    g.setColour (startup ? accent : juce::Colour (0xff475569));
    g.fillRoundedRectangle (l.checkbox, 3.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (l.checkbox, 3.0f, 0.8f);
    if (startup)
    {
        g.setColour (juce::Colours::white);
        g.setFont (getSemiBoldFont (11.0f));
        g.drawText (juce::String::charToString (static_cast<juce::juce_wchar> (0x2713)), l.checkbox, juce::Justification::centred, false);
    }
    g.setColour (juce::Colour (0xffcbd5e1));
    g.setFont (getRegularFont (11.0f));
    g.drawText ("Startup", l.checkboxLabel, juce::Justification::centredLeft, false);

    // Judged by the background's brightness, with the same test as the press on this control, so
    // the lit half and the direction of the switch agree.
    const bool dark = currentBackgroundColour().getBrightness() < 0.5f;
    paintSegment (g, l.dark, true, false, dark, accent);
    paintSegment (g, l.light, false, true, ! dark, accent);
    paintSeparator (g, l.light.getX(), l.light.getY(), l.light.getBottom());
    paintLabel (g, l.dark, "Dark", dark, 11.0f * s);
    paintLabel (g, l.light, "Light", ! dark, 11.0f * s);

    static constexpr std::array<const char*, 3> scaleLabels { "100%", "125%", "150%" };
    for (int i = 0; i < 3; ++i)
    {
        const auto r = l.scale[static_cast<size_t> (i)];
        // The layout has already held s to 1..1.5, so an interface scale of 2 lights 150%, while
        // 1.1 lights none of the three. The tolerance of 0.01 absorbs float rounding.
        const bool selected = std::abs (s - (1.0f + 0.25f * static_cast<float> (i))) <= 0.01f;
        paintSegment (g, r, i == 0, i == 2, selected, accent);
        if (i < 2)
            paintSeparator (g, r.getRight(), r.getY(), r.getBottom());
        paintLabel (g, r, scaleLabels[static_cast<size_t> (i)], selected, 11.0f * s);
    }
}
