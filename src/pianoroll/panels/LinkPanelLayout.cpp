/*
 * Computes the rectangles of the Link panel and of the synth swap card. Both are laid out in 100 %
 * sizes from a corner chosen for the grown size, then every rectangle is grown through the
 * layout's zoom. The unscaled functions reverse that step on a copy and keep its zoom, so a
 * painter can draw at 100 % through the zoom's transform while presses are tested against the
 * grown rectangles.
 */
#include "pianoroll/panels/LinkPanelLayout.h"

#include <algorithm>

namespace vt::roll
{
namespace
{
// Replaces every rectangle of the layout with what `fn` makes of it, in place. A rectangle added
// to the panel or to a row must be listed here too, or it keeps its 100 % place while the rest
// grows.
template <typename Fn>
void eachRect (LinkPanelLayout& l, Fn&& fn)
{
    for (auto* r : { &l.panel, &l.title, &l.close, &l.ownRow, &l.ownEye, &l.ownDot, &l.ownName, &l.ownNoteCount,
                     &l.ownPencil, &l.aloneText, &l.message, &l.messageText })
        *r = fn (*r);
    for (auto& row : l.rows)
        for (auto* r : { &row.row, &row.eye, &row.dot, &row.name, &row.noteCount, &row.midi, &row.synth, &row.preview, &row.hideArea })
            *r = fn (*r);
}

template <typename Fn>
void eachRect (SynthSwapCardLayout& l, Fn&& fn)
{
    for (auto* r : { &l.card, &l.stripe, &l.title, &l.divider, &l.line1, &l.line2, &l.warning, &l.warningText,
                     &l.restoreHint, &l.cancel, &l.confirm })
        *r = fn (*r);
}

/** The panel laid out at 100 % with its corner at (x, y). */
LinkPanelLayout linkPanelAt (float x, float y, int otherInstances, bool borrowingNotes);
} // namespace

LinkPanelLayout layoutLinkPanel (float rollWidth, float gridTop, int otherInstances, bool borrowingNotes, float scale)
{
    // The panel keeps its margin from the roll's right edge and the grid's top at every scale.
    const float s = std::max (scale, 1.0f);
    // The margins grow with the panel. In a roll 1000 wide at 1.5 the corner is at 1000 - 316 *
    // 1.5 = 526, the panel is 450 wide and ends at 976, leaving 16 * 1.5 = 24.
    auto l = linkPanelAt (rollWidth - (linkPanelWidth + 16.0f) * s, gridTop + 8.0f * s, otherInstances, borrowingNotes);
    l.zoom = { s, l.panel.getPosition() };
    eachRect (l, [&z = l.zoom] (juce::Rectangle<float> r) { return z.grown (r); });
    return l;
}

LinkPanelLayout unscaledLinkPanel (const LinkPanelLayout& grown)
{
    auto l = grown;
    eachRect (l, [&z = grown.zoom] (juce::Rectangle<float> r) { return z.unscaled (r); });
    return l;
}

namespace
{
LinkPanelLayout linkPanelAt (float x, float y, int otherInstances, bool borrowingNotes)
{
    using R = juce::Rectangle<float>;
    const int n = std::max (0, otherInstances);
    // Two other instances give 216: their rows start at 80 and 140, the last ends at 196, and 20
    // remain below it. The fixed 136 leaves room for the text shown when there are none.
    const float h = n > 0 ? 60.0f * static_cast<float> (n) + 96.0f : 136.0f;

    LinkPanelLayout l;
    l.panel = { x, y, linkPanelWidth, h };
    l.title = { x + 16.0f, y + 12.0f, 230.0f, 22.0f };
    l.close = { x + 262.0f, y + 12.0f, 24.0f, 22.0f };

    const float r = x + 10.0f;
    l.ownRow = { r, y + 44.0f, 280.0f, 32.0f };
    // While borrowing notes an eye toggle for the saved own notes leads the row.
    const float shift = borrowingNotes && n > 0 ? 18.0f : 0.0f;
    // Stays empty otherwise, and an empty rectangle is how the painter knows to draw no eye.
    if (shift > 0.0f)
        l.ownEye = { r + 6.0f, y + 48.0f, 18.0f, 18.0f };
    l.ownDot = { r + 10.0f + shift, y + 56.0f, 8.0f, 8.0f };
    l.ownName = { r + 24.0f + shift, y + 48.0f, 200.0f, 16.0f };
    l.ownNoteCount = n > 0 ? R { r + 210.0f, y + 48.0f, 44.0f, 16.0f } : R {};
    l.ownPencil = { r + 256.0f, y + 48.0f, 18.0f, 16.0f };

    // The message rectangles and the rows stay empty here, so no notice is drawn while this
    // instance is alone.
    if (n == 0)
    {
        l.aloneText = { x + 16.0f, y + 84.0f, 268.0f, 40.0f };
        return l;
    }

    // Below the panel's own rectangle, so the panel's height does not include it.
    l.message = { x + 12.0f, y + h + 4.0f, 276.0f, 26.0f };
    l.messageText = { x + 20.0f, y + h + 4.0f, 260.0f, 26.0f };
    l.rows.reserve (static_cast<size_t> (n));
    for (int k = 0; k < n; ++k)
    {
        // Rows are 56 high and repeat every 60, which leaves gaps of 4. Row k belongs to the k-th
        // other instance in the caller's list.
        const float ry = y + 80.0f + 60.0f * static_cast<float> (k);
        LinkRowLayout row;
        row.row = { r, ry, 280.0f, 56.0f };
        row.eye = { r + 6.0f, ry + 8.0f, 16.0f, 16.0f };
        row.dot = { r + 32.0f, ry + 10.0f, 8.0f, 8.0f };
        row.name = { r + 46.0f, ry + 6.0f, 150.0f, 16.0f };
        row.noteCount = { r + 46.0f, ry + 22.0f, 80.0f, 12.0f };
        row.midi = { r + 46.0f, ry + 36.0f, 52.0f, 18.0f };
        row.synth = { r + 104.0f, ry + 36.0f, 58.0f, 18.0f };
        row.preview = { r + 200.0f, ry + 6.0f, 68.0f, 28.0f };
        // Ends 2 above the MIDI and SYNTH buttons and 4 left of the preview, so a press belongs to
        // one of them at most.
        row.hideArea = { x + 12.0f, ry, 194.0f, 34.0f };
        l.rows.push_back (row);
    }
    return l;
}
} // namespace

SynthSwapCardLayout layoutSynthSwapCard (float rollWidth, float rollHeight, bool restore, float scale)
{
    // Centred in the roll at its grown size.
    const float s = std::max (scale, 1.0f);
    const float hc = restore ? 190.0f : 240.0f;
    // Centring uses the grown size: in a roll 1000 wide at 1.5 the card is 630 wide and starts at
    // 185. A roll smaller than the card gives a negative corner.
    const float sx = (rollWidth - 420.0f * s) / 2.0f;
    const float sy = (rollHeight - hc * s) / 2.0f;
    SynthSwapCardLayout l;
    l.card = { sx, sy, 420.0f, hc };
    l.stripe = { sx + 1.0f, sy + 1.0f, 418.0f, 2.0f };
    l.title = { sx + 22.0f, sy + 22.0f, 376.0f, 24.0f };
    l.divider = { sx + 22.0f, sy + 52.0f, 376.0f, 1.0f };
    l.line1 = { sx + 22.0f, sy + 66.0f, 376.0f, 18.0f };
    // The two forms share the frame, title, first line and buttons; the rectangles of the form not
    // in use stay empty.
    if (restore)
        l.line2 = { sx + 22.0f, sy + 90.0f, 376.0f, 16.0f };
    else
    {
        l.warning = { sx + 22.0f, sy + 92.0f, 376.0f, 30.0f };
        l.warningText = { sx + 32.0f, sy + 92.0f, 356.0f, 30.0f };
        l.restoreHint = { sx + 22.0f, sy + 132.0f, 376.0f, 36.0f };
    }
    // Measured from the bottom edge, so both card heights keep 18 under the buttons.
    l.cancel = { sx + 146.0f, sy + hc - 54.0f, 120.0f, 36.0f };
    l.confirm = { sx + 278.0f, sy + hc - 54.0f, 120.0f, 36.0f };
    l.zoom = { s, { sx, sy } };
    eachRect (l, [&z = l.zoom] (juce::Rectangle<float> r) { return z.grown (r); });
    return l;
}

SynthSwapCardLayout unscaledSynthSwapCard (const SynthSwapCardLayout& grown)
{
    auto l = grown;
    eachRect (l, [&z = grown.zoom] (juce::Rectangle<float> r) { return z.unscaled (r); });
    return l;
}
} // namespace vt::roll
