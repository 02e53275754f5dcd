#pragma once
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/view/ChromeLayout.h"

#include <gtest/gtest.h>

namespace vt::test
{
/** Picks a tool the way a user does: a left press and release on the middle of its toolbar
    button. The Camera tool has no button and goes through selectTool, which toggles it.
    A press that does not reach the button (something drawn over the toolbar) fails the test. */
inline void pickTool (PianoRollEditor& roll, RollTool tool)
{
    if (tool == RollTool::camera)
    {
        roll.selectTool (tool);
        return;
    }
    const auto index = static_cast<size_t> (tool);
    const auto rects = vt::roll::toolButtonRects (static_cast<float> (roll.getWidth()), static_cast<float> (roll.toolbarHeight),
                                                  roll.getEnvironment().globalOptions().uiScaleFactor());
    ASSERT_LT (index, rects.size());
    const PointerEvent e { rects[index].getCentre(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1 };
    roll.onPress (e);
    roll.onRelease (e);
    ASSERT_EQ (roll.currentTool, tool) << "the press on the tool's button picked it";
}
} // namespace vt::test
