/*
 * Supplies the wording of the help card's tips and works out the card's rectangles from the help
 * button, the roll's width, the interface scale and the tab. The number of tips from helpTips goes
 * into layoutHelpOverlay, and helpTabBodyEnd reads the finished layout to tell how far the content
 * reaches. Painting and presses both rely on these rectangles, so a size changed here moves what
 * is drawn and what can be pressed together.
 */
#include "pianoroll/panels/HelpOverlay.h"

#include <algorithm>

namespace vt::roll
{
// Returns a reference, so a press selects a tab by assigning to the call. The value is stored as
// given; currentHelpTab does the clamping.
int& helpTabIndex() noexcept
{
    static int tab = 0;
    return tab;
}

// The texts are built on each call from the inputs passed in. An index outside the range is
// clamped: 9 gives the last tab's tips, -1 the first's.
juce::StringArray helpTips (int tab, const HelpTipInputs& in)
{
    // Calling an empty std::function would throw, so a missing lookup gives an empty key name
    // instead.
    const auto key = [&in] (int action) { return in.keyLabel != nullptr ? in.keyLabel (action) : juce::String(); };
    switch (juce::jlimit (0, 6, tab))
    {
        case 0:
            return { "Click to place a note", "Shift+drag = set length",
                     in.rightClickMode == 1 ? "Right-click drag = erase" : "Right-click = context menu",
                     in.selectModifier + "+drag to highlight", "Dbl-click for pitch pts", "Alt = free time",
                     "Ctrl = pitch desnap", "Esc = stop all notes" };
        case 1:
            return { "Drag pitch points around", "Mid / Alt+click = curve", "Alt+drag handle = bezier",
                     key (7) + " = join notes/points", key (8) + " = quick LFO, Ctrl+L = editor",
                     key (9) + " = quick ramp, Ctrl+R = editor", "Delete = remove points", "Scroll to zoom" };
        case 2:
            return { in.selectModifier + "+drag = box select", "Hold+drag = whole note", "Shift+click = multi-select",
                     "Ctrl+A = select all", "Ctrl+C / Ctrl+V to copy", "Ctrl+B = duplicate at end",
                     "Shift+drag = duplicate", "Highlight top bar = loop" };
        case 3:
            return { "Scroll = pan horizontally", "Mid-click+drag = pan view", "Ctrl+Scroll = H zoom", "Alt+Scroll = V zoom",
                     key (14) + " = zoom to fit all notes", key (14) + " (with selection) = fit sel",
                     key (15) + " = toggle follow mode" };
        case 4:
            return { "Click synth panel top right", "Pick an MPE synth for full compat", "Load a VST3 plugin",
                     "Pitch bend range: " + juce::String (in.bendRange) + "st", "Space = play/stop your DAW",
                     "Esc = kill stuck notes", "Velocity in bottom panel", "Param strip maps CCs" };
        case 5:
            return { "Drag+drop file icon = MIDI", "Starting bar sets offset", "File > New Workspace",
                     in.helpKeyText + " = shortcuts reference", "Shift+Up/Down = transpose", "Ctrl+Z = undo, Ctrl+Y = redo",
                     key (0) + "=Pencil " + key (1) + "=Point " + key (3) + "=Select",
                     key (4) + "=Cut " + key (5) + "=Brush " + key (6) + "=Stamp" };
        default:
            return { "Two-finger drag = pan view", "Ctrl + scroll = H zoom", "Alt + scroll = V zoom", "Alt+click = mid-click",
                     "Pinch to zoom (if supported)", "Alt+click curve = bend it", "Alt+click point = bezier",
                     "No middle button needed" };
    }
}

// At scale 1 the card is 118 + 4 * 30 + 98 = 336 px high and 560 px wide; a roll 500 px wide
// narrows it to 460 and leaves the height alone.
HelpOverlayLayout layoutHelpOverlay (juce::Rectangle<float> button, float componentWidth, float uiScale, int tab, int tipCount)
{
    HelpOverlayLayout l;
    const float s = l.s = juce::jlimit (1.0f, 1.5f, uiScale);
    // Two tips share a row and an odd one gets its own: 7 tips give (7 + 1) / 2 = 4 rows. The cap
    // of 8 keeps them within the four rows the height allows for.
    const int rows = (std::clamp (tipCount, 0, 8) + 1) / 2;
    const bool curves = tab == 1;
    const float W = std::min (componentWidth - 40.0f, 560.0f * s);
    // Every tab gets the tallest tab's card (four rows of tips and the Curves tab's demo strip
    // of five rows and a margin), so the tabs and buttons stay where the last press found them.
    const float H = 118.0f * s + 30.0f * s * 4.0f + 98.0f * s;
    const float x0 = button.getRight() - W, y0 = button.getBottom() - H;
    l.card = { x0, y0, W, H };
    l.title = { x0 + 16.0f * s, y0 + 10.0f * s, W - 60.0f * s, 24.0f * s };
    l.close = { x0 + W - 38.0f * s, y0 + 8.0f * s, 24.0f * s, 24.0f * s };

    const float tw = 62.0f * s, sx = x0 + (W - 7.0f * tw) / 2.0f, ty = y0 + 34.0f * s;
    l.tabStrip = { sx, ty, 7.0f * tw, 26.0f * s };
    for (int j = 0; j < 7; ++j)
        l.tabs[static_cast<size_t> (j)] = { sx + static_cast<float> (j) * tw, ty, tw, 26.0f * s };

    const float tt = y0 + 72.0f * s, cw = (W - 48.0f * s) / 2.0f;
    // k % 2 picks the column and k / 2 the row, so index 5 stands at the right of the third row.
    for (int k = 0; k < std::clamp (tipCount, 0, 8); ++k)
        l.tips.push_back ({ x0 + 24.0f * s + static_cast<float> (k % 2) * cw, tt + static_cast<float> (k / 2) * 30.0f * s, cw, 30.0f * s });
    // With 8 tips at scale 1 the strip runs from 196 to 286 px below the card's top; the footer
    // line is at 298.
    if (curves)
        l.curveStrip = { x0 + 24.0f * s, tt + 30.0f * s * static_cast<float> (rows) + 4.0f * s, W - 48.0f * s, 90.0f * s };

    const float fy = l.footerY = y0 + H - 38.0f * s;
    l.checkbox = { x0 + 16.0f * s, fy + 12.0f * s, 14.0f * s, 14.0f * s };
    l.checkboxLabel = { l.checkbox.getX() + 14.0f * s + 5.0f, l.checkbox.getY(), 56.0f * s, 14.0f * s };
    l.startupPress = { x0 + 22.0f * s, y0 + H - 34.0f * s + (34.0f * s - 14.0f * s) / 2.0f - 2.0f, 160.0f * s, 14.0f * s + 4.0f };
    l.dark = { x0 + W - 16.0f * s - 104.0f * s, fy + 6.0f * s, 52.0f * s, 26.0f * s };
    l.light = l.dark.translated (52.0f * s, 0.0f);
    for (int i = 0; i < 3; ++i)
        l.scale[static_cast<size_t> (i)] = { l.dark.getX() - 3.0f * 42.0f * s - 10.0f * s + static_cast<float> (i) * 42.0f * s, fy + 6.0f * s,
                                             42.0f * s, 26.0f * s };
    return l;
}

// Starting at the tab strip's bottom gives an end even without tips. At scale 1, seven tips end at
// 192 and the body at 204; the Curves tab's 286 + 12 = 298 just meets the footer line.
float helpTabBodyEnd (const HelpOverlayLayout& l) noexcept
{
    float end = l.tabStrip.getBottom();
    for (const auto& tip : l.tips)
        end = std::max (end, tip.getBottom());
    if (! l.curveStrip.isEmpty())
        end = std::max (end, l.curveStrip.getBottom());
    return std::min (l.footerY, end + 12.0f * l.s);
}

// The 22 px at the left stay free for the row numbers. In a strip of 512 by 90 px, start 0.30 and
// width 0.50 on row 2 give a bar 169 px in, 245 px wide and 15 px high.
juce::Rectangle<float> helpCurveItemBounds (juce::Rectangle<float> a, const HelpCurveItem& item)
{
    const float rowH = a.getHeight() / 5.0f, span = a.getWidth() - 22.0f;
    return { a.getX() + 22.0f + span * item.start, a.getY() + static_cast<float> (item.row) * rowH + 1.5f, span * item.width, rowH - 3.0f };
}

int helpCurveItemAt (juce::Rectangle<float> a, const std::vector<HelpCurveItem>& items, juce::Point<float> p)
{
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto r = helpCurveItemBounds (a, items[i]);
        // All four edges count as inside, unlike Rectangle::contains, which leaves out the right
        // and bottom ones.
        if (p.x >= r.getX() && p.x <= r.getRight() && p.y >= r.getY() && p.y <= r.getBottom())
            return static_cast<int> (i);
    }
    return -1;
}
} // namespace vt::roll
