/*
 * Paints the open Design panel in one pass from a single layout: the frame and title first, then
 * the scrolling sections inside a clip, then the scroll bar over them. Colours come from the
 * current skin, the rows from the saved themes and the values from the roll's own fields. Painting
 * also changes state: it limits the scroll offset, stores the content height, and moves, shows or
 * hides the hex entry. The hover look is worked out anew on each paint from the mouse position,
 * with the same test that presses use.
 */
#include "services/Fonts.h"
#include "services/SavedThemes.h"
#include "services/SkinManager.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/design/DesignPanel.h"
#include "pianoroll/panels/settings/SettingsPanelStyle.h"
#include "pianoroll/view/SpriteCache.h"

// The Design panel's face. Everything is placed by layoutDesignPanel, which the press and drag
// handlers read too; the painter also keeps the scroll offset inside the content.

namespace
{
using namespace vt::roll::settings;
using vt::roll::DesignLayout;

const juce::Colour label (0xffcbd5e1), dim (0xff94a3b8);

void header (juce::Graphics& g, const Rect& r, const juce::String& text)
{
    paintText (g, r, getSemiBoldFont (13.0f), accent(), text);
}

// Two lines one pixel high with a one-pixel gap between them; they do not grow with the scale.
void divider (juce::Graphics& g, const DesignLayout& l, float y)
{
    g.setColour (accent().withAlpha (0.2f));
    g.fillRect (l.x0, y, l.w, 1.0f);
    g.fillRect (l.x0, y + 2.0f, l.w, 1.0f);
}

// Draws a small model of the roll in the skin's own colours, with the name beneath. The result is
// kept as a sprite, so it may depend only on what the caller puts in the sprite's key: the hit
// area, the scale, the skin's colours and name, the accent and the two flags.
void skinTile (juce::Graphics& g, const DesignLayout& l, const SkinManager::Skin& skin, Rect hit, bool current, bool hover)
{
    const float s = l.s, k = hit.getWidth();
    const Rect preview (hit.getX(), hit.getY(), k, 44.0f * s);
    const auto a = accent();
    if (current)
    {
        // The glow goes down before the background, which then covers its inner part and leaves
        // only the rim visible.
        juce::Path glow;
        glow.addRoundedRectangle (preview, 5.0f * s);
        juce::DropShadow (a.withAlpha (0.4f), 6, {}).drawForPath (g, glow);
    }
    g.setColour (juce::Colour (skin.background));
    g.fillRoundedRectangle (preview, 5.0f * s);
    // From here on, offsets count from the preview's corner. The model holds two notes, two grid
    // lines and an accent strip that ends at 39s, inside the preview's 44s.
    const float x = preview.getX(), y = preview.getY();
    g.setColour (juce::Colour (skin.note));
    g.fillRoundedRectangle (x + 4.0f * s, y + 6.0f * s, 18.0f * s, 4.0f * s, 1.5f);
    g.setColour (juce::Colour (skin.note).withAlpha (0.6f));
    g.fillRoundedRectangle (x + 12.0f * s, y + 14.0f * s, 14.0f * s, 4.0f * s, 1.5f);
    g.setColour (juce::Colour (skin.grid));
    g.fillRect (x + 4.0f * s, y + 22.0f * s, k - 8.0f * s, 1.0f);
    g.fillRect (x + 4.0f * s, y + 30.0f * s, k - 8.0f * s, 1.0f);
    g.setColour (juce::Colour (skin.accent));
    g.fillRoundedRectangle (x + 4.0f * s, y + 36.0f * s, k - 8.0f * s, 3.0f * s, 1.5f);
    // Being current outranks being hovered, so pointing at the skin in use changes nothing about
    // its tile.
    g.setColour (current ? a.withAlpha (0.9f) : hover ? a.withAlpha (0.6f) : juce::Colour (0x30ffffff));
    g.drawRoundedRectangle (preview, 5.0f * s, current ? 2.0f : hover ? 1.2f : 0.8f);
    paintText (g, { x, y + 45.0f * s, k, 16.0f * s }, getRegularFont (9.0f), current ? juce::Colours::white : hover ? label : dim, skin.name,
               juce::Justification::centred);
}

// Hovering adds 0.15 to the fill's opacity, taking "+ Save" from 0.2 to 0.35 and "OK" from 0.3 to
// 0.45. A fill above 0.85 would leave the range withAlpha accepts.
void accentButton (juce::Graphics& g, const Rect& r, const juce::String& text, float fontHeight, float fill, bool hover)
{
    const auto a = accent();
    g.setColour (a.withAlpha (hover ? fill + 0.15f : fill));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (a);
    g.drawRoundedRectangle (r, 3.0f, 0.8f);
    paintText (g, r, getSemiBoldFont (fontHeight), a, text, juce::Justification::centred);
}

void pipette (juce::Graphics& g, const Rect& box, float s, juce::Colour ink)
{
    // A dropper on a 24-unit grid: the bulb at the top right, the glass down to the tip.
    juce::Path p;
    p.startNewSubPath (15.0f, 4.0f);
    p.lineTo (20.0f, 9.0f);
    p.startNewSubPath (13.0f, 6.0f);
    p.lineTo (18.0f, 11.0f);
    p.startNewSubPath (16.0f, 9.0f);
    p.lineTo (7.0f, 18.0f);
    p.lineTo (5.0f, 19.0f);
    p.lineTo (6.0f, 17.0f);
    p.lineTo (15.0f, 8.0f);
    const float size = 14.0f * s;
    // The 24-unit grid is shrunk to 14s and centred: in a box of 24 × 20 at scale 1 it starts 5
    // from the left and 3 from the top. The path is transformed before it is stroked, so the pen
    // width below is in final pixels.
    p.applyTransform (juce::AffineTransform::scale (size / 24.0f).translated (box.getCentreX() - size / 2.0f, box.getCentreY() - size / 2.0f));
    g.setColour (ink);
    g.strokePath (p, juce::PathStrokeType (1.5f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// marker is the place along the bar from 0 to 1, and colourAt gives the colour at any such place.
// The bar knows nothing of hue or saturation; the caller's function decides what it shows.
void bar (juce::Graphics& g, const Rect& r, float marker, const std::function<juce::Colour (float)>& colourAt, int pieces, bool hover)
{
    // Red, green and blue are piecewise linear along each bar (six pieces around the hue
    // circle, one for saturation and brightness), so one gradient with those stops draws it.
    juce::ColourGradient ramp (colourAt (0.0f), r.getX(), 0.0f, colourAt (1.0f), r.getRight(), 0.0f, false);
    // Only the inner stops are added, as the constructor set both ends: six pieces give stops at
    // 1/6 to 5/6, and one piece adds none.
    for (int i = 1; i < pieces; ++i)
    {
        const float f = static_cast<float> (i) / static_cast<float> (pieces);
        ramp.addColour (f, colourAt (f));
    }
    g.setGradientFill (ramp);
    g.fillRect (r);
    g.setColour (hover ? juce::Colour (0xffcbd5e1) : juce::Colour (0xff334155));
    g.drawRoundedRectangle (r, 2.0f, hover ? 1.0f : 0.6f);
    g.setColour (juce::Colours::white);
    // The marker is one pixel wide and stands out by one pixel above and below. At 1.0 it lies
    // just right of the bar, which is why the bar's hover area is a little larger than the bar.
    g.fillRect (r.getX() + marker * r.getWidth(), r.getY() - 1.0f, 1.0f, r.getHeight() + 2.0f);
}

/** A light veil over a hovered button. */
void veil (juce::Graphics& g, const Rect& r, float corner)
{
    g.setColour (juce::Colour (0x16ffffff));
    g.fillRoundedRectangle (r, corner);
}
} // namespace

void PianoRollEditor::paintDesignPanel (juce::Graphics& g)
{
    if (! designPanelOpen)
        return;
    // Not const, because a corrected scroll offset calls for a second layout.
    auto l = vt::roll::designLayoutFor (*this);
    // The scroll limit of the last content height holds before anything is drawn.
    const float limited = vt::roll::clampDesignScroll (designPanelScroll, l.contentHeight, l.visibleHeight);
    // The offset is built into every rectangle, so limiting it means laying out again. If the view
    // is at the end and one saved theme goes, the content is 31s shorter, the offset drops by as
    // much and all rows move down. One repeat is enough, since the content height does not depend
    // on the offset.
    if (limited != designPanelScroll)
    {
        designPanelScroll = limited;
        l = vt::roll::designLayoutFor (*this);
    }
    // Kept on the roll only after the layout has settled, so it matches what is about to be drawn.
    designContentHeight = l.contentHeight;
    const float s = l.s, x0 = l.x0, w = l.w;
    const auto a = accent();
    auto& skins = SkinManager::getInstance();
    const auto& skin = skins.getCurrentSkin();
    using vt::roll::DesignControl;
    // Asked at paint time rather than remembered from the last move, so when the content scrolls
    // under a resting pointer, the control now beneath it lights up.
    const auto hover = vt::roll::designControlAt (l, getEnvironment().mousePosition (*this), customColourSlot >= 0, themeNameEntryOpen);
    // Leaving out i means any index. That suits the single controls, whose index is -1, and the
    // scale buttons, where hover.index then says which one.
    const auto over = [&hover] (DesignControl c, size_t i = static_cast<size_t> (-1)) {
        return hover.control == c && (i == static_cast<size_t> (-1) || hover.index == static_cast<int> (i));
    };

    const auto& panel = l.panel;
    fillVerticalGradient (g, panel, 4.0f, juce::Colour (0xf2141418), juce::Colour (0xf20a0a0e));
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (panel.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffff));
    // The highlight stops 4 pixels short on both sides to stay clear of the rounded corners.
    g.fillRect (panel.getX() + 4.0f, panel.getY(), panel.getWidth() - 8.0f, 1.0f);
    paintText (g, l.title, getSemiBoldFont (20.0f), juce::Colours::white, "Design");
    {
        // The cross is drawn, not set in type: the interface font has no glyph for it.
        const auto c = l.close.getCentre();
        // Half the length of the cross, which is 9s across in a button of 26s and so grows with
        // the scale.
        const float r = 4.5f * l.s;
        g.setColour (over (DesignControl::close) ? juce::Colours::white : juce::Colour (0x99ffffff));
        g.drawLine (c.x - r, c.y - r, c.x + r, c.y + r, 1.5f);
        g.drawLine (c.x - r, c.y + r, c.x + r, c.y - r, 1.5f);
    }

    {
        // The saved state ends with this block and takes the clip with it, so the scroll bar
        // further down is drawn unclipped. Rows partly scrolled out are cut at the content's edge
        // instead of running over the title.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (l.content.toNearestInt());

        paintText (g, l.uiScaleLabel, getSemiBoldFont (11.0f), label, "UI Scale");
        // A stored value outside the range lights the nearest end: 90 counts as 100. A value
        // between the steps, such as 110, lights no button.
        const int current = juce::jlimit (100, 150, globalOptions().uiScalePercent);
        std::vector<Segment> segments;
        for (size_t i = 0; i < 3; ++i)
        {
            const int v = 100 + 25 * static_cast<int> (i);
            segments.push_back ({ l.scaleButtons[i], juce::String (v) + "%", v == current });
        }
        // The shadow is drawn first, under the union of the outer buttons, so the three read as
        // one raised strip with no shadows between them.
        juce::DropShadow (juce::Colour (0x40000000), 3, { 0, 2 })
            .drawForRectangle (g, l.scaleButtons[0].getUnion (l.scaleButtons[2]).toNearestInt());
        paintSegmentedRow (g, segments, 2.5f, 11.0f);
        // over has just confirmed that a scale button is hovered, so hover.index is from 0 to 2
        // here and the cast is valid.
        if (over (DesignControl::scaleButton))
            veil (g, l.scaleButtons[static_cast<size_t> (hover.index)].reduced (1.0f), 2.5f);

        header (g, l.themesHeader, "THEMES");
        auto& tileSprites = designSkinTiles;
        // Runs over the tiles laid out, not over the skins, as the layout stops at 15. The tile's
        // index is also the skin's index.
        for (size_t i = 0; i < l.skinTiles.size(); ++i)
        {
            // A tile (with the current one's blurred glow) is drawn once and copied while
            // nothing it shows changes; only the current one needs room for its glow.
            const auto& tile = skins.getSkin (static_cast<int> (i));
            const auto& hit = l.skinTiles[i];
            const bool isCurrent = static_cast<int> (i) == skins.getCurrentIndex(), lit = over (DesignControl::skinTile, i);
            // The list in braces is the sprite's key and has to name everything skinTile reads. If
            // a new input to skinTile is left out of it, the tile can go on showing an old
            // picture. A double holds a 32-bit colour exactly. The area is wider for the current
            // tile because its shadow has a radius of 6, which 8s covers at scale 1 and above.
            tileSprites.draw (g, hit.expanded (isCurrent ? 8.0f * s : 1.0f),
                              { hit.getX(), hit.getY(), hit.getWidth(), hit.getHeight(), s, static_cast<double> (tile.background),
                                static_cast<double> (tile.note), static_cast<double> (tile.grid), static_cast<double> (tile.accent),
                                static_cast<double> (a.getARGB()), isCurrent ? 1.0 : 0.0, lit ? 1.0 : 0.0,
                                static_cast<double> (tile.name.hashCode64()) },
                              [&] (juce::Graphics& sg) { skinTile (sg, l, tile, hit, isCurrent, lit); });
        }
        divider (g, l, l.themesDivider);

        header (g, l.savedHeader, "SAVED THEMES");
        accentButton (g, l.saveButton, "+ Save", 10.0f, 0.2f, over (DesignControl::saveButton));
        if (themeNameEntryOpen)
        {
            g.setColour (juce::Colour (0xff1e293b));
            g.fillRoundedRectangle (l.nameEntry, 3.0f);
            g.setColour (a);
            g.drawRoundedRectangle (l.nameEntry, 3.0f, 1.0f);
            // The entry is painted, not a text component; the underscore stands in for the caret.
            // An empty name shows the one it would be saved under. The width leaves out 50s so
            // that the text ends before the OK button.
            paintText (g, { x0 + 6.0f, l.nameEntry.getY(), w - 50.0f * s, l.nameEntry.getHeight() }, getRegularFont (11.0f),
                       juce::Colours::white, (themeNameText.isEmpty() ? juce::String ("My Theme") : themeNameText) + "_");
            accentButton (g, l.nameOk, "OK", 10.0f, 0.3f, over (DesignControl::nameOk));
        }
        // The layout fills this rectangle only when there are no themes and the name entry is
        // closed, so no further test is needed.
        if (! l.emptyList.isEmpty())
            paintText (g, l.emptyList, getRegularFont (9.0f), juce::Colour (0xff475569), "No saved themes yet");
        const auto& themes = getSavedThemes();
        // The rows come from the layout's count and the names from the list itself; stopping at
        // the shorter of the two keeps both indices valid.
        for (size_t i = 0; i < l.savedRows.size() && i < themes.size(); ++i)
        {
            const auto& row = l.savedRows[i];
            // A row is not lit while the pointer is on its delete button, since the hit test
            // reports only the button. The two therefore never light together.
            const bool lit = over (DesignControl::savedRow, i);
            g.setColour (juce::Colour (lit ? 0xff1a2436 : 0xff141c2a));
            g.fillRoundedRectangle (row, 4.0f);
            g.setColour (juce::Colour (lit ? 0xff334155 : 0xff1e293b));
            g.drawRoundedRectangle (row, 4.0f, 0.5f);
            float cx = x0 + 6.0f * s;
            // Five of the eight slots stand for the theme: background, header, accent, note and
            // grid. The chips advance cx by 16s each, and the name starts where they leave it.
            for (const int slot : { 0, 1, 2, 4, 5 })
            {
                g.setColour (juce::Colour (themes[i].getColour (slot)));
                g.fillRoundedRectangle (cx, row.getCentreY() - 6.0f * s, 14.0f * s, 12.0f * s, 2.0f);
                cx += 16.0f * s;
            }
            // The name starts 6s after the last chip and ends 22s before the row's right edge, 4s
            // clear of the delete button.
            paintText (g, { cx + 6.0f * s, row.getY(), row.getRight() - 22.0f * s - cx - 6.0f * s, row.getHeight() },
                       getRegularFont (9.5f), label, themes[i].name);
            const auto& del = l.savedDeletes[i];
            g.setColour (juce::Colour (over (DesignControl::savedDelete, i) ? 0x88ef4444 : 0x44ef4444));
            g.fillRoundedRectangle (del, 2.0f);
            // The cross is given as UTF-8 bytes, so it is wrapped in CharPointer_UTF8 rather than
            // passed as a plain literal.
            paintText (g, del, getSemiBoldFont (9.0f), juce::Colour (0xffef4444), juce::String (juce::CharPointer_UTF8 ("\xc3\x97")),
                       juce::Justification::centred);
        }
        divider (g, l, l.savedDivider);

        header (g, l.customHeader, "CUSTOM COLORS");
        // The order is that of the skin's colour slots; index 6, for example, is the slot whose
        // colour writeCustomSlotColour also copies to the playhead.
        static const std::array<const char*, 8> slotNames { "Bg", "Header", "Accent", "Acc 2", "Note", "Grid", "Playhead", "Play" };
        for (size_t i = 0; i < 8; ++i)
        {
            // The swatches show the skin in use, even when it is not the Custom one. The first
            // edit copies that skin, so the other swatches keep their colours.
            const juce::Colour c (skin.getColour (static_cast<int> (i)));
            g.setColour (c);
            g.fillRoundedRectangle (l.swatches[i], 3.0f * s);
            const bool edited = customColourSlot == static_cast<int> (i);
            g.setColour (edited ? juce::Colours::white : juce::Colour (0x35ffffff));
            g.drawRoundedRectangle (l.swatches[i], 3.0f * s, edited ? 1.5f : 0.6f);
            // The slot being edited already has a full white border, so it gets no hover ring.
            if (! edited && over (DesignControl::swatch, i))
            {
                g.setColour (juce::Colours::white.withAlpha (0.7f));
                g.drawRoundedRectangle (l.swatches[i].reduced (1.0f), 3.0f * s, 1.0f);
            }
            paintText (g, l.swatches[i], getSemiBoldFont (8.0f),
                       c.getBrightness() > 0.5f ? juce::Colours::black.withAlpha (0.6f) : juce::Colours::white.withAlpha (0.6f), slotNames[i],
                       juce::Justification::centred);
        }
        if (customColourSlot >= 0)
        {
            // Local copies, so the ramp functions below capture plain values instead of the
            // editor.
            const float h = customHue, sat = customSaturation, b = customBrightness;
            static const std::array<const char*, 3> names { "H", "S", "B" };
            const std::array<float, 3> values { h, sat, b };
            // Each ramp varies one value and holds the others: saturation and brightness are shown
            // for the colour being edited, while hue is shown at full strength, so its bar stays
            // readable even for a grey or black.
            const std::array<std::function<juce::Colour (float)>, 3> ramps {
                [] (float f) { return juce::Colour::fromHSV (f, 1.0f, 1.0f, 1.0f); },
                [h, b] (float f) { return juce::Colour::fromHSV (h, f, b, 1.0f); },
                [h, sat] (float f) { return juce::Colour::fromHSV (h, sat, f, 1.0f); },
            };
            for (size_t i = 0; i < 3; ++i)
            {
                paintText (g, l.barLabels[i], getRegularFont (10.0f), dim, names[i]);
                // Hue needs six pieces because its channels bend at every sixth of the circle; the
                // other two run straight from end to end.
                bar (g, l.bars[i], values[i], ramps[i], i == 0 ? 6 : 1, over (DesignControl::colourBar, i));
            }
            // Built from the three values and always opaque, so the preview and the hex text show
            // no alpha even if the slot has one.
            const auto edited = juce::Colour::fromHSV (h, sat, b, 1.0f);
            g.setColour (edited);
            g.fillRoundedRectangle (l.preview, 2.0f);
            g.setColour (juce::Colour (0xff475569));
            g.drawRoundedRectangle (l.preview, 2.0f, 0.6f);
            // The painted field is left out while the entry is open, because the entry stands in
            // the same place.
            if (hexEditor == nullptr)
            {
                g.setColour (juce::Colour (0xff0d1117));
                g.fillRoundedRectangle (l.hexField, 3.0f);
                g.setColour (juce::Colour (over (DesignControl::hexField) ? 0xff64748b : 0xff334155));
                g.drawRoundedRectangle (l.hexField, 3.0f, 0.6f);
                paintText (g, l.hexField.withTrimmedLeft (6.0f), getRegularFont (11.0f), dim, "#" + edited.toDisplayString (false));
            }
            else
            {
                // The entry follows its field as the content scrolls and hides while the field is
                // scrolled out of the panel or a card or dialog drawn over the panel covers it.
                hexEditor->setBounds (l.hexField.toNearestInt());
                // The entry is a child component and is not cut by the clip set above, so it is
                // hidden as soon as any part of its field leaves the content.
                hexEditor->setVisible (l.content.contains (l.hexField) && ! coveredOver (RollLayer::designPanel, hexEditor->getBounds()));
            }
            const bool dropperLit = over (DesignControl::eyedropper);
            // An armed eyedropper keeps its blue look whether hovered or not, so it stays clear
            // that the next press takes a colour.
            g.setColour (eyedropperActive ? juce::Colour (0xff1e3a5f) : juce::Colour (dropperLit ? 0xff141c2a : 0xff0d1117));
            g.fillRoundedRectangle (l.eyedropper, 3.0f);
            g.setColour (eyedropperActive ? juce::Colour (0xff60a5fa) : juce::Colour (dropperLit ? 0xff64748b : 0xff334155));
            g.drawRoundedRectangle (l.eyedropper, 3.0f, eyedropperActive ? 1.0f : 0.6f);
            pipette (g, l.eyedropper, s, eyedropperActive ? juce::Colour (0xff60a5fa) : dim);
        }
        divider (g, l, l.customDivider);

        header (g, l.layoutHeader, "LAYOUT");
        static const std::array<const char*, 5> sliderNames { "Grid Opacity", "Note Thickness", "Point Size", "Playhead Opacity",
                                                              "Playhead Size" };
        // The order must match the slider numbers used by designSliderText and
        // designSliderFraction; swapping two entries would show one value with another's range and
        // unit.
        const std::array<float, 5> values { gridOpacity, noteWidthFactor, pitchPointSize, playheadOpacity, playheadThickness };
        for (size_t i = 0; i < 5; ++i)
        {
            const auto& r = l.sliders[i];
            const Rect text (r.getX(), r.getY(), r.getWidth(), 14.0f * s);
            paintText (g, text, getRegularFont (11.0f), label, sliderNames[i]);
            paintText (g, text, getSemiBoldFont (11.0f), a, vt::roll::designSliderText (static_cast<int> (i), values[i]),
                       juce::Justification::centredRight);
            const auto track = l.sliderTrack (i);
            // The fraction is already held to 0 to 1, so the filled part and the knob stay on the
            // track even when a stored value lies outside the slider's range.
            const float f = vt::roll::designSliderFraction (static_cast<int> (i), values[i]);
            g.setColour (juce::Colour (0x33ffffff));
            g.fillRoundedRectangle (track, 2.0f);
            g.setColour (a.withAlpha (0.5f));
            g.fillRoundedRectangle (track.withWidth (f * track.getWidth()), 2.0f);
            // The knob is centred on the fraction: on a track 214 wide at scale 1, 0.5 puts its
            // left edge at 102 and its centre at 107. At either end it hangs over by 5s.
            const Rect knob (track.getX() + f * track.getWidth() - 5.0f * s, track.getY() + 1.0f - 5.0f * s, 10.0f * s, 10.0f * s);
            // The halo comes before the knob so that it shows only as a ring around it.
            if (over (DesignControl::slider, i))
            {
                g.setColour (a.withAlpha (0.25f));
                g.fillEllipse (knob.expanded (3.0f * s));
            }
            g.setColour (a);
            g.fillEllipse (knob);
            g.setColour (darker (a, 0.4f));
            g.drawEllipse (knob, 0.8f);
        }

        header (g, l.optionsHeader, "OPTIONS");
        static const std::array<const char*, 2> switchNames { "Clean UI", "Flat Background" };
        static const std::array<const char*, 2> switchHints { "Hide labels & baselines", "Uniform row colors" };
        const std::array<bool, 2> on { cleanView, flatBackground };
        for (size_t i = 0; i < 2; ++i)
        {
            const auto& row = l.switchLabels[i];
            paintText (g, row, getSemiBoldFont (11.0f), label, switchNames[i]);
            // The hint reuses the label's box moved right by the label's width of 0.4w, so it ends
            // at 0.8w, before the switch.
            paintText (g, row.withX (x0 + 0.4f * w), getRegularFont (9.0f), juce::Colour (0xff64748b), switchHints[i]);
            const auto& track = l.switchTracks[i];
            g.setColour (on[i] ? a.withAlpha (0.4f) : juce::Colour (0x33ffffff));
            g.fillRoundedRectangle (track, 8.0f);
            if (over (DesignControl::optionSwitch, i))
            {
                g.setColour (juce::Colours::white.withAlpha (0.35f));
                g.drawRoundedRectangle (track.reduced (0.5f), 8.0f, 1.0f);
            }
            // The knob keeps one pixel of space inside the track: 14 pixels wide at scale 1,
            // starting 1 from the left when off and ending 1 from the right when on.
            const float d = 16.0f * s - 2.0f;
            g.setColour (on[i] ? a : juce::Colour (0xff64748b));
            g.fillEllipse (on[i] ? track.getRight() - 1.0f - d : track.getX() + 1.0f, track.getY() + 1.0f, d, d);
        }
    }

    // The bar shows only when there is something to scroll. The same test keeps both divisions
    // below from dividing by zero.
    if (l.contentHeight > l.visibleHeight && l.visibleHeight > 0.0f)
    {
        const float top = l.content.getY(), visible = l.visibleHeight;
        const Rect track (panel.getRight() - 6.0f * s, top, 3.0f * s, visible);
        g.setColour (juce::Colour (0x15ffffff));
        g.fillRoundedRectangle (track, 1.5f);
        // The thumb takes the visible share of the track, but at least 20s so it does not shrink
        // to a sliver: 454 visible of 908 gives 227.
        const float thumb = std::max (visible / l.contentHeight * visible, 20.0f * s);
        // The offset is scaled to the space the thumb can travel, not to the whole track. With the
        // numbers above, an offset of 227 out of 454 moves it 113.5 down, and the largest offset
        // brings its lower end to the track's end.
        const float y = top + designPanelScroll / (l.contentHeight - visible) * (visible - thumb);
        g.setColour (a.withAlpha (0.5f));
        g.fillRoundedRectangle (track.withY (y).withHeight (thumb), 1.5f);
    }
}
