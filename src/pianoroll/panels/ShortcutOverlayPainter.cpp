/*
 * Paints the overlay in one pass. paintShortcutOverlay works out the layout, the fit and a clamped
 * scroll, then lets the page painters draw in the card's own coordinates through paintFitted. The
 * page painters take the roll as const and read the keys from ShortcutRegistry, so the only state
 * written here is the three button rectangles. In the rebinding view the order matters: frame,
 * rows, then buttons and header on top. Several row offsets are repeated as numbers in the press
 * handling, so a box moved here has to move there too.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"
#include "services/HeaderPlate.h"
#include "services/ShortcutRegistry.h"
#include "pianoroll/panels/ShortcutOverlay.h"
#include "pianoroll/view/ChromeDrawing.h"
#include "pianoroll/view/RollVeils.h"

#include <algorithm>

// The shortcut overlay over the whole roll: the searchable reference list, or the view that
// rebinds the keys and the two mouse-mode modifiers.

namespace
{
using Rect = juce::Rectangle<float>;

// Divides the colour channels by 1 + f and keeps the alpha. With f = 0.4, k is about 0.71, so a
// channel at 0.70 ends at 0.50. Zero leaves the colour as it is, and f has to stay above -1, where
// the divisor would reach zero.
juce::Colour darkened (juce::Colour c, float f)
{
    const float k = 1.0f / (1.0f + f);
    return juce::Colour::fromFloatRGBA (c.getFloatRed() * k, c.getFloatGreen() * k, c.getFloatBlue() * k, c.getFloatAlpha());
}

// Sets font and colour on each call because Graphics keeps whatever was set last; a caller that
// fills a shape afterwards must set its own colour again. The final true lets JUCE shorten text
// that is too wide with an ellipsis.
void text (juce::Graphics& g, const juce::String& s, Rect r, const juce::Font& f, juce::Colour c, juce::Justification j)
{
    g.setFont (f);
    g.setColour (c);
    g.drawText (s, r, j, true);
}

// The thumb takes the same share of the track as the visible part takes of the content, but at
// least 20, so a long list still shows one. With visible 544 and total 1088 it is 272 high; at the
// largest scroll, 544, it starts at top + 272 and ends level with the track's bottom.
void scrollBar (juce::Graphics& g, const Rect& card, float top, float visible, float total, float scroll)
{
    // Besides hiding a needless bar, this keeps the divisor total - visible above zero further
    // down.
    if (total <= visible)
        return;
    const float m = std::max (20.0f, visible * visible / total);
    const float thumbTop = top + (visible - m) * std::clamp (scroll / (total - visible), 0.0f, 1.0f);
    g.setColour (juce::Colour (0x40ffffff));
    // The thumb lies 26 to 22 in from the card's right edge. The list rectangle ends 20 in, so the
    // list's clip does not cut the thumb off.
    g.fillRoundedRectangle (card.getRight() - 26.0f, thumbTop, 4.0f, m, 2.0f);
}

// Both gradient points have x = 0, so the colours run straight down and land on the button's own
// top and bottom edges wherever it lies. The outline comes last because a stroke is centred on its
// path and half of its 0.8 width covers the fill.
void chamferedButton (juce::Graphics& g, Rect r, juce::Colour top, juce::Colour bottom, juce::Colour outline, float corner, float cut)
{
    const auto path = makeChamferedRectPath (r, corner, cut);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false));
    g.fillPath (path);
    g.setColour (outline);
    g.strokePath (path, juce::PathStrokeType (0.8f));
}

// Picks one of four looks in a fixed order: capture running, key present, empty alternate, empty
// primary. Capture comes first so that a box that already holds a key shows "..." while it waits
// for the new one. The alt flag counts only when there is no key: an empty alternate offers "+",
// an empty primary shows a red "none".
void keyBox (juce::Graphics& g, Rect r, bool listening, bool has, bool isDefault, const juce::String& label, bool alt, juce::Colour accent)
{
    if (listening)
    {
        g.setColour (accent);
        g.fillRoundedRectangle (r, 5.0f);
        text (g, "...", r, getSemiBoldFont (14.0f), juce::Colours::white, juce::Justification::centred);
    }
    else if (has)
    {
        // isDefault is answered per action, not per box. paintKeysPage passes the same value for
        // both boxes, so the filled ones change between slate and blue together.
        g.setColour (juce::Colour (isDefault ? 0xff334155 : 0xff2563eb));
        g.fillRoundedRectangle (r, 5.0f);
        text (g, label, r, getSemiBoldFont (14.0f), juce::Colours::white, juce::Justification::centred);
    }
    else if (alt)
    {
        g.setColour (juce::Colour (0x20ffffff));
        g.fillRoundedRectangle (r, 5.0f);
        text (g, "+", r, getSemiBoldFont (14.0f), juce::Colour (0xff64748b), juce::Justification::centred);
    }
    else
    {
        g.setColour (juce::Colour (0x40ef4444));
        g.fillRoundedRectangle (r, 5.0f);
        text (g, "none", r, getSemiBoldFont (12.0f), juce::Colour (0xffef4444), juce::Justification::centred);
    }
}
/** The frame of the card, its top highlight and its fill. */
void paintOverlayFrame (juce::Graphics& g, const Rect& card)
{
    const float x = card.getX(), y = card.getY(), W = card.getWidth();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf2141418), 0.0f, y, juce::Colour (0xf20a0a0e), 0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, 4.0f);
    g.setColour (juce::Colour (0xff334155));
    // Pulled in by half the line width, so the 1 pixel stroke lies inside the card's edge instead
    // of straddling it.
    g.drawRoundedRectangle (card.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffff));
    // The inset of 4 at each end equals the corner radius and keeps the straight line off the
    // rounded corners.
    g.fillRect (Rect (x + 4.0f, y, W - 8.0f, 1.0f));
}

/** The reference view: search, category tabs, the list and "Customize Shortcuts". */
void paintReferenceView (juce::Graphics& g, const PianoRollEditor& roll, const vt::roll::ShortcutOverlayLayout& l, float scroll)
{
    using namespace vt::roll;
    const auto& card = l.card;
    const float x = card.getX(), W = card.getWidth();
    const auto accent = chrome::accent();
    auto& registry = ShortcutRegistry::getInstance();
    text (g, "Veltrancio Shortcuts", l.title, getSemiBoldFont (16.0f), juce::Colours::white, juce::Justification::centredLeft);
    text (g, "Press ? to close  |  Type to search", l.hint, getRegularFont (10.0f), juce::Colour (0xff64748b), juce::Justification::centredRight);
    g.setColour (juce::Colour (0xff0f172a));
    g.fillRoundedRectangle (l.search, 6.0f);
    g.setColour (juce::Colour (0xff475569));
    g.drawRoundedRectangle (l.search, 6.0f, 1.0f);
    // The placeholder gives way with the first typed character. The two leading spaces in both
    // texts keep them off the field's left edge.
    if (roll.shortcutSearchText.isEmpty())
        text (g, "  Search shortcuts...", l.search, getRegularFont (12.0f), juce::Colour (0xff64748b), juce::Justification::centredLeft);
    else
        text (g, "  " + roll.shortcutSearchText, l.search, getRegularFont (12.0f), juce::Colours::white, juce::Justification::centredLeft);

    for (int i = 0; i < 8; ++i)
    {
        const auto r = l.tabs[static_cast<size_t> (i)];
        // The tab index doubles as the category number given to filterShortcutRows, with 0 meaning
        // all categories, so the order of the labels has to follow the numbers in the reference
        // table.
        const bool selected = i == roll.shortcutTab;
        g.setColour (selected ? accent : juce::Colour (0xff263345));
        g.fillRoundedRectangle (r, 4.0f);
        text (g, shortcutTabLabels[static_cast<size_t> (i)], r, getSemiBoldFont (9.0f),
              selected ? juce::Colours::white : juce::Colour (0xff94a3b8), juce::Justification::centred);
    }

    // Built and filtered again on each paint, so a new binding or another typed letter shows at
    // the next repaint. maxShortcutScroll makes the same call with the same inputs; if the two
    // drifted apart, the scroll limit would no longer fit the rows drawn.
    const auto rows = filterShortcutRows (shortcutReferenceRows (registry), roll.shortcutTab, roll.shortcutSearchText);
    const float t0 = l.list.getY(), h = l.list.getHeight(), rowH = ShortcutOverlayLayout::rowHeight;
    {
        // The saved state ends with this block and takes the clip with it. The count and the
        // button below lie outside the list and would otherwise be clipped away.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (l.list.toNearestInt());
        for (size_t n = 0; n < rows.size(); ++n)
        {
            const float ry = t0 - scroll + rowH * static_cast<float> (n);
            // Skips rows more than one row height outside the list. For a list from 100 to 600
            // with rows 20 high, a row is dropped when its bottom is above 80 or its top below
            // 620. Rows partly in view are drawn and the clip trims them.
            if (ry + rowH < t0 - rowH || ry > t0 + h + rowH)
                continue;
            // Striped by the row's number, not its place on screen, so a row keeps its shade while
            // the list scrolls.
            if (n % 2 == 0)
            {
                g.setColour (juce::Colour (0x0cffffff));
                g.fillRect (Rect (x + 20.0f, ry, W - 40.0f, rowH));
            }
            text (g, rows[n].keys, { x + 30.0f, ry, 220.0f, rowH }, getSemiBoldFont (14.0f), juce::Colour (0xffe2e8f0), juce::Justification::centredLeft);
            text (g, rows[n].description, { x + 255.0f, ry, W - 275.0f, rowH }, getRegularFont (14.0f), juce::Colour (0xff94a3b8),
                  juce::Justification::centredLeft);
        }
        // The total counts the skipped rows too; otherwise the thumb would change size while
        // scrolling.
        scrollBar (g, card, t0, h, rowH * static_cast<float> (rows.size()), scroll);
    }
    text (g, juce::String (static_cast<int> (rows.size())) + " commands", l.count, getRegularFont (11.0f), juce::Colour (0xff475569),
          juce::Justification::centredRight);
    g.setColour (juce::Colour (0xff334155));
    g.fillRoundedRectangle (l.customize, 6.0f);
    g.setColour (juce::Colour (0xff94a3b8));
    g.drawRoundedRectangle (l.customize, 6.0f, 1.0f);
    text (g, "Customize Shortcuts", l.customize, getSemiBoldFont (16.0f), juce::Colour (0xffe2e8f0), juce::Justification::centred);
}

/** The rebinding view's Keys page: every action's key and alternate key. */
void paintKeysPage (juce::Graphics& g, const PianoRollEditor& roll, const vt::roll::ShortcutOverlayLayout& l, float scroll)
{
    using namespace vt::roll;
    const auto& card = l.card;
    const float x = card.getX(), W = card.getWidth();
    const auto accent = chrome::accent();
    auto& registry = ShortcutRegistry::getInstance();
    const float t0 = l.keysList.getY(), h = l.keysList.getHeight(), rowH = ShortcutOverlayLayout::keyRowHeight;
    const auto ids = registry.getActionIds();
    // This clip lasts to the end of the function, so the scroll bar is drawn under it as well. It
    // reaches 10 further than the list on each side and leaves room for both the row backgrounds
    // and the thumb.
    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (Rect (x + 10.0f, t0, W - 20.0f, h).toNearestInt());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const int a = ids[i];
        const float ry = t0 - scroll + rowH * static_cast<float> (i);
        if (ry + rowH < t0 - rowH || ry > t0 + h + rowH)
            continue;
        // Compares action ids, not row numbers, because the capture stores the id. The two flags
        // below split it by shortcutListeningAlt, so just one of the row's boxes shows the waiting
        // look.
        const bool here = roll.shortcutListening && roll.shortcutRebindAction == a;
        const bool onKey = here && ! roll.shortcutListeningAlt, onAlt = here && roll.shortcutListeningAlt;
        if (here)
        {
            g.setColour (juce::Colour (0xff1e3a5f));
            g.fillRoundedRectangle (Rect (x + 20.0f, ry, W - 40.0f, 36.0f), 5.0f);
        }
        else if (i % 2 == 0)
        {
            g.setColour (juce::Colour (0x0cffffff));
            g.fillRect (Rect (x + 20.0f, ry, W - 40.0f, 36.0f));
        }
        const bool isDefault = registry.isDefaultBinding (a);
        // The boxes start 30 and 80 from the card's left, are 44 wide and reach from 7 to 31 below
        // the row's top. pressKeyRow tests these spans with its own numbers, so a new size or
        // place has to be entered in both.
        keyBox (g, { x + 30.0f, ry + 7.0f, 44.0f, 24.0f }, onKey, registry.hasKey (a), isDefault, registry.getKeyLabel (a), false, accent);
        keyBox (g, { x + 80.0f, ry + 7.0f, 44.0f, 24.0f }, onAlt, registry.hasAltKey (a), isDefault, registry.getAltKeyLabel (a), true, accent);
        const auto binding = registry.getBinding (a);
        // On a card 780 wide the name may run from 134 to 664 and the category from 670 to 750, so
        // a long name is shortened before it reaches the category.
        text (g, binding.name, { x + 134.0f, ry, W - 250.0f, 38.0f }, getRegularFont (14.0f), juce::Colour (0xffe2e8f0), juce::Justification::centredLeft);
        text (g, binding.category, { x + W - 110.0f, ry, 80.0f, 38.0f }, getRegularFont (12.0f), juce::Colour (0xff64748b), juce::Justification::centredRight);
    }
    scrollBar (g, card, t0, h, rowH * static_cast<float> (ids.size()), scroll);
}

/** The rebinding view's Modifiers page: the mouse modes' modifiers, conflicts in red. */
void paintModifiersPage (juce::Graphics& g, const vt::roll::ShortcutOverlayLayout& l)
{
    const auto& card = l.card;
    const float x = card.getX(), y = card.getY(), W = card.getWidth();
    auto& registry = ShortcutRegistry::getInstance();
    text (g, "Click modifier to cycle: Ctrl / Alt / Shift", { x + 20.0f, y + 110.0f, W - 40.0f, 22.0f }, getRegularFont (13.0f),
          juce::Colour (0xff94a3b8), juce::Justification::centredLeft);
    const auto modes = registry.getModifierModeIds();
    for (size_t k = 0; k < modes.size(); ++k)
    {
        const int mode = modes[k];
        // No scroll is applied: shortcutOverlayLayoutFor asks for a card high enough for all the
        // rows, using this same start and spacing. The first modifier box covers 148 to 176 below
        // the card's top and the second 196 to 224, which are the spans pressRebind tests.
        const float ry = y + 138.0f + 48.0f * static_cast<float> (k);
        const bool conflict = registry.hasModifierConflict (mode);
        const auto binding = registry.getModifierBinding (mode);
        juce::Colour box (registry.isModifierDefault (mode) ? 0xff334155 : 0xff2563eb);
        // A conflict overrides both the stripe and the default or changed colour of the box, so a
        // clashing mode stands out even when its own modifier is still the default one.
        if (conflict)
        {
            g.setColour (juce::Colour (0x30ef4444));
            g.fillRoundedRectangle (Rect (x + 20.0f, ry, W - 40.0f, 46.0f), 5.0f);
            box = juce::Colour (0xffdc2626);
        }
        else if (k % 2 == 0)
        {
            g.setColour (juce::Colour (0x0cffffff));
            g.fillRect (Rect (x + 20.0f, ry, W - 40.0f, 46.0f));
        }
        const Rect boxRect (x + 30.0f, ry + 10.0f, 60.0f, 28.0f);
        g.setColour (box);
        g.fillRoundedRectangle (boxRect, 5.0f);
        text (g, ShortcutRegistry::getModifierName (binding), boxRect, getSemiBoldFont (13.0f), juce::Colours::white, juce::Justification::centred);
        text (g, binding.name, { x + 100.0f, ry, W - 140.0f, 24.0f }, getRegularFont (14.0f), juce::Colour (conflict ? 0xfffca5a5 : 0xffe2e8f0),
              juce::Justification::centredLeft);
        if (conflict)
            text (g, "Conflicts with " + registry.getModifierConflictName (mode), { x + 100.0f, ry + 22.0f, W - 140.0f, 20.0f }, getSemiBoldFont (12.0f),
                  juce::Colour (0xffef4444), juce::Justification::centredLeft);
        else
            text (g, binding.description, { x + 100.0f, ry + 22.0f, W - 140.0f, 20.0f }, getRegularFont (12.0f), juce::Colour (0xff64748b),
                  juce::Justification::centredLeft);
    }
}

/** The rebinding view's buttons, status line and header band (over rows scrolled under it). */
void paintRebindFrame (juce::Graphics& g, const PianoRollEditor& roll, const vt::roll::ShortcutOverlayLayout& l)
{
    const auto& card = l.card;
    const float x = card.getX(), y = card.getY(), W = card.getWidth();
    const auto accent = vt::roll::chrome::accent();
    auto& registry = ShortcutRegistry::getInstance();
    // Asked for all modes, not just for the page in view, so Done is greyed on the Keys page too.
    // pressRebind asks the same question before it lets Done leave the view.
    const bool anyConflict = registry.hasAnyModifierConflict();
    chamferedButton (g, l.reset, juce::Colour (0xff5f1a1a), juce::Colour (0xff3f0d0d), juce::Colour (0xffef4444).withAlpha (0.4f), 3.0f, 6.0f);
    text (g, "Reset Defaults", l.reset, getSemiBoldFont (14.0f), juce::Colour (0xfffca5a5), juce::Justification::centred);
    if (anyConflict)
        chamferedButton (g, l.done, juce::Colour (0xe0101820), juce::Colour (0xf0040810), juce::Colour (0xff475569), 3.0f, 6.0f);
    else
        chamferedButton (g, l.done, darkened (accent, 0.1f), darkened (accent, 0.4f), darkened (accent, 0.5f), 3.0f, 6.0f);
    text (g, "Done", l.done, getSemiBoldFont (14.0f), anyConflict ? juce::Colour (0xff94a3b8) : juce::Colours::white, juce::Justification::centred);
    // While a conflict lasts, this line takes the place of shortcutStatusText, which shows again
    // once the conflict is resolved if it is not empty.
    if (anyConflict)
        text (g, "Resolve modifier conflicts to continue", l.message, getSemiBoldFont (12.0f), juce::Colour (0xffef4444), juce::Justification::centredLeft);
    else if (roll.shortcutStatusText.isNotEmpty())
        text (g, roll.shortcutStatusText, l.message, getRegularFont (12.0f), juce::Colour (0xfffbbf24), juce::Justification::centredLeft);

    // The header band covers rows scrolled up under it.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf2141418), 0.0f, y, juce::Colour (0xf2121216), 0.0f, y + 102.0f, false));
    g.fillRect (l.header);
    text (g, "Customize Shortcuts", { x + 20.0f, y + 10.0f, W - 40.0f, 24.0f }, getSemiBoldFont (18.0f), juce::Colours::white, juce::Justification::centredLeft);
    text (g, "Work in progress - rebinding may cause unexpected interactions", { x + 20.0f, y + 32.0f, W - 40.0f, 18.0f }, getSemiBoldFont (12.0f),
          juce::Colour (0xfffbbf24), juce::Justification::centredLeft);
    text (g, "Click to rebind  |  RClick clear  |  Esc cancel", { x + W - 320.0f, y + 12.0f, 300.0f, 22.0f }, getRegularFont (11.0f),
          juce::Colour (0xff64748b), juce::Justification::centredRight);
    static constexpr std::array<const char*, 2> pages { "Keys", "Modifiers" };
    for (int i = 0; i < 2; ++i)
    {
        const auto r = l.pageTabs[static_cast<size_t> (i)];
        const bool selected = i == roll.shortcutRebindTab;
        if (selected)
            chamferedButton (g, r, darkened (accent, 0.1f), darkened (accent, 0.4f), darkened (accent, 0.5f), 4.0f, 7.0f);
        else
            chamferedButton (g, r, juce::Colour (0xe0080c14), juce::Colour (0xf0040810), juce::Colour (0xff475569), 4.0f, 7.0f);
        g.setColour (selected ? juce::Colours::white.withAlpha (0.18f) : juce::Colour (0x15ffffff));
        // Starts 4 in and runs for 149, so on a tab 160 wide it stops 7 short of the right edge.
        // That matches the corner of 4 and the cut of 7 given to the tab's outline above.
        g.fillRect (Rect (r.getX() + 4.0f, y + 56.0f, 149.0f, selected ? 1.2f : 1.0f));
        text (g, pages[static_cast<size_t> (i)], r, getSemiBoldFont (16.0f), selected ? juce::Colours::white : juce::Colour (0xff94a3b8),
              juce::Justification::centred);
    }
}
} // namespace

void PianoRollEditor::paintShortcutOverlay (juce::Graphics& g)
{
    using namespace vt::roll;
    // Cleared before the early return, so a closed overlay leaves no rectangle from an earlier
    // paint, and the view not shown keeps its own empty.
    shortcutCustomizeBounds = shortcutResetBounds = shortcutDoneBounds = {};
    if (! shortcutOverlayOpen)
        return;
    const auto l = shortcutOverlayLayoutFor (*this);
    const auto fit = shortcutOverlayFit (*this, l);
    // The stored scroll can lie past the end, for instance after a search has shortened the list,
    // so a clamped copy is used and shortcutScroll stays as it is. pressKeyRow clamps the same
    // way, which keeps the row pressed the same as the row drawn.
    const float scroll = std::clamp (shortcutScroll, 0.0f, maxShortcutScroll (*this));
    // The veil covers the whole roll and is drawn outside the fit; only the card goes through
    // paintFitted.
    g.fillAll (vt::roll::veilColour (RollLayer::shortcutOverlay));
    paintFitted (g, fit, [this, &l, scroll] (juce::Graphics& card) {
        paintOverlayFrame (card, l.card);
        if (shortcutRebindMode)
        {
            if (shortcutRebindTab == 0)
                paintKeysPage (card, *this, l, scroll);
            else
                paintModifiersPage (card, l);
            paintRebindFrame (card, *this, l);
        }
        else
            paintReferenceView (card, *this, l, scroll);
    });
    // The buttons as drawn on the roll, for the presses.
    if (shortcutRebindMode)
    {
        // The layout holds places on the card, so toShown turns them into places on the roll
        // before they are stored.
        shortcutResetBounds = fit.toShown (l.reset);
        shortcutDoneBounds = fit.toShown (l.done);
    }
    else
        shortcutCustomizeBounds = fit.toShown (l.customize);
}
