#pragma once
#include "core/RollTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

/** The state of the roll's chrome: rectangles of the toolbar, side bar and status chips as
    last painted, the hover flags the pointer handlers keep for them, the flip buttons'
    slide-out animation, and the tool artwork built at construction. */
struct RollChromeState
{
    // Toolbar (the other toolbar rectangles live in RollHitRects).
    juce::Rectangle<float> gridButtonBounds, scaleButtonBounds, playbackSettingsButtonBounds;
    bool playbackPanelExpanded = false;

    // Where the snapping switches are drawn (the switches themselves are the Pencil's).
    juce::Rectangle<float> timeSnapButtonBounds, pitchSnapButtonBounds;

    // Side action bar.
    std::array<juce::Rectangle<float>, 8> quickBarButtonBounds; ///< seven actions, then the collapse toggle
    std::array<juce::Rectangle<float>, 2> flipButtonBounds;
    int hoveredQuickBarButton = -1;
    float quickBarHoverLevel = 0.5f;
    bool quickBarToggleHovered = false;
    bool lastFlipVertical = false;
    bool flipHoverOpen = false, flipHoverClosing = false;
    double flipHoverLeftTime = 0.0;
    float flipExpansion = 0.0f;
    double flipAnimStartTime = 0.0;
    float flipAnimFrom = 0.0f, flipAnimTarget = 0.0f;
    int sideBarScrollRows = 0;         ///< rows the wheel scrolled a bar taller than the grid (the layout clamps it)
    float sideBarWheelPending = 0.0f;  ///< a trackpad's travel short of a row

    // Loop end flag, kept by the pointer handlers.
    bool loopMarkerDragging = false;
    bool loopMarkerHovered = false;

    // Corner buttons: other instances, counted by the roll timer (never on a paint).
    int otherInstanceCount = 0;
    std::uint64_t othersNotesSeen = 0; ///< the others' notes as last drawn (see exchangeLinkedNotes)
    juce::Rectangle<float> linkButtonBounds, helpButtonBounds;
    juce::Rectangle<float> shortcutButtonBounds;
    juce::Rectangle<float> keyboardWarningBounds; ///< empty while the warning is hidden

    // Tool artwork, copies of the set every roll shares; a missing or broken resource leaves its slot empty.
    std::array<std::shared_ptr<const juce::Drawable>, 7> toolIcons;
    std::array<juce::Image, 8> toolHintIcons; ///< Pencil .. Perform, then Camera
    std::array<juce::MouseCursor, 12> toolCursors;
    /** The key bound to a tool (tests; unset: the shared shortcut table). */
    std::function<juce::juce_wchar (RollTool)> toolKeyLookup;
};
