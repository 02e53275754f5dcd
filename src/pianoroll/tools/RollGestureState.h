#pragma once
#include "model/NoteData.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

/** The working state of the pointer tools that the core of the roll reads: drag flags,
    marquee, cut line, holds and long presses, crosshair and the file-drag preview. Each
    tool keeps the rest of its gesture in its own struct. */
struct RollGestureState
{
    bool isMovingNote = false;
    bool isResizingNote = false;
    bool marqueeActive = false;
    juce::Point<float> marqueeStart, marqueeEnd;
    bool cutLineActive = false;
    juce::Point<float> cutLineStart, cutLineEnd;
    bool noteBoxMode = false;

    // Hold on a pitch-curve segment.
    bool segmentHoldPending = false;
    bool segmentHighlightOn = false;
    int holdNoteId = -1;
    int holdPointA = -1, holdPointB = -1;
    float holdPressX = 0.0f, holdPressY = 0.0f;
    std::int64_t holdPressTime = 0;
    float dragOriginX = 0.0f, dragOriginY = 0.0f;
    int dragOriginPitch = 0;
    double dragOriginStart = 0.0;

    // Hold on the active note's curve.
    bool activeHoldArmed = false;
    std::int64_t activeHoldPressTime = 0;

    // Long press of the right button for the note menu.
    bool longPressArmed = false;
    int longPressNoteId = -1;
    int longPressPointIndex = -1;
    std::int64_t longPressTime = 0;
    bool rightPressOpenedMenu = false;
    int contextMenuNoteId = -1;

    /** The last press went on to the ruler or the grid, not to a panel, card or bar drawn over
        them: only then does a double click there act on the ruler or the notes. */
    bool lastPressReachedCanvas = true;
    /** The last press opened a dialog or a card and asked for the roll's areas it changed
        itself: neither the press nor its release paints all of the roll again. */
    bool lastPressDrewItself = false;

    bool crosshairShown = false;
    float crosshairX = 0.0f, crosshairY = 0.0f;

    bool fileDragOver = false;
    bool fileDragHasNotes = false;
    std::vector<NoteData> fileDragNotes;
    double fileDragBeat = 0.0;
    int fileDragPitchOffset = 0;
    int fileDragLowestPitch = 60; ///< lowest pitch of the dragged notes
    float fileDragX = 0.0f, fileDragY = 0.0f;

    /** Double-click, drag and press records (index, drag flag). */
    std::vector<juce::Point<float>> gestureRecords;
    int gestureRecordIndex = -1;
    bool gestureRecordDragging = false;
};
