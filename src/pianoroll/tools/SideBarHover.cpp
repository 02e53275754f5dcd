#include "pianoroll/PianoRollEditor.h"

#include "pianoroll/tools/HoverTexts.h"

// Hovering the side action bar: the hovered action button lights up and says what it does,
// the flip buttons slide out (and stay out for a moment after the pointer leaves), and the
// collapse toggle says what a click would do. The rectangles are those last painted.

namespace
{
bool hits (const juce::Rectangle<float>& r, juce::Point<float> p) noexcept
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f && r.contains (p);
}

constexpr double flipGraceMs = 150.0;
} // namespace

bool PianoRollEditor::hoverSideBar (const PointerEvent& e)
{
    // Where a panel or card is drawn over the bar (the Stamp panel at its home), the bar is not
    // under the pointer.
    const auto p = hoverPointOn (RollLayer::sideToolbar, e.position);
    const bool nothingSelected = selectedNoteIds.empty() && activeNoteId < 0;
    const juce::String needsNotes = nothingSelected ? "  |  (Select notes first)" : "";
    const auto pointAt = [this] {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        chromeCursorShown = true;
    };

    int hovered = -1;
    for (int i = 0; i < 7 && hovered < 0; ++i)
        if (hits (quickBarButtonBounds[static_cast<size_t> (i)], p))
            hovered = i;
    if (hovered != hoveredQuickBarButton)
    {
        hoveredQuickBarButton = hovered;
        quickBarHoverLevel = hovered >= 0 ? 1.0f : 0.5f;
        repaintSideBarButtons();
    }
    if (hovered >= 0)
    {
        hoverHintText = vt::roll::actionButtonHoverText (hovered, nothingSelected);
        pointAt();
        return true;
    }

    const double now = static_cast<double> (getEnvironment().nowMs());
    const bool onSecond = hits (flipButtonBounds[1], p);
    if (hits (flipButtonBounds[0], p) || onSecond)
        flipHoverOpen = true, flipHoverClosing = false;
    else if (flipHoverOpen && ! flipHoverClosing)
        flipHoverClosing = true, flipHoverLeftTime = now;
    if (flipHoverClosing)
    {
        if (now - flipHoverLeftTime > flipGraceMs)
            flipHoverOpen = flipHoverClosing = false;
        else
            repaint();
    }
    if (flipHoverOpen)
    {
        // The first button repeats the last flip; the second offers the other one.
        const bool vertical = onSecond != lastFlipVertical;
        hoverHintText = juce::String (vertical ? "Flip Vertical  |  Mirror pitch (up/down)" : "Flip Horizontal  |  Reverse note order") + needsNotes;
        pointAt();
        if (flipExpansion < 0.99f)
            repaint();
        return true;
    }

    if (flipExpansion > 0.01f)
        repaint();
    const bool onToggle = hits (quickBarButtonBounds[7], p);
    if (onToggle != quickBarToggleHovered)
    {
        quickBarToggleHovered = onToggle;
        repaintSideBarButtons();
    }
    if (! onToggle)
        return false;
    hoverHintText = quickBarCollapsed ? "Expand toolbar  |  Show RAMP / LFO / STRUM / JOIN / CHOP / UNISON"
                                      : "Collapse toolbar  |  Hide action buttons";
    pointAt();
    return true;
}
