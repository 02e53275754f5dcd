#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>

class TriggerCueEditing;

/** Gestures of the roll's chrome: the ruler (time range, trigger cue handles), the keyboard
    strip's view pan and ghost painting, and the navigator's drags, with the hooks through
    which they open popups, prompts and dialogs owned elsewhere. */
struct ChromeGestureState
{
    // Ruler.
    bool timeRangeDragging = false;
    double timeRangeAnchor = 0.0;
    bool cueMarkerDragging = false;
    int draggedCueHandle = 0; ///< 0 cue start, 1 cue end, 2 loop-back point
    /** The open trigger dialog; null while it is closed. */
    TriggerCueEditing* midiTriggerDialog = nullptr;

    // The keyboard strip is held (its pitch is RollAuditionState::keyboardPreviewPitch).
    bool keyboardStripHeld = false;

    // Middle-button view drag.
    bool viewPanning = false;
    juce::Point<float> panPress;
    float panScrollX = 0.0f, panScrollY = 0.0f;
    float panReferenceY = 0.0f;

    // Right double-press ghost painting.
    bool ghostPainting = false;
    bool ghostTarget = false;
    bool ghostTargetDecided = false;
    std::set<int> ghostPainted;

    // Navigator drags.
    bool navigatorViewDragging = false;
    juce::Point<float> navigatorViewGrab;
    float navigatorGrabScrollX = 0.0f, navigatorGrabScrollY = 0.0f;
    bool navigatorViewResizing = false;
    int navigatorResizeHandle = 0; ///< 1 left, 2 right, 3 top, 4 bottom, 5..8 corners TL, TR, BL, BR
    bool navigatorMoveDragging = false;
    juce::Point<float> navigatorGrabOffset;
    bool navigatorWindowResizing = false;
    juce::Point<float> navigatorResizeStartMouse;
    juce::Rectangle<float> navigatorResizeStartBounds;

    /** The hover over the navigator or ruler set the cursor; it goes back when the pointer leaves. */
    bool chromeCursorShown = false;

    /** The bottom playback panel was drawn by the last paint; its painter sets this. Until
        then its rectangle takes no presses (an undrawn control never matches). */
    bool playbackPanelDrawn = false;

    /** Shows a popup menu anchored at a screen point; the callback gets the chosen id (0 when
        dismissed). Null: the framework's asynchronous popup. */
    std::function<void (const juce::PopupMenu&, juce::Point<int> screenAnchor, int minimumWidth, std::function<void (int)>)> menuPresenter;
    /** Asks for one line of text (title, message, initial text); the callback runs only on OK.
        Null: the framework's asynchronous alert window. */
    std::function<void (const juce::String&, const juce::String&, const juce::String&, std::function<void (const juce::String&)>)> textPrompter;

    // Dialogs and panels owned by the editor and other features; a null hook does nothing.
    std::function<void()> showComputerKeyboardDialog;
    /** The key label of a shortcut action; null: the shared shortcut registry. */
    std::function<juce::String (int action)> helpKeyLabel;
};
