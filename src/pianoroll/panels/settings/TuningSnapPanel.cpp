/*
 * Lays out, paints and handles presses for the panel that picks a tuning. One layout function
 * serves painting and presses, so both see the same rectangles for the same roll size, list and
 * scroll. The card is then fitted into the roll's room, and pointer positions go back through that
 * fit before they are compared with the layout. Painting also stores the clamped scroll and the
 * painted bounds in the editor.
 */
#include "pianoroll/panels/settings/TuningSnapPanel.h"

#include "services/Fonts.h"
#include "generators/BuiltInTunings.h"
#include "generators/TuningFiles.h"
#include "pianoroll/PianoRollEditor.h"

#include <algorithm>

// Tuning Snap: switches the retuning of edited notes on and off and picks the tuning from
// the built-in tables and the user's files. The list is read when the panel opens and when
// the feature is switched on; painting and presses use that copy.

namespace vt::roll
{
using namespace settings;

TuningSnapLayout layoutTuningSnapPanel (float W, float H, const std::vector<Tuning>& list, int builtInCount, float scroll,
                                        float maxHeight)
{
    TuningSnapLayout l;
    // A count larger than the list would make the loops below read past its end.
    const int builtIns = std::clamp (builtInCount, 0, static_cast<int> (list.size()));
    int headers = 0;
    // Counts runs of equal neighbours, not distinct categories: A, A, B, A needs three headers.
    for (int i = 0; i < builtIns; ++i)
        if (i == 0 || list[static_cast<size_t> (i)].category != list[static_cast<size_t> (i - 1)].category)
            ++headers;
    const bool custom = builtIns < static_cast<int> (list.size());
    headers += custom ? 1 : 0;
    // Headers are 24 high and rows 28, so 10 tunings under 3 headers take 72 + 280 = 352.
    l.contentHeight = 24.0f * static_cast<float> (headers) + 28.0f * static_cast<float> (list.size());

    // Below 174 the card holds no list: any less, and the fit scrolls the card instead.
    const float h = std::min ({ H - 40.0f, std::min (0.55f * H, l.contentHeight) + 198.0f, std::max (174.0f, maxHeight) });
    // With H = 800 and a content height of 352 the limits are 760, 352 + 198 = 550 and maxHeight,
    // so the card is 550 tall unless the room is smaller. The list then gets 550 - 174 = 376,
    // enough to show everything without scrolling.
    l.card = centredCard (W, H, 380.0f, h);
    const float x = l.card.getX(), y = l.card.getY();
    l.title = { x + 24.0f, y + 20.0f, 332.0f, 22.0f };
    l.enable = { x + 24.0f, y + 54.0f, 332.0f, 28.0f };
    // The 174 is what the card needs besides its list: 94 above it and 80 below for the reference
    // line, Close and the margin.
    const float T = y + 94.0f, L = std::max (0.0f, h - 174.0f);
    l.list = { x, T, 380.0f, L };
    l.maxScroll = std::max (0.0f, l.contentHeight - L);
    // A shorter list or a taller card can leave the old scroll beyond the end; the clamp pulls it
    // back.
    l.scroll = std::clamp (scroll, 0.0f, l.maxScroll);
    l.topFade = l.scroll > 0.0f;
    // The pixel of slack drops the fade once the list is practically at its end.
    l.bottomFade = l.scroll < l.maxScroll - 1.0f;

    // Rows start above the list by the scrolled distance, so they can lie under the title or the
    // Close button; painting clips them and presses check the list's range.
    float top = T - l.scroll;
    for (int i = 0; i < static_cast<int> (list.size()); ++i)
    {
        const auto& t = list[static_cast<size_t> (i)];
        // Must decide as the counting loop above does, or contentHeight and the scroll range would
        // no longer match the rows. The user's tunings get one header at their first entry,
        // whatever their categories.
        const bool newRun = i < builtIns ? (i == 0 || t.category != list[static_cast<size_t> (i - 1)].category) : i == builtIns;
        if (newRun)
        {
            l.headers.push_back ({ { x + 28.0f, top, 332.0f, 24.0f }, i < builtIns ? t.category.toUpperCase() : juce::String ("CUSTOM") });
            top += 24.0f;
        }
        l.rows.emplace_back (x + 24.0f, top, 332.0f, 28.0f);
        top += 28.0f;
    }
    l.reference = { x + 24.0f, T + L + 12.0f, 332.0f, 20.0f };
    l.close = { x + 150.0f, T + L + 40.0f, 80.0f, 30.0f };
    return l;
}

TuningSnapLayout currentTuningSnapLayout (const PianoRollEditor& roll)
{
    return layoutTuningSnapPanel (static_cast<float> (roll.getWidth()), static_cast<float> (roll.getHeight()), roll.tuningList,
                                  roll.builtInTuningCount, roll.tuningListScroll, static_cast<float> (roll.cardRoom().getHeight()));
}

CardFit fitTuningSnapPanel (const PianoRollEditor& roll)
{
    const auto l = currentTuningSnapLayout (roll);
    // The last argument marks where the finishing row begins, 6 pixels above the reference line.
    return roll.fitPaintedCard (RollLayer::tuningSnapPanel, l.card, l.reference.getY() - 6.0f);
}

// Tests Close and the switch before the list. Once the panel is open the press is used up whatever
// it hits; a closed panel returns false and leaves it to others.
bool pressTuningSnapPanel (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.tuningSnapPanelOpen)
        return false;
    const auto l = currentTuningSnapLayout (roll);
    const auto p = fitTuningSnapPanel (roll).toNaturalOrOff (e.position);
    if (hits (l.close, p))
    {
        roll.tuningSnapPanelOpen = false;
    }
    else if (hits (l.enable, p))
    {
        roll.tuningSnapOn = ! roll.tuningSnapOn;
        if (roll.tuningSnapOn)
        {
            // The list is read again before the selected tuning is loaded, so the load works with
            // the current files. Switching off leaves the list alone.
            roll.rebuildTuningList();
            roll.loadSelectedTuning();
        }
        roll.updateKeyboardWidth();
    }
    else if (p.y >= l.list.getY() && p.y < l.list.getBottom())
    {
        // The list's vertical range was tested first because rows scrolled out of sight still have
        // rectangles. A press on a header finds no row and leaves the panel open.
        for (size_t i = 0; i < l.rows.size(); ++i)
            if (hits (l.rows[i], p))
            {
                roll.tuningIndex = static_cast<int> (i);
                // Picking a tuning also switches the feature on. The list is not rebuilt here, so
                // the row number still names the tuning that was pressed.
                roll.tuningSnapOn = true;
                roll.loadSelectedTuning();
                roll.updateKeyboardWidth();
                break;
            }
    }
    else if (! hits (l.card, p))
        roll.tuningSnapPanelOpen = false;
    roll.repaint();
    return true;
}
} // namespace vt::roll

void PianoRollEditor::rebuildTuningList()
{
    tuningList = getBuiltInTunings();
    // Taken before the user's tunings are appended: an index below this count is a built-in
    // tuning, any other is the user's.
    builtInTuningCount = static_cast<int> (tuningList.size());
    auto custom = loadCustomTunings();
    // Moves the entries out of the local list, which is not used again.
    tuningList.insert (tuningList.end(), std::make_move_iterator (custom.begin()), std::make_move_iterator (custom.end()));
    tuningListBuilt = true;
}

void PianoRollEditor::toggleTuningSnapPanel()
{
    tuningSnapPanelOpen = ! tuningSnapPanelOpen;
    if (tuningSnapPanelOpen)
        rebuildTuningList();
    repaint();
}

void PianoRollEditor::paintTuningSnapPanel (juce::Graphics& g)
{
    if (! tuningSnapPanelOpen)
        return;
    const auto l = vt::roll::currentTuningSnapLayout (*this);
    const auto fit = vt::roll::fitTuningSnapPanel (*this);
    // Keeps the clamped value, so an offset past the end does not stay in the editor after the
    // list has shrunk.
    tuningListScroll = l.scroll;
    // Takes the whole area the fit shows, not just the list's rectangle.
    tuningListBounds = fit.shown.toFloat();
    tuningRowBounds = l.rows;
    vt::roll::settings::paintFittedCard (g, settingsVeils (RollLayer::tuningSnapPanel), fit, getEnvironment().mousePosition (*this),
                                         [this] (juce::Graphics& cg, juce::Point<float> mouse) { paintTuningSnapCard (cg, mouse); });
}

// Draws at the card's natural place and expects the pointer in the same coordinates;
// paintTuningSnapPanel supplies both through the fit.
void PianoRollEditor::paintTuningSnapCard (juce::Graphics& g, juce::Point<float> mouse)
{
    using namespace vt::roll::settings;
    const auto l = vt::roll::currentTuningSnapLayout (*this);
    const auto a = accent();

    paintGradientCard (g, l.card, juce::Colour (0xff0e1220), juce::Colour (0xff060a12), false);
    paintText (g, l.title, getSemiBoldFont (16.0f), juce::Colours::white, "Tuning Snap");
    {
        const juce::String pillText = tuningSnapOn ? "ON" : "OFF";
        const auto font = getSemiBoldFont (11.0f);
        const float w = static_cast<float> (font.getStringWidth (pillText)) + 16.0f;
        // The right edge stays at 356, the card's 24 pixel margin, and the pill grows to the left:
        // a text 20 wide gives a pill from 320 to 356.
        const Rect pill (l.card.getX() + 356.0f - w, l.card.getY() + 21.0f, w, 20.0f);
        g.setColour (tuningSnapOn ? a.withAlpha (0.2f) : juce::Colour (0xff1e293b));
        g.fillRoundedRectangle (pill, 4.0f);
        paintText (g, pill, font, tuningSnapOn ? a : juce::Colour (0xff64748b), pillText, juce::Justification::centred);
    }
    {
        const bool over = hits (l.enable, mouse);
        g.setColour (tuningSnapOn ? a.withAlpha (over ? 0.35f : 0.2f) : juce::Colour (over ? 0xff2a3548u : 0xff1e293bu));
        g.fillRoundedRectangle (l.enable, 4.0f);
        g.setColour (tuningSnapOn ? a : juce::Colour (0xff475569));
        g.drawRoundedRectangle (l.enable, 4.0f, 1.0f);
        paintText (g, l.enable, getSemiBoldFont (12.0f), tuningSnapOn ? juce::Colours::white : juce::Colour (0xff94a3b8),
                   tuningSnapOn ? "Enabled  " + juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93")) : juce::String ("Enable Tuning Snap"),
                   juce::Justification::centred);
    }
    const float T = l.list.getY(), L = l.list.getHeight();
    {
        const juce::Graphics::ScopedSaveState clip (g);
        // Cuts the rows that are only partly scrolled into view.
        g.reduceClipRegion (l.list.toNearestInt());
        for (const auto& h : l.headers)
            if (h.bounds.getY() > T - 24.0f && h.bounds.getY() < T + L)
                paintText (g, h.bounds, getSemiBoldFont (10.0f), juce::Colour (0xff64748b), h.text);
        for (size_t i = 0; i < l.rows.size(); ++i)
        {
            const auto r = l.rows[i];
            if (! (r.getBottom() > T && r.getY() < T + L))
                continue;
            // The row gets its tick only when its tuning was really loaded, not merely chosen.
            const bool selected = tuningSnapOn && tuningLoaded && static_cast<int> (i) == tuningIndex;
            if (selected)
            {
                // The cast selects the overload that takes alpha as a byte; 0x26 is 38 of 255,
                // about 15 %.
                g.setColour (a.withAlpha (static_cast<juce::uint8> (0x26)));
                g.fillRoundedRectangle (r, 4.0f);
                paintText (g, { r.getX() + 4.0f, r.getY(), 18.0f, 28.0f }, getRegularFont (13.0f), a,
                           juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93")));
            }
            else if (hits (r, mouse) && hits (l.list, mouse))
            {
                // The extra test against the list keeps the clipped part of an edge row from
                // lighting up under the pointer.
                g.setColour (juce::Colour (0x15ffffff));
                g.fillRoundedRectangle (r, 4.0f);
            }
            paintText (g, { r.getX() + 24.0f, r.getY(), 304.0f, 28.0f }, selected ? getSemiBoldFont (12.0f) : getRegularFont (12.0f),
                       selected ? juce::Colours::white : juce::Colour (0xffcbd5e1), tuningList[i].name);
        }
    }
    // Both fades are drawn after the clip has been lifted and over the rows, so the text seems to
    // sink into the card's colour.
    const juce::Colour fade (0xff0a0e18);
    if (l.topFade)
    {
        g.setGradientFill (juce::ColourGradient (fade, 0.0f, T, fade.withAlpha (0.0f), 0.0f, T + 20.0f, false));
        g.fillRect (Rect (l.list.getX(), T, 380.0f, 20.0f));
    }
    if (l.bottomFade)
    {
        g.setGradientFill (juce::ColourGradient (fade.withAlpha (0.0f), 0.0f, T + L - 20.0f, fade, 0.0f, T + L, false));
        g.fillRect (Rect (l.list.getX(), T + L - 20.0f, 380.0f, 20.0f));
    }
    paintText (g, l.reference, getRegularFont (11.0f), juce::Colour (0xff94a3b8),
               "Reference:  A = " + juce::String (tuningReferenceHz, 1) + " Hz");
    g.setColour (hits (l.close, mouse) ? a : juce::Colour (0xff1e293b));
    g.fillRoundedRectangle (l.close, 4.0f);
    paintText (g, l.close, getSemiBoldFont (13.0f), juce::Colours::white, "Close", juce::Justification::centred);
}
