#include "pianoroll/PianoRollEditor.h"

#include "services/ShortcutRegistry.h"
#include "pianoroll/tools/HoverTexts.h"
#include "pianoroll/view/ChromeLayout.h"
#include "pianoroll/view/ToolHints.h"

#include <array>

// The status texts and cursor over the toolbar band: the tool buttons first, then the header
// controls left of them. Both come from the layout functions the painter and the presses use,
// so a text always names what a press at that point would do.

namespace
{
/** The shortcut action of each tool button, in the toolbar's order. */
constexpr std::array<int, vt::roll::numToolButtons> toolActions {
    ShortcutAction::toolPencil, ShortcutAction::toolPoint, ShortcutAction::toolSelect, ShortcutAction::toolCut,
    ShortcutAction::toolBrush,  ShortcutAction::toolStamp, ShortcutAction::toolPerform,
};
} // namespace

juce::String PianoRollEditor::toolButtonKeyLabel (int toolIndex) const
{
    if (toolIndex < 0 || toolIndex >= vt::roll::numToolButtons)
        return {};
    const int action = toolActions[static_cast<size_t> (toolIndex)];
    if (helpKeyLabel)
        return helpKeyLabel (action);
    const auto& registry = ShortcutRegistry::getInstance();
    return registry.hasKey (action) ? registry.getKeyLabel (action) : juce::String();
}

bool PianoRollEditor::hoverToolbar (const PointerEvent& e)
{
    hoverStatusText = {};
    // A card that takes every press while open (its veil over the toolbar too) leaves it dark.
    const auto p = hoverPointOn (RollLayer::toolbar, e.position);
    const float top = static_cast<float> (toolbarHeight);
    const auto rects = vt::roll::toolButtonRects (static_cast<float> (getWidth()), top, globalOptions().uiScaleFactor());
    for (size_t k = 0; k < rects.size(); ++k)
    {
        // Edges included, as for the presses.
        const auto& r = rects[k];
        if (p.x < r.getX() || p.x > r.getRight() || p.y < r.getY() || p.y > r.getBottom())
            continue;
        hoverStatusText = vt::roll::toolButtonHoverText (static_cast<int> (k), toolButtonKeyLabel (static_cast<int> (k)),
                                                         globalOptions().rightClickMode,
                                                         vt::roll::chordFamilyName (chordFamily) + " > " + getCurrentChordName());
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return true;
    }

    const bool inToolBand = p.x >= rects.front().getX() && p.x <= static_cast<float> (getWidth()) - 6.0f
                            && p.y >= rects.front().getY() && p.y <= rects.front().getBottom();
    if (p.y < 0.0f || p.y >= top || inToolBand)
        return false;

    using vt::roll::HeaderControl;
    vt::roll::HeaderHoverState state;
    state.spaceBarDAW = spaceBarDAW;
    state.spaceRoute = hostTransportRoute();
    state.triggerMode = playbackMode == 1;
    state.tripletGrid = tripletGrid;
    state.anySnap = timeSnapOn || pitchSnapOn || tuningSnapOn;
    state.scaleHighlightOn = scaleHighlightOn;
    state.scaleLock = scaleLock;
    const auto l = currentToolbarLayout();
    const std::array<std::pair<HeaderControl, juce::Rectangle<float>>, 8> controls {
        std::pair { HeaderControl::midiOutput, l.midiToggle }, std::pair { HeaderControl::spaceMode, l.spaceToggle },
        std::pair { HeaderControl::autoMode, l.autoSegment },  std::pair { HeaderControl::triggerMode, l.triggerSegment },
        std::pair { HeaderControl::playbackSettings, l.gear },
        std::pair { HeaderControl::grid, l.grid },             std::pair { HeaderControl::snapping, l.snap },
        std::pair { HeaderControl::scale, l.scale },
    };
    for (const auto& [control, bounds] : controls)
        if (bounds.contains (p))
            hoverStatusText = vt::roll::headerHoverText (control, state);
    setMouseCursor (hoverStatusText.isEmpty() ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor);
    return true;
}

void PianoRollEditor::mouseExit (const juce::MouseEvent&)
{
    // Nothing of the roll is under the pointer any more: the status bar falls back to the tool.
    hoverStatusText = {};
    hoverHintText = {};
    canvasHoverHint = {};
    toolHoverHint = {};
}
