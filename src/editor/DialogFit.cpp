/*
 * Fits a dialog's panel into the room below the window header and turns wheel steps into its
 * scroll. A CardFit is computed from the stored scroll, so once wheel returns true the caller
 * needs a new fit before painting or mapping points.
 */
#include "editor/DialogFit.h"

#include "editor/EditorLayout.h"

#include <algorithm>
#include <cmath>

namespace vt::editor
{
juce::Rectangle<int> dialogRoom (int W, int H, float s)
{
    HeaderInput in;
    in.width = W;
    in.height = H;
    in.scale = s;
    const int top = layoutHeader (in).headerHeight;
    // A window no taller than its header gives an empty room, and fit then uses the whole dialog
    // instead.
    return { 0, top, std::max (0, W), std::max (0, H - top) };
}

vt::roll::CardFit DialogFit::fit (juce::Rectangle<float> natural, float footTop, juce::Rectangle<int> whole) const noexcept
{
    return vt::roll::fitCard (natural.getSmallestIntegerContainer(), static_cast<int> (std::floor (footTop)),
                              room.isEmpty() ? whole : room, scroll);
}

bool DialogFit::wheel (const vt::roll::CardFit& f, juce::Point<float> at, float deltaY) noexcept
{
    if (! f.scrolls() || ! f.shown.toFloat().contains (at))
        return false;
    const int next = std::clamp (f.scroll + vt::roll::cardWheelStep (deltaY), 0, f.maxScroll);
    // At either end of the range the step changes nothing, so false is returned and no repaint is
    // needed.
    if (next == f.scroll)
        return false;
    scroll = next;
    return true;
}

void DialogFit::paintGround (juce::Graphics& g, const vt::roll::CardFit& f) const
{
    if (ground && ! f.shown.isEmpty())
        ground (g, f.shown);
}

juce::Point<float> naturalOrNowhere (const vt::roll::CardFit& f, juce::Point<float> shown) noexcept
{
    return f.toNatural (shown).value_or (juce::Point<float> (-1.0e6f, -1.0e6f));
}
} // namespace vt::editor
