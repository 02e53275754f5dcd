#pragma once
#include <cstdint>

/** The piano roll's tools, in the order of the toolbar's buttons. Saved as "uiTool". */
enum class RollTool : std::int32_t
{
    pencil = 0,
    point,
    select,
    cut,
    brush,
    stamp,
    perform,
    camera ///< edits the camera path; toggled by its own button, never saved
};

/** Tools a saved state may name (the Camera tool is never restored). */
constexpr int numSavedRollTools = 7;
