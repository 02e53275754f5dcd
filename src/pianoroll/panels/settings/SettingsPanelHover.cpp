#include "pianoroll/panels/settings/SettingsPanelHover.h"

#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/settings/CameraSettingsPanel.h"
#include "pianoroll/panels/settings/MpeDefaultsPanel.h"
#include "pianoroll/panels/settings/MpeRecordingPanel.h"
#include "pianoroll/panels/settings/PlaybackSettingsPanel.h"
#include "pianoroll/panels/settings/PreferencesPanel.h"
#include "pianoroll/panels/settings/TuningSnapPanel.h"
#include "pianoroll/view/PaintLayers.h"

#include <vector>

namespace vt::roll
{
namespace
{
using settings::Rect;

/** The controls of the settings card drawn on top; false when the top card is not a settings
    panel or no card is open. */
bool openPanelControls (const PianoRollEditor& roll, std::vector<Rect>& out)
{
    const auto cards = roll.cardsTopDown();
    if (cards.empty())
        return false;
    const float W = static_cast<float> (roll.getWidth()), H = static_cast<float> (roll.getHeight());
    const auto add = [&out] (const auto& rects) { out.insert (out.end(), rects.begin(), rects.end()); };
    switch (cards.front())
    {
        case RollLayer::playbackSettingsPanel:
        {
            const auto l = layoutPlaybackSettingsPanel (W, H);
            add (std::vector<Rect> { l.close, l.cancel, l.apply });
            return true;
        }
        case RollLayer::tuningSnapPanel:
        {
            const auto l = layoutTuningSnapPanel (W, H, roll.tuningList, roll.builtInTuningCount, roll.tuningListScroll);
            add (std::vector<Rect> { l.enable, l.close });
            for (const auto& r : l.rows)
                if (r.getBottom() > l.list.getY() && r.getY() < l.list.getBottom())
                    out.push_back (r.getIntersection (l.list));
            return true;
        }
        case RollLayer::mpeDefaultsPanel:
        {
            const auto l = layoutMpeDefaultsPanel (W, H);
            add (std::vector<Rect> { l.autoButton, l.manualButton, l.close });
            if (roll.exprDefaultsManual == 1)
                add (l.sliders);
            return true;
        }
        case RollLayer::mpeRecordingPanel:
        {
            const auto l = layoutMpeRecordingPanel (W, H, roll.globalOptions().uiScaleFactor());
            add (std::vector<Rect> { l.close, l.done, l.mpeRow, l.highSample });
            add (l.bend);
            add (l.expression);
            add (l.preset);
            return true;
        }
        case RollLayer::preferencesPanel:
        {
            const auto l = layoutPreferencesPanel (W, H, roll.globalOptions().uiScaleFactor());
            add (std::vector<Rect> { l.close, l.trackpadSlider });
            add (l.options);
            add (l.scaleButtons);
            add (l.checkRows);
            add (l.assignWidth);
            return true;
        }
        case RollLayer::cameraSettingsPanel:
        {
            const auto l = layoutCameraSettingsPanel (W, H);
            add (std::vector<Rect> { l.close, l.followRow, l.smoothingSlider, l.shakeSlider });
            return true;
        }
        default: return false;
    }
}
} // namespace

bool hoverSettingsPanels (PianoRollEditor& roll, const PointerEvent& e)
{
    std::vector<Rect> controls;
    if (! openPanelControls (roll, controls))
        return false;
    bool overControl = false;
    for (const auto& r : controls)
        overControl = overControl || settings::hits (r, e.position);
    roll.setMouseCursor (overControl ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    roll.repaint();
    return true;
}
} // namespace vt::roll
