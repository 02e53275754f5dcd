/*
 * Copies preferences out of a GlobalSettings into a plain RollGlobalOptions, and writes them back
 * one at a time, chosen by RollOption. A value to be written arrives as a double and is turned
 * here into the option's own type and range, so callers need not know how it is kept.
 */
#include "pianoroll/panels/settings/SettingsBridge.h"

#include "services/GlobalSettings.h"

#include <cmath>

namespace vt::roll
{
RollGlobalOptions readGlobalOptions (const GlobalSettings& settings)
{
    // Holds the values as they are now: a later writeGlobalOption shows only after another read.
    RollGlobalOptions o;
    o.uiScalePercent = settings.getUiScalePercent();
    o.autoExpandTimeline = settings.getAutoExpandTimeline();
    o.cameraFollowSmoothing = settings.getCameraFollowSmoothing();
    o.cameraShakeAmount = settings.getCameraShakeAmount();
    o.showQuickStartOnOpen = settings.getShowQuickStartOnOpen();
    o.rightClickMode = settings.getRightClickMode();
    o.quickBarCollapsed = settings.quickBarCollapsed;
    o.trackpadScrollSpeed = settings.trackpadScrollSpeed;
    o.hideGhostsDuringPlayback = settings.getHideGhostsDuringPlayback();
    o.mpeHighSampleRecording = settings.getMpeHighSampleRecording();
    o.useSoftwareRenderer = settings.getUseSoftwareRenderer();
    o.assignWidthSource = settings.assignWidthSource;
    o.rightClickFollow = settings.cameraRightClickFollow;
    return o;
}

void writeGlobalOption (GlobalSettings& s, RollOption which, double value, bool saveNow)
{
    // Has to come before the clamps: a NaN fails every comparison and would pass through jlimit
    // unchanged.
    if (! std::isfinite (value))
        return;
    // Any non-zero value counts as on, so 0.5 does too. unit serves the two camera amounts, where
    // 1.5 is kept as 1.
    const bool on = value != 0.0;
    const auto unit = static_cast<float> (juce::jlimit (0.0, 1.0, value));
    switch (which)
    {
        // The cast to int drops the fraction before the clamp, so 0.9 is stored as 0.
        case RollOption::rightClickMode: s.rightClickMode = juce::jlimit (0, 1, static_cast<int> (value)); break;
        case RollOption::uiScale: s.uiScale = juce::jlimit (100, 150, static_cast<int> (value)); break;
        case RollOption::trackpadScrollSpeed: s.trackpadScrollSpeed = static_cast<float> (juce::jlimit (1.0, 5.0, value)); break;
        case RollOption::autoExpandTimeline: s.autoExpandTimeline = on; break;
        case RollOption::hideGhostsDuringPlayback: s.hideGhostsDuringPlayback = on; break;
        case RollOption::mpeHighSampleRecording: s.mpeHighSampleRecording.store (on); break;
        case RollOption::useSoftwareRenderer: s.useSoftwareRenderer = on; break;
        case RollOption::assignWidthSource: s.assignWidthSource = juce::jlimit (0, 3, static_cast<int> (value)); break;
        case RollOption::cameraRightClickFollow: s.cameraRightClickFollow = on; break;
        case RollOption::cameraFollowSmoothing: s.cameraFollowSmoothing = unit; break;
        case RollOption::cameraShakeAmount: s.cameraShakeAmount = unit; break;
        case RollOption::showQuickStartOnOpen: s.showQuickStartOnOpen = on; break;
    }
    if (saveNow)
        s.save();
}
} // namespace vt::roll
