#include "pianoroll/tools/PressSections.h"

#include "pianoroll/PianoRollEditor.h"

// One-button sections: each toggles its overlay or panel and repaints. A button its painter
// has not drawn yet (an empty rectangle) never claims a press, nor does one where something is
// drawn over it.

namespace vt::roll
{
namespace
{
bool hits (const juce::Rectangle<float>& r, juce::Point<float> p) noexcept
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f && r.contains (p);
}

/** The button as last painted is under the point, and nothing drawn over its layer lies there
    (a card, its veil, the floating navigator: what is drawn on top takes the press). */
bool reaches (const PianoRollEditor& roll, const juce::Rectangle<float>& button, RollLayer layer, juce::Point<float> p)
{
    return hits (button, p) && ! roll.coveredAt (layer, p);
}
} // namespace

bool cornerButtonAt (const PianoRollEditor& roll, juce::Point<float> p)
{
    return reaches (roll, roll.shortcutButtonBounds, RollLayer::shortcutButton, p)
           || reaches (roll, roll.helpButtonBounds, RollLayer::cornerButtons, p)
           || reaches (roll, roll.linkButtonBounds, RollLayer::cornerButtons, p);
}

bool pressShortcutOverlayButton (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! reaches (roll, roll.shortcutButtonBounds, RollLayer::shortcutButton, e.position))
        return false;
    roll.shortcutOverlayOpen = ! roll.shortcutOverlayOpen;
    roll.repaint();
    return true;
}

bool pressHelpButton (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! reaches (roll, roll.helpButtonBounds, RollLayer::cornerButtons, e.position))
        return false;
    roll.helpOverlayOpen = ! roll.helpOverlayOpen;
    roll.repaint();
    return true;
}

bool pressLinkButton (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! reaches (roll, roll.linkButtonBounds, RollLayer::cornerButtons, e.position))
        return false;
    roll.linkPanelOpen = ! roll.linkPanelOpen;
    roll.repaint();
    return true;
}
} // namespace vt::roll
