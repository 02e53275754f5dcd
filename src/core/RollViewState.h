#pragma once
#include "core/RollTool.h"

#include <cstdint>

/** Where the roll's camera stood while it followed playback; restored once after a stop. */
struct FollowScrollBackup
{
    float x = 0.0f;
    float y = 55.0f;
    bool restored = false;
};

/** The piano roll's view: zoom, scroll, timeline and layout. The processor keeps one of these
    so that a closed and reopened editor (and a saved state) shows the same place; the roll
    inherits it, so opening and closing the editor copies this one record each way.

    Zoom factors: zoomX = timeline length / visible beats, zoomY = 128 / visible rows. The
    first group is saved with the state ("viewZoomX", "viewScrollX", "uiTool", "uiFollow",
    "uiExprH"); the rest lives only while the instance does. */
struct RollViewState
{
    // ---- Saved with the state ----
    float zoomX = 2.0f;
    float zoomY = 5.12f;
    float scrollX = 0.0f;  ///< first visible beat
    float scrollY = 55.0f; ///< rows scrolled from the top; row 0 is pitch 127
    RollTool currentTool = RollTool::pencil;
    std::int32_t followMode = 0; ///< 0 off, 1 playhead, 2 camera path, 3 one note
    std::int32_t exprPanelHeight = 150; ///< lane area of the expanded expression panel

    // ---- Kept while the instance lives ----
    RollTool previousTool = RollTool::pencil;
    FollowScrollBackup followScrollBackup;
    std::int32_t timelineBeats = 64;
    std::int32_t expandedTimelineBeats = 64; ///< largest timeline reached while auto-expand is off
    std::int32_t followNoteId = -1;

    // Layout, recomputed from the interface scale.
    std::int32_t keyboardWidth = 40;
    std::int32_t toolbarHeight = 52;
    std::int32_t navigatorStripHeight = 22;
    std::int32_t gridTop = 100;
    bool navigatorShown = true;
    bool navigatorFloating = false;
    float navigatorFloatX = 100.0f, navigatorFloatY = 100.0f;
    float navigatorFloatW = 360.0f, navigatorFloatH = 240.0f;
    bool quickBarCollapsed = false;
    bool exprPanelExpanded = false;
    std::int32_t exprPanelCollapsedHeight = 34;
};

namespace vt::rollview
{
/** Whether two views agree on everything the saved state keeps of them. */
inline bool sameSavedView (const RollViewState& a, const RollViewState& b) noexcept
{
    return a.zoomX == b.zoomX && a.zoomY == b.zoomY && a.scrollX == b.scrollX && a.scrollY == b.scrollY
           && a.currentTool == b.currentTool && a.followMode == b.followMode && a.exprPanelHeight == b.exprPanelHeight;
}
} // namespace vt::rollview

/** The widest ranges any zoom input allows (wheel, pinch, keys, zoom to fit); a restored view
    keeps a zoom within them. The hand-driven inputs stop at a closer vertical ceiling. */
namespace vt::rollview
{
constexpr float minZoomX = 0.5f, maxZoomX = 200.0f;
constexpr float minZoomY = 0.5f, maxZoomY = 32.0f;
/** The vertical ceiling of the wheel, pinch, keyboard-strip drag and navigator edges; only
    Zoom to Fit goes past it, up to maxZoomY. */
constexpr float maxHandZoomY = 8.0f;
constexpr float defaultZoomX = 2.0f, defaultZoomY = 5.12f, defaultScrollY = 55.0f;

/** Largest scrollY that still fills the grid: max(0, 128 - visible rows). */
inline float maxScrollY (float zoomY) noexcept
{
    const float rows = 128.0f / zoomY;
    return rows < 128.0f ? 128.0f - rows : 0.0f;
}

/** Makes a restored or typed view safe to lay out: finite zoom factors within the input
    limits (a non-positive or non-finite one takes its default), and scroll values that are
    finite and inside their ranges. The horizontal upper bound depends on the timeline and is
    applied by the roll when it paints. */
inline void sanitise (RollViewState& v) noexcept
{
    const auto finiteIn = [] (float x, float lo, float hi, float fallback) {
        if (! (x > 0.0f) || x > 3.0e38f)
            return fallback;
        return x < lo ? lo : (x > hi ? hi : x);
    };
    v.zoomX = finiteIn (v.zoomX, minZoomX, maxZoomX, defaultZoomX);
    v.zoomY = finiteIn (v.zoomY, minZoomY, maxZoomY, defaultZoomY);
    if (! (v.scrollX >= 0.0f) || v.scrollX > 1.0e7f)
        v.scrollX = v.scrollX > 1.0e7f ? 1.0e7f : 0.0f;
    if (! (v.scrollY == v.scrollY) || v.scrollY < 0.0f)
        v.scrollY = v.scrollY == v.scrollY ? 0.0f : defaultScrollY;
    if (v.scrollY > maxScrollY (v.zoomY))
        v.scrollY = maxScrollY (v.zoomY);
}
} // namespace vt::rollview
