#include "pianoroll/PianoRollEditor.h"

#include "pianoroll/view/ChromeLayout.h"
#include "pianoroll/view/SmoothWheel.h"

#include <algorithm>

// A side action bar taller than the grid (a small window, an open expression drawer) scrolls
// by whole rows under the wheel, so every button and the collapse toggle can be reached. Over a
// bar that fits, the wheel scrolls the roll as anywhere on the grid.

bool PianoRollEditor::wheelSideBar (const PointerEvent& e, float deltaY, bool isSmooth)
{
    const auto layout = currentSideBarLayout();
    // Where a panel or card is drawn over the bar, the bar is not under the wheel.
    if (layout.scrollArea.isEmpty() || ! layout.scrollArea.contains (hoverPointOn (RollLayer::sideToolbar, e.position)))
        return false;
    const int rows = std::clamp (layout.scrollRows + vt::roll::wheelRowSteps (sideBarWheelPending, deltaY, isSmooth), 0,
                                 layout.maxScrollRows);
    if (rows != layout.scrollRows)
    {
        sideBarScrollRows = rows;
        // Another button now lies under the pointer: the next move lights it.
        hoveredQuickBarButton = -1;
        quickBarHoverLevel = 0.5f;
        quickBarToggleHovered = false;
        repaint();
    }
    return true; // at either end the bar keeps the wheel, as a card does
}
