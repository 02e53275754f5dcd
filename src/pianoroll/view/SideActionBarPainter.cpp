/*
 * Paints the side action bar: seven action buttons, two flip buttons, a scroll thumb and the
 * toggle that collapses the bar. All rectangles come from one layout function fed with the grid,
 * the collapsed state, the flip expansion and the scroll position. Painting also writes the button
 * rectangles back into the editor's members and advances the flip animation, so the layout is
 * fetched a second time after that step. Brightness follows the hover level and whether anything
 * is selected.
 */
#include "pianoroll/PianoRollEditor.h"

#include "pianoroll/view/ChromeDrawing.h"
#include "pianoroll/view/ChromeLayout.h"
#include "pianoroll/view/SideBarIcons.h"

#include <cmath>

namespace chrome = vt::roll::chrome;

namespace
{
// Clamped before the cast, because a value above 255 would wrap round: 300 would become 44.
juce::uint8 alphaByte (float f) { return static_cast<juce::uint8> (juce::jlimit (0, 255, juce::roundToInt (f))); }

/** An unlit side button: dark (or light) gradient with its faint top strip, at level l. */
void neutralBody (juce::Graphics& g, juce::Rectangle<float> r, float l, bool light, bool strip)
{
    const auto a = alphaByte (255.0f * l);
    const auto top = juce::Colour (light ? 0xffe2e8f0 : 0xff0a0e18).withAlpha (a);
    const auto bottom = juce::Colour (light ? 0xffcbd5e1 : 0xff050810).withAlpha (a);
    g.setGradientFill (juce::ColourGradient::vertical (top, r.getY(), bottom, r.getBottom()));
    g.fillRoundedRectangle (r, 5.0f);
    if (strip)
    {
        g.setColour (light ? juce::Colours::black.withAlpha (alphaByte (16.0f * l)) : juce::Colours::white.withAlpha (alphaByte (21.0f * l)));
        g.fillRect (r.getX() + 5.0f, r.getY(), 26.0f, 1.0f);
    }
    g.setColour (juce::Colour (light ? 0xff94a3b8 : 0xff475569).withAlpha (a));
    g.drawRoundedRectangle (r, 5.0f, 0.8f);
}

// The highlight strip starts 5 px in, past the rounded corner, and its 26 px leave 5 px at the
// other end of a button 36 px wide. The dark strip sits at a fixed 31.5 px, so it closes a body 33
// px high; another button size needs new numbers here.
void litBody (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour a, bool bottomStrip)
{
    g.setGradientFill (juce::ColourGradient::vertical (a.darker (0.2f), r.getY(), a.darker (0.55f), r.getBottom()));
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.fillRect (r.getX() + 5.0f, r.getY(), 26.0f, 1.5f);
    if (bottomStrip)
    {
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (r.getX() + 5.0f, r.getY() + 31.5f, 26.0f, 1.5f);
    }
    g.setColour (a.darker (0.7f));
    g.drawRoundedRectangle (r, 5.0f, 0.8f);
}

juce::Colour neutralIcon (bool light, float alpha) { return juce::Colour (light ? 0xff1e293b : 0xffcbd5e1).withAlpha (alpha); }
// Centres the 16.5-px icon square in a button of 36 x 33 px: 9.75 + 16.5 + 9.75 = 36 and 8.25 +
// 16.5 + 8.25 = 33.
juce::Point<float> iconCorner (juce::Rectangle<float> r) { return { r.getX() + 9.75f, r.getY() + 8.25f }; }
} // namespace

vt::roll::SideBarLayout PianoRollEditor::currentSideBarLayout() const
{
    const auto grid = getGridBounds();
    return vt::roll::sideBarLayout (grid.getRight(), grid.getY(), grid.getBottom(), quickBarCollapsed, flipExpansion, sideBarScrollRows);
}

// Asks for a repaint of the area round the buttons only, and for none when the layout has room for
// no button.
void PianoRollEditor::repaintSideBarButtons()
{
    const auto layout = currentSideBarLayout();
    juce::Rectangle<float> area;
    for (const auto& r : layout.quick)
        area = area.getUnion (r); // an empty rectangle adds nothing to a union
    for (const auto& r : { layout.flip1, layout.flip2, layout.toggle })
        area = area.getUnion (r);
    if (! area.isEmpty())
        repaint (area.expanded (8.0f).getSmallestIntegerContainer()); // the sprites' margin
}

void PianoRollEditor::stepFlipAnimation (double now)
{
    // The flip group stays open for 150 ms after the pointer has left.
    if (flipHoverClosing && now - flipHoverLeftTime > 150.0)
        flipHoverOpen = flipHoverClosing = false;
    const float target = flipHoverOpen ? 1.0f : 0.0f;
    // A new target starts from the expansion reached so far, so turning back halfway doesn't make
    // the buttons jump.
    if (std::abs (target - flipAnimTarget) > 0.0f)
    {
        flipAnimStartTime = now;
        flipAnimFrom = flipExpansion;
        flipAnimTarget = target;
    }
    const float p = juce::jlimit (0.0f, 1.0f, static_cast<float> ((now - flipAnimStartTime) / 180.0));
    // Cubic ease-out over 180 ms: after 90 ms p is 0.5 and 1 - 0.125 = 0.875 of the way is done.
    flipExpansion = flipAnimFrom + (1.0f - std::pow (1.0f - p, 3.0f)) * (flipAnimTarget - flipAnimFrom);
    // This step runs from painting, so another frame is requested while the movement or the
    // closing delay is still pending; without it the group would stop halfway or stay open.
    if (p < 1.0f || flipHoverClosing)
        repaint();
}

void PianoRollEditor::paintSideActionBar (juce::Graphics& g)
{
    const bool light = chrome::isLightSkin();
    const auto a = chrome::accent();
    const bool hasSelection = ! selectedNoteIds.empty() || activeNoteId >= 0;
    if (! quickBarCollapsed)
    {
        const auto quick = currentSideBarLayout().quick;
        for (int i = 0; i < 7; ++i)
        {
            const auto r = quick[static_cast<size_t> (i)];
            // Stored even when empty, so that a button without room doesn't keep its earlier
            // rectangle.
            quickBarButtonBounds[static_cast<size_t> (i)] = r;
            if (r.isEmpty())
                continue; // no room for it in this grid
            const bool hovered = hoveredQuickBarButton == i;
            // At full hover level an unhovered button has level 0.75, and without a selection 0.75
            // x 0.35, about 0.26.
            const float l = quickBarHoverLevel * (hovered ? 1.0f : 0.75f) * (hasSelection ? 1.0f : 0.35f);
            const bool lit = hovered && hasSelection;
            const auto iconColour = lit ? (light ? juce::Colour (0xff0f172a) : juce::Colours::white)
                                        : neutralIcon (light, hovered ? 1.0f : (hasSelection ? 0.72f : 0.28f));
            // A button depends only on these: an unchanged one is copied.
            chromeSprites.draw (g, r.expanded (8.0f),
                                { 2.0, (double) i, (double) lit, (double) l, (double) light, (double) a.getARGB(), (double) iconColour.getARGB() },
                                [&] (juce::Graphics& bg) {
                                    chrome::dropShadow (bg, r, 4, { 0, 3 }, juce::Colours::black.withAlpha (alphaByte (std::min (255.0f, l * 96.0f))));
                                    if (lit)
                                        litBody (bg, r, a, true);
                                    else
                                        neutralBody (bg, r, l, light, true);
                                    vt::roll::sidebar::paintActionIcon (bg, i, iconCorner (r), iconColour);
                                });
        }
        // Comes before the layout below is taken, so the flip buttons are placed with this frame's
        // expansion.
        stepFlipAnimation (static_cast<double> (environment->nowMs()));
    }

    const auto layout = currentSideBarLayout();
    if (! layout.scrollThumb.isEmpty()) // a bar taller than the grid shows how far it is scrolled
    {
        g.setColour (neutralIcon (light, 0.4f));
        g.fillRoundedRectangle (layout.scrollThumb, 1.0f);
    }
    if (quickBarCollapsed)
    {
        // This also clears the toggle's slot, which is filled again further down.
        quickBarButtonBounds.fill ({});
        flipButtonBounds.fill ({});
    }
    else
    {
        // While the flip group is closed its first button is held at 0.55 of the hover level.
        const float v = (hasSelection ? 1.0f : 0.25f) * (flipHoverOpen ? quickBarHoverLevel : 0.55f * quickBarHoverLevel);
        flipButtonBounds[0] = layout.flip1;
        flipButtonBounds[1] = layout.flip2;
        const bool lit = flipHoverOpen && hasSelection;
        if (! layout.flip1.isEmpty()) // left out when the grid has no room for it
        {
            if (lit)
                litBody (g, layout.flip1, a, false);
            else
                neutralBody (g, layout.flip1, v, light, false);
            const auto c1 = lit ? (light ? juce::Colour (0xff0f172a) : juce::Colours::white)
                                : neutralIcon (light, flipHoverOpen ? 1.0f : (hasSelection ? 0.45f : 0.15f));
            // The first button shows the last direction used, the second the opposite one.
            vt::roll::sidebar::paintFlipIcon (g, lastFlipVertical, iconCorner (layout.flip1), c1);
        }
        if (! layout.flip2.isEmpty())
        {
            // Shadow, body and icon are all scaled by the expansion, so the second button fades in
            // as the group opens.
            chrome::dropShadow (g, layout.flip2, 4, { 0, 3 }, juce::Colours::black.withAlpha (alphaByte (std::min (255.0f, 96.0f * v * flipExpansion))));
            neutralBody (g, layout.flip2, v * flipExpansion, light, false);
            vt::roll::sidebar::paintFlipIcon (g, ! lastFlipVertical, iconCorner (layout.flip2), neutralIcon (light, 0.72f * flipExpansion));
        }
    }

    const auto t = layout.toggle;
    // Slots 0 to 6 belong to the action buttons and slot 7 to the toggle, which is kept in the
    // collapsed state too.
    quickBarButtonBounds[7] = t;
    if (t.isEmpty())
        return;
    if (quickBarToggleHovered)
    {
        g.setColour (juce::Colour (0xcc1e293b));
        g.fillRoundedRectangle (t, 3.0f);
        g.setColour (juce::Colour (0xff334155));
        g.drawRoundedRectangle (t, 3.0f, 1.0f);
    }
    const float cy = t.getY() + 9.0f;
    // Collapsed, the apex lies 6 px below the arms and the chevron points down; expanded, it lies
    // 6 px above them and points up.
    const float arm = quickBarCollapsed ? cy - 2.4f : cy + 2.4f, apex = quickBarCollapsed ? cy + 3.6f : cy - 3.6f;
    juce::Path chevron;
    chevron.startNewSubPath (t.getX() + 7.0f, arm);
    chevron.lineTo (t.getX() + 16.0f, apex);
    chevron.lineTo (t.getX() + 25.0f, arm);
    g.setColour (juce::Colour (0xffcbd5e1).withAlpha (quickBarToggleHovered ? 0.85f : 0.22f));
    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}
