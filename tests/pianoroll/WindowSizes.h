#pragma once

#include <array>

// The main window sizes the roll's cards and dialogs are tried at (the smallest window at each
// UI scale, and the default one) and the size the editor gives the roll in each.

namespace vt::test
{
struct RollSize
{
    int width, height;
};

/** The roll's size in a window of that size at a UI scale (in percent). It follows the editor's
    body layout (vt::editor::layoutBody, without the update banner): the window's width less 12
    (6 each side), its height less the header (48 at 100 %, scaled and truncated) and a 6-pixel
    margin. 600 x 400 at 100 % gives 588 x 346. */
constexpr RollSize rollSizeIn (int windowWidth, int windowHeight, int percent)
{
    const float scale = static_cast<float> (percent) / 100.0f;
    return { windowWidth - 12, windowHeight - static_cast<int> (48.0f * scale) - 6 };
}

/** A main window size and UI scale, and the roll the editor gives it there. */
struct WindowSize
{
    const char* name;
    int width, height, percent;
    int rollWidth, rollHeight;
};

constexpr WindowSize windowSize (const char* name, int width, int height, int percent)
{
    const auto roll = rollSizeIn (width, height, percent);
    return { name, width, height, percent, roll.width, roll.height };
}

inline constexpr WindowSize smallest100 = windowSize ("600 x 400 at 100 %", 600, 400, 100);
inline constexpr WindowSize smallest125 = windowSize ("750 x 500 at 125 %", 750, 500, 125);
inline constexpr WindowSize smallest150 = windowSize ("900 x 600 at 150 %", 900, 600, 150);
inline constexpr WindowSize defaultSize = windowSize ("1400 x 850 at 100 %", 1400, 850, 100);

/** Every size above, the smallest first. */
inline constexpr std::array windowSizes { smallest100, smallest125, smallest150, defaultSize };

static_assert (smallest100.rollWidth == 588 && smallest100.rollHeight == 346);
static_assert (smallest125.rollWidth == 738 && smallest125.rollHeight == 434);
static_assert (smallest150.rollWidth == 888 && smallest150.rollHeight == 522);
static_assert (defaultSize.rollWidth == 1388 && defaultSize.rollHeight == 796);
} // namespace vt::test
