/*
 * Shared fixture for the panel tests: it opens the panel, gives the current layout and turns
 * points into presses, drags and clicks on the roll. Both layout() and value() compute their
 * result on each call, so a rectangle kept from before a resize or lane change may be out of date.
 */
#pragma once
#include "../../tools/CurveTestSupport.h"
#include "pianoroll/panels/expression/ExpressionPanel.h"

namespace vt::test
{
/** A roll with the expression panel open (150 px value area) and every menu recorded. */
struct PanelFixture : CurveFixture
{
    PanelFixture()
    {
        roll.exprPanelExpanded = true;
        roll.updateLayoutMetrics();
    }

    vt::roll::expr::PanelLayout layout() const { return vt::roll::expr::layoutOf (roll); }
    juce::Rectangle<float> value() const { return roll.getVelocityLaneBounds(); }

    void rightPress (juce::Point<float> p) { roll.onPress ({ p, rightButton, 1 }); }
    void clickAt (juce::Point<float> p, juce::ModifierKeys m = {}) { click (p.x, p.y, m); }
    void doubleClick (juce::Point<float> p)
    {
        roll.onPress (event (p.x, p.y, {}, 2));
        roll.onRelease (event (p.x, p.y, {}, 2));
    }
    void dragPath (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys m = {}, int steps = 4)
    {
        press (from.x, from.y, m);
        for (int i = 1; i <= steps; ++i)
        {
            // Moves the test clock on by 20 ms a step, so the default four steps take 80 ms; the
            // last one lands exactly on the end point.
            world->nowMs += 20;
            const float f = static_cast<float> (i) / static_cast<float> (steps);
            drag (from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, m);
        }
        release (to.x, to.y, m);
    }

    juce::Image paint() { return paintToImage (roll, roll.getWidth(), roll.getHeight()); }
};
} // namespace vt::test
