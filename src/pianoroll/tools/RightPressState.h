#pragma once
#include <cstdint>

/** Which context menu a right press asked for (the menus themselves are built elsewhere). */
enum class RollMenuKind
{
    none,
    singleNote,
    multiNote,
    ghostNote,
    pitchPoint,
    joinPoints,
};

/** The right button on the grid: a menu waiting for the release, a "Quick Delete" press
    waiting to learn whether it was a click or a hold, and the erase sweep. */
struct RightPressState
{
    bool noteMenuPending = false;
    int noteMenuNoteId = -1;
    float noteMenuX = 0.0f;

    bool noteQuickPressArmed = false;
    int noteQuickPressId = -1;
    float noteQuickPressX = 0.0f, noteQuickPressY = 0.0f;
    std::int64_t noteQuickPressTime = 0;

    bool pointMenuPending = false;
    int pointMenuNoteId = -1, pointMenuIndex = -1;
    float pointMenuX = 0.0f, pointMenuY = 0.0f;

    bool pointQuickPressArmed = false;
    int pointQuickPressNoteId = -1, pointQuickPressIndex = -1;
    float pointQuickPressX = 0.0f, pointQuickPressY = 0.0f;
    std::int64_t pointQuickPressTime = 0;

    /** A right press on empty grid (or with the Stamp tool): dragging deletes what it crosses. */
    bool eraseMode = false;
    bool eraseUndoPushed = false; ///< the sweep's one undo step has been taken
    float rightPressX = 0.0f, rightPressY = 0.0f;

    /** The last menu a press or hold asked for, and how many were asked for (one per gesture). */
    RollMenuKind lastMenuRequest = RollMenuKind::none;
    int menuRequestCount = 0;
};
