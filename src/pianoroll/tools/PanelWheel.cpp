#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/ShortcutOverlay.h"
#include "pianoroll/view/CardOrder.h"

#include <algorithm>
#include <cmath>

// Before the wheel zooms or scrolls the roll, an open overlay under it scrolls its own list,
// and the Perform tool's expression value follows the wheel while a take is recorded. A card
// or panel drawn over the roll that has no use for the wheel keeps it from the roll.

namespace
{
bool over (const juce::Rectangle<float>& r, juce::Point<float> p) noexcept
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f && r.contains (p);
}

void scrollBy (float& offset, float pixelsPerStep, float dy) noexcept
{
    offset = std::max (0.0f, offset - pixelsPerStep * dy);
}
} // namespace

bool PianoRollEditor::wheelPatternList (juce::Point<float> p, float dy)
{
    if (currentTool != Tool::stamp || stampMode != 1 || std::abs (dy) <= 0.001f)
        return false;
    if (! over (stampPanelBounds, p) || topCardAt (p) != RollLayer::stampPanel)
        return false;
    // A page that fits keeps the wheel for its cards wherever it is turned over it; a page
    // taller than the room scrolls itself, except over the cards while they can still move.
    const bool pageScrolls = stampPanelLayout().fit.scrolls();
    const auto l = patternBrowserLayout();
    if (pageScrolls && ! over (l.list, p))
        return false;
    const float before = std::min (patternBrowserScroll, l.maxScroll);
    patternBrowserScroll = std::clamp (before - 60.0f * dy, 0.0f, l.maxScroll);
    if (patternBrowserScroll != before)
        repaint();
    return patternBrowserScroll != before || ! pageScrolls;
}

bool PianoRollEditor::applyPanelWheel (const PointerEvent& e, float dy)
{
    const bool vertical = std::abs (dy) > 0.001f;
    const auto p = e.position;
    if (! vertical)
        return false;
    if (shortcutOverlayOpen)
        shortcutScroll = std::min (vt::roll::maxShortcutScroll (*this), std::max (0.0f, shortcutScroll - 80.0f * dy));
    else if (noteDesignPanelOpen && over (noteDesignPanelBounds, p))
        scrollBy (noteDesignScroll, 60.0f, dy);
    else if (designPanelOpen)
        scrollBy (designPanelScroll, 60.0f, dy);
    else if (tuningSnapPanelOpen && over (tuningListBounds, p))
        scrollBy (tuningListScroll, 60.0f, dy);
    else if (currentTool == Tool::perform && performRecording && performTarget != 0)
        performValue = std::clamp (performValue + 0.15 * static_cast<double> (dy), 0.0, 1.0);
    else
        return false;
    repaint();
    return true;
}

std::optional<RollLayer> PianoRollEditor::panelUnderWheel (juce::Point<float> p) const
{
    auto layers = vt::roll::layersToPaint (getLayerFlags(), cardOrder);
    const auto overDialogs = vt::roll::cardsOverDialogs (getLayerFlags(), cardOrder);
    layers.insert (layers.end(), overDialogs.begin(), overDialogs.end());
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    {
        // The floating navigator is a map of the view: the wheel over it moves the view.
        if (*it == RollLayer::floatingNavigator)
            continue;
        const auto grounds = groundsOf (*it);
        if (std::any_of (grounds.begin(), grounds.end(), [p] (const auto& r) { return r.toFloat().contains (p); }))
            return *it;
    }
    return std::nullopt;
}
