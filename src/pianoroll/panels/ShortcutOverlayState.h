#pragma once
#include <juce_graphics/juce_graphics.h>

/** The shortcut overlay's two views: the reference list (search text and category tab) and
    the rebinding view (its tab, the action under key capture and a status line). The open
    flag lives with the other panel flags. */
struct ShortcutOverlayState
{
    juce::String shortcutSearchText;
    int shortcutTab = 0;          ///< category tab of the reference view, 0..7
    float shortcutScroll = 0.0f;  ///< list scroll offset in pixels (both views)
    bool shortcutRebindMode = false;
    int shortcutRebindTab = 0;    ///< 0 Keys, 1 Modifiers
    int shortcutRebindAction = -1;
    bool shortcutListening = false, shortcutListeningAlt = false;
    juce::String shortcutStatusText;
    /** The buttons as last painted: "Customize Shortcuts" (reference view), "Reset Defaults"
        and "Done" (rebinding view); empty in the other view. */
    juce::Rectangle<float> shortcutCustomizeBounds, shortcutResetBounds, shortcutDoneBounds;
};
