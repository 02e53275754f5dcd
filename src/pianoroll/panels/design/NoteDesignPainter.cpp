/*
 * Paints the Note Design panel from one layout and one fit. PianoRollEditor::paintNoteDesignPanel
 * limits the stored scroll, asks for the layout, works out where the panel is shown, and then runs
 * the helpers from back to front: card and header, picker, colour controls, tab content, buttons.
 * The helpers take positions from the layout and state such as the working colours, the picker
 * values and the open tab from the editor. They write nothing back; the scroll limit and the shown
 * bounds are stored by the entry method itself.
 */
#include "services/Fonts.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/design/NoteDesignSupport.h"
#include "pianoroll/panels/settings/SettingsPanelStyle.h"

// The Note Design panel's face: header, tabs, colour picker, the Color tab and the buttons.
// The Style and Expression tabs paint in NoteDesignTabPainter.cpp.

namespace
{
using namespace vt::roll::settings;
using vt::roll::NoteDesignLayout;

// Spreads colour a to colour b over exactly the width or height of r, so each end colour lands on
// an edge. Passing the same colour twice gives a flat fill, which colorTab uses for solid designs.
void fillPair (juce::Graphics& g, const Rect& r, float corner, std::uint32_t a, std::uint32_t b, bool horizontal = true)
{
    // Both gradient points share 0 on the other axis, so the blend runs straight across or
    // straight down.
    if (horizontal)
        g.setGradientFill (juce::ColourGradient (juce::Colour (a), r.getX(), 0.0f, juce::Colour (b), r.getRight(), 0.0f, false));
    else
        g.setGradientFill (juce::ColourGradient (juce::Colour (a), 0.0f, r.getY(), juce::Colour (b), 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, corner);
}

// One look for two-way choices: the caller passes the state, and an active button takes the accent
// colour for fill, outline and white text. Nothing is remembered here.
void toggleButton (juce::Graphics& g, const Rect& r, const juce::String& text, bool active, float fontHeight)
{
    const auto a = accent();
    g.setColour (active ? a.withAlpha (0.25f) : juce::Colour (0xff1e293b));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (active ? a : juce::Colour (0xff334155));
    g.drawRoundedRectangle (r, 3.0f, 1.0f);
    paintText (g, r, getSemiBoldFont (fontHeight), active ? juce::Colours::white : juce::Colour (0xff64748b), text,
               juce::Justification::centred);
}

// For actions without an on or off state. Only the fill strength varies: OK passes 0.3 to stand
// out more than "+ Save" at the default 0.2.
void accentButton (juce::Graphics& g, const Rect& r, const juce::String& text, float fontHeight, float fill = 0.2f)
{
    const auto a = accent();
    g.setColour (a.withAlpha (fill));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (a);
    g.drawRoundedRectangle (r, 3.0f, 0.8f);
    paintText (g, r, getSemiBoldFont (fontHeight), a, text, juce::Justification::centred);
}

// Draws the saturation and brightness square and the hue bar, with their markers placed by the
// inverse of the sums in setSquare and setHue. Both sides scale by l.q, so a change to one mapping
// needs the same change in the other.
void picker (juce::Graphics& g, const PianoRollEditor& roll, const NoteDesignLayout& l)
{
    const auto& sq = l.square;
    const float q = l.q;
    {
        // The rounded clip gives the two plain rectangle fills their corners. It ends with this
        // block, so the outline and the marker can reach past the square's edge.
        juce::Graphics::ScopedSaveState save (g);
        juce::Path clip;
        clip.addRoundedRectangle (sq, 4.0f);
        g.reduceClipRegion (clip);
        // HSV(h, s, v) is v times the mix of white and the pure hue by s: a white-to-hue
        // gradient across, darkened downwards by black of growing alpha.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white, sq.getX(), 0.0f,
                                                 juce::Colour::fromHSV (roll.pickerHue, 1.0f, 1.0f, 1.0f), sq.getRight(), 0.0f, false));
        g.fillRect (sq);
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, sq.getY(), juce::Colours::black, 0.0f,
                                                 sq.getBottom(), false));
        g.fillRect (sq);
    }
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (sq, 4.0f, 1.0f);
    // Saturation grows to the right and brightness grows upwards, hence the 1 - brightness. With q
    // = 100, saturation 0.25 and brightness 0.75, the marker sits 25 right of and 25 below the top
    // left corner.
    const float mx = sq.getX() + q * roll.pickerSaturation, my = sq.getY() + q * (1.0f - roll.pickerBrightness);
    // A dark ring just outside the white one keeps the marker visible on pale and dark colours
    // alike.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (mx - 6.0f, my - 6.0f, 12.0f, 12.0f, 1.0f);
    g.setColour (juce::Colours::white);
    g.drawEllipse (mx - 5.0f, my - 5.0f, 10.0f, 10.0f, 1.5f);

    const auto& hb = l.hueBar;
    // Hue is circular, so both ends are the same red. The five stops between lie at sixths, for
    // example i = 2 gives hue 1/3, pure green. Between neighbouring stops only one RGB channel
    // changes, so plain blending follows the hue circle.
    juce::ColourGradient hues (juce::Colour::fromHSV (0.0f, 1.0f, 1.0f, 1.0f), 0.0f, hb.getY(), juce::Colour::fromHSV (0.0f, 1.0f, 1.0f, 1.0f),
                               0.0f, hb.getBottom(), false);
    for (int i = 1; i < 6; ++i)
        hues.addColour (i / 6.0, juce::Colour::fromHSV (static_cast<float> (i) / 6.0f, 1.0f, 1.0f, 1.0f));
    g.setGradientFill (hues);
    g.fillRect (hb);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (hb, 3.0f, 1.0f);
    g.setColour (juce::Colours::white);
    // The line overhangs the bar by 2 on each side so that it stands out from the hues behind it.
    g.fillRect (hb.getX() - 2.0f, hb.getY() + q * roll.pickerHue, hb.getWidth() + 4.0f, 1.0f);
}

// Draws the named pairs, the name entry and the saved designs at their scrolled places. The caller
// has already set the clip that cuts off what lies outside the tab area.
void colorTab (juce::Graphics& g, const PianoRollEditor& roll, const NoteDesignLayout& l)
{
    const auto a = accent();
    for (size_t i = 0; i < l.presets.size(); ++i)
    {
        const auto& pair = vt::roll::namedColourPairs[i];
        const auto& r = l.presets[i];
        // A pair is lit by comparing colours, not by remembering a press, so the highlight goes as
        // soon as the picker changes either colour.
        const bool on = pair.a == roll.designColourA && pair.b == roll.designColourB;
        g.setColour (on ? a.withAlpha (0.2f) : juce::Colour (0xff2a2f3a));
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (on ? a : juce::Colour (0xff3d4555));
        g.drawRoundedRectangle (r, 4.0f, on ? 1.5f : 0.8f);
        // The name is centred in the top 26 of the tile, which leaves the strip from 27 to 34 for
        // the pair's colours.
        paintText (g, r.withHeight (26.0f), on ? getSemiBoldFont (12.0f) : getRegularFont (11.0f), on ? a : juce::Colour (0xffb0b8c8),
                   pair.name, juce::Justification::centred);
        fillPair (g, { r.getX() + 3.0f, r.getY() + 27.0f, r.getWidth() - 6.0f, 7.0f }, 2.0f, pair.a, pair.b);
    }
    paintText (g, l.savedLabel, getSemiBoldFont (12.0f), a, "Saved Designs");
    accentButton (g, l.saveButton, "+ Save", 11.0f);
    if (roll.designNameEntryOpen)
    {
        g.setColour (juce::Colour (0xff1e293b));
        g.fillRoundedRectangle (l.nameEntry, 3.0f);
        g.setColour (a);
        g.drawRoundedRectangle (l.nameEntry, 3.0f, 1.0f);
        // An empty entry shows the name that saveDesignFromEntry would give: with two designs
        // saved, "Design 3". Keep the two expressions alike. The trailing underscore is a drawn
        // caret and is not part of the text.
        const auto text = roll.designNameText.isEmpty() ? "Design " + juce::String (roll.savedDesigns.size() + 1) : roll.designNameText;
        paintText (g, l.nameEntry.withTrimmedLeft (6.0f), getRegularFont (11.0f), juce::Colours::white, text + "_");
        accentButton (g, l.nameOk, "OK", 10.0f, 0.3f);
    }
    // Whether the message shows depends on the layout's rectangle having an area; the number of
    // designs is not tested here.
    if (! l.emptyList.isEmpty())
        paintText (g, l.emptyList, getRegularFont (10.0f), juce::Colour (0xff4a5568), "No saved designs", juce::Justification::centred);
    // Rows and designs are both bounded, so the shorter list ends the loop. The delete boxes are
    // read with the same index, so the layout must supply one for each row.
    for (size_t i = 0; i < l.designRows.size() && i < roll.savedDesigns.size(); ++i)
    {
        const auto& d = roll.savedDesigns[i];
        const auto& r = l.designRows[i];
        const bool on = d.colA == roll.designColourA && d.colB == roll.designColourB;
        g.setColour (on ? a.withAlpha (0.15f) : juce::Colour (0xff1a2030));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (on ? a.withAlpha (0.5f) : juce::Colour (0xff2a3040));
        g.drawRoundedRectangle (r, 3.0f, 0.8f);
        // A solid design may still hold a different second colour, so its swatch repeats colA to
        // show what it looks like in use.
        fillPair (g, { r.getX() + 4.0f, r.getY() + 5.0f, 36.0f, 18.0f }, 2.0f, d.colA, d.grad ? d.colB : d.colA);
        // The text starts 46 in, past the swatch, and stops 26 short of the right edge to leave
        // room for the delete box: a row 200 wide gives 128 for the name.
        paintText (g, { r.getX() + 46.0f, r.getY(), r.getWidth() - 72.0f, r.getHeight() }, on ? getSemiBoldFont (11.0f) : getRegularFont (11.0f),
                   on ? a : juce::Colour (0xffc0c8d8), d.name);
        const auto& del = l.designDeletes[i];
        g.setColour (juce::Colour (0x44ef4444));
        g.fillRoundedRectangle (del, 2.0f);
        // The bytes are UTF-8 and need the explicit pointer type, because juce::String expects
        // ASCII from a plain char pointer.
        paintText (g, del, getSemiBoldFont (10.0f), juce::Colour (0xffef4444), juce::String (juce::CharPointer_UTF8 ("\xc3\x97")),
                   juce::Justification::centred);
    }
}
// Has to run first, as its card is the background that the rest of the panel is painted on.
void noteDesignHeader (juce::Graphics& g, const PianoRollEditor& roll, const NoteDesignLayout& l)
{
    const auto a = accent();
    paintGradientCard (g, l.panel, juce::Colour (0xf20e1220), juce::Colour (0xf2060a12));
    paintText (g, l.title, getSemiBoldFont (18.0f), juce::Colours::white, "Note Design");
    {
        const auto& r = l.defaultToggle;
        const bool on = roll.autoColour;
        g.setColour (on ? a.withAlpha (0.2f) : juce::Colour (0xff1e293b));
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (on ? a : juce::Colour (0xff475569));
        g.drawRoundedRectangle (r, 4.0f, 1.0f);
        paintText (g, r, getSemiBoldFont (11.0f), on ? a : juce::Colour (0xff94a3b8), on ? "Default ON" : "Default",
                   juce::Justification::centred);
    }
    // The same test as in applyPickedColour decides this text, so it tells the user where the
    // picker's colour will go.
    paintText (g, l.subtitle, getRegularFont (11.0f), a,
               roll.noteDesignTab == 2 && roll.selectedGradientStop >= 0 ? "Editing expression gradient stop color"
                                                                         : "Set note color, gradient, and style");
    g.setColour (juce::Colour (0xff0a0e18));
    g.fillRoundedRectangle (l.tabBar, 4.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (l.tabBar, 4.0f, 0.8f);
    static const std::array<const char*, 3> tabNames { "Color", "Style", "Expression" };
    for (size_t i = 0; i < 3; ++i)
    {
        const auto& r = l.tabs[i];
        const bool on = roll.noteDesignTab == static_cast<int> (i);
        if (on)
        {
            g.setGradientFill (juce::ColourGradient (darker (a, 0.2f), 0.0f, r.getY(), darker (a, 0.55f), 0.0f, r.getBottom(), false));
            g.fillRoundedRectangle (r, 3.0f);
        }
        paintText (g, r, on ? getSemiBoldFont (13.0f) : getRegularFont (12.0f), on ? juce::Colours::white : juce::Colour (0xff94a3b8),
                   tabNames[i], juce::Justification::centred);
    }
}

/** The preview, the Solid/Gradient and Top/Bottom toggles and the quick swatches beside the picker. */
void noteDesignColours (juce::Graphics& g, const PianoRollEditor& roll, const NoteDesignLayout& l)
{
    const auto a = accent();
    // The gradient runs downwards, with colour A at the top and B at the bottom, in line with the
    // Top and Bottom buttons.
    if (roll.designGradient)
        fillPair (g, l.preview, 4.0f, roll.designColourA, roll.designColourB, false);
    else
    {
        g.setColour (juce::Colour (roll.designColourA));
        g.fillRoundedRectangle (l.preview, 4.0f);
    }
    g.setColour (a);
    g.drawRoundedRectangle (l.preview, 4.0f, 1.0f);
    // Shows the end being edited, without alpha: 0xff60a5fa reads "#60A5FA".
    paintText (g, l.colourText, getRegularFont (11.0f), juce::Colour (0xffcbd5e1),
               "#" + juce::Colour (roll.designEditingBottom ? roll.designColourB : roll.designColourA).toDisplayString (false),
               juce::Justification::centred);
    toggleButton (g, l.solid, "Solid", ! roll.designGradient, 12.0f);
    toggleButton (g, l.gradient, "Gradient", roll.designGradient, 12.0f);
    // pressNoteDesignPanel tests the same flag before it takes a press on Top or Bottom, so what
    // is not drawn does not respond.
    if (roll.designGradient)
        for (const bool bottom : { false, true })
        {
            const auto& r = bottom ? l.bottom : l.top;
            const juce::Colour c (bottom ? roll.designColourB : roll.designColourA);
            g.setColour (c);
            g.fillRoundedRectangle (r, 3.0f);
            const bool edited = roll.designEditingBottom == bottom;
            g.setColour (edited ? juce::Colours::white : juce::Colour (0xff475569));
            g.drawRoundedRectangle (r, 3.0f, edited ? 2.0f : 1.0f);
            // Brightness is the largest RGB channel. For 0xff16a34a that is 163 / 255, about 0.64,
            // so the label turns black.
            paintText (g, r, getSemiBoldFont (12.0f), c.getBrightness() > 0.5f ? juce::Colours::black : juce::Colours::white,
                       bottom ? "Bottom" : "Top", juce::Justification::centred);
        }
    if (l.swatchesShown)
        for (size_t i = 0; i < 6; ++i)
        {
            const auto& pair = vt::roll::namedColourPairs[i];
            fillPair (g, l.quickSwatches[i], 3.0f, pair.a, pair.b);
            if (pair.a == roll.designColourA && pair.b == roll.designColourB)
            {
                g.setColour (juce::Colours::white);
                g.drawRoundedRectangle (l.quickSwatches[i], 3.0f, 1.5f);
            }
        }
}

// Takes the editor as non-const because the Style and Expression painters ask for it that way.
void noteDesignTabArea (juce::Graphics& g, PianoRollEditor& roll, const NoteDesignLayout& l)
{
    g.setColour (accent().withAlpha (0.2f));
    g.fillRect (l.x0, l.ys - 4.0f, l.W, 1.0f);
    g.fillRect (l.x0, l.ys - 2.0f, l.W, 1.0f);
    // The clip lasts to the end of the function, so it covers the tab content and the fade but not
    // the two separator lines above.
    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (l.tabArea.toNearestInt());
    if (roll.noteDesignTab == 1)
        vt::roll::paintStyleTab (g, roll, l);
    else if (roll.noteDesignTab == 2)
        vt::roll::paintExpressionTab (g, roll, l);
    else
        colorTab (g, roll, l);
    // Drawn after the content so that rows scrolled under the top edge fade out over 20 units. At
    // scroll 0 nothing is hidden above, so there is no fade.
    if (roll.noteDesignScroll > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xe00f172a), 0.0f, l.ys, juce::Colours::transparentBlack, 0.0f,
                                                 l.ys + 20.0f, false));
        g.fillRect (l.tabArea.withHeight (20.0f));
    }
}

/** Cancel and Apply; `mouse` is the pointer on the panel as laid out (for the hover looks). */
void noteDesignButtons (juce::Graphics& g, const NoteDesignLayout& l, juce::Point<float> mouse)
{
    const auto a = accent();
    const bool overCancel = hits (l.cancel, mouse), overApply = hits (l.apply, mouse);
    g.setColour (overCancel ? juce::Colour (0xff2a3040) : juce::Colour (0xff1e293b));
    g.fillRoundedRectangle (l.cancel, 5.0f);
    g.setColour (overCancel ? juce::Colour (0xff475569) : juce::Colour (0xff334155));
    g.drawRoundedRectangle (l.cancel, 5.0f, 1.0f);
    paintText (g, l.cancel, getSemiBoldFont (13.0f), overCancel ? juce::Colours::white : juce::Colour (0xff94a3b8), "Cancel",
               juce::Justification::centred);
    g.setColour (overApply ? darker (a, 0.2f) : a.withAlpha (0.25f));
    g.fillRoundedRectangle (l.apply, 5.0f);
    paintText (g, l.apply, getSemiBoldFont (13.0f), juce::Colours::white, "Apply", juce::Justification::centred);
}
} // namespace

// Does nothing while the panel is closed. The order matters: the scroll limit comes before the
// final layout, and the fit is made from that layout.
void PianoRollEditor::paintNoteDesignPanel (juce::Graphics& g)
{
    if (! noteDesignPanelOpen)
        return;
    auto l = vt::roll::noteDesignLayoutFor (*this);
    const float visible = l.tabArea.getHeight();
    // Content of 300 in a view of 200 can scroll by 100 at most, so a stored 150 becomes 100.
    // Content shorter than the view gives 0 through the inner max.
    const float limited = std::max (0.0f, std::min (noteDesignScroll, std::max (0.0f, l.contentHeight - visible)));
    // The layout's rectangles already include the scroll, so a corrected value needs a fresh
    // layout. An in-range value passes through min and max unchanged, which makes the exact float
    // comparison sound.
    if (limited != noteDesignScroll)
    {
        noteDesignScroll = limited;
        l = vt::roll::noteDesignLayoutFor (*this);
    }
    const auto fit = vt::roll::noteDesignFit (*this, l);
    noteDesignPanelBounds = fit.shown.toFloat();
    // Without a point on the panel, the pointer is put far outside so that neither button gets its
    // hover look.
    const auto mouse = fit.toNatural (getEnvironment().mousePosition (*this)).value_or (juce::Point<float> (-1.0e6f, -1.0e6f));
    vt::roll::paintFitted (g, fit, [this, &l, mouse] (juce::Graphics& panel) {
        noteDesignHeader (panel, *this, l);
        picker (panel, *this, l);
        noteDesignColours (panel, *this, l);
        noteDesignTabArea (panel, *this, l);
        noteDesignButtons (panel, l, mouse);
    });
}
