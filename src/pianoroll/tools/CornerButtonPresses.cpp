#include "pianoroll/tools/PressSections.h"

#include "pianoroll/PianoRollEditor.h"

// One-button sections: each toggles its overlay or panel and repaints. A button its painter
// has not drawn yet (an empty rectangle) never claims a press.

namespace vt::roll
{
namespace
{
bool hits (const juce::Rectangle<float>& r, juce::Point<float> p) noexcept
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f && r.contains (p);
}
} // namespace

bool pressShortcutOverlayButton (PianoRollEditor& roll, const PointerEvent& e)
{
    const auto grid = roll.getGridBounds();
    if (! hits ({ grid.getX() + 6.0f, grid.getBottom() - 25.0f, 18.0f, 20.0f }, e.position))
        return false;
    roll.shortcutOverlayOpen = ! roll.shortcutOverlayOpen;
    roll.repaint();
    return true;
}

bool pressHelpButton (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! hits (roll.helpButtonBounds, e.position))
        return false;
    roll.helpOverlayOpen = ! roll.helpOverlayOpen;
    roll.repaint();
    return true;
}

bool pressLinkButton (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! hits (roll.linkButtonBounds, e.position))
        return false;
    roll.linkPanelOpen = ! roll.linkPanelOpen;
    roll.repaint();
    return true;
}
} // namespace vt::roll
