/*
 * Turns pointer moves into values for the slider being dragged and finishes the drag on release. A
 * move picks its slider from the open panel and the dragging flags, stores the value in memory and
 * marks a save as pending. The release clears the flags and does the pending save.
 */
#include "pianoroll/panels/settings/SettingsSliderDrags.h"

#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/settings/CameraSettingsPanel.h"
#include "pianoroll/panels/settings/MpeDefaultsPanel.h"
#include "pianoroll/panels/settings/PreferencesPanel.h"

#include <utility>

namespace vt::roll
{
bool dragSettingsSliders (PianoRollEditor& roll, const PointerEvent& e)
{
    auto& env = roll.getEnvironment();
    // A drag may leave the card: only its x counts, moved back as far as the card's fit moves it.
    const auto naturalX = [&e] (const CardFit& fit) { return e.position.x - static_cast<float> (fit.shiftX); };
    if (roll.preferencesPanelOpen && roll.trackpadSliderDragging)
    {
        const auto l = currentPreferencesLayout (roll);
        const float x = naturalX (fitPreferencesPanel (roll));
        // The fraction 0..1 becomes a speed of 1..5, so the middle of the track gives 3.
        env.storeGlobalOption (RollOption::trackpadScrollSpeed, 1.0 + 4.0 * settings::sliderFraction (l.trackpadSlider, x), false);
    }
    else if (roll.cameraPanelOpen && (roll.cameraSmoothingDragging || roll.cameraShakeDragging))
    {
        const auto l = currentCameraSettingsLayout (roll);
        const float x = naturalX (fitCameraSettingsPanel (roll));
        if (roll.cameraSmoothingDragging)
            env.storeGlobalOption (RollOption::cameraFollowSmoothing, settings::sliderFraction (l.smoothingSlider, x), false);
        else
            env.storeGlobalOption (RollOption::cameraShakeAmount, settings::sliderFraction (l.shakeSlider, x), false);
    }
    else
        return dragMpeDefaultsSlider (roll, e);
    // Reached by the three sliders above; the MPE branch has already returned.
    roll.settingsSavePending = true;
    roll.repaint();
    return true;
}

void releaseSettingsSliders (PianoRollEditor& roll)
{
    roll.trackpadSliderDragging = roll.cameraSmoothingDragging = roll.cameraShakeDragging = false;
    roll.mpeDefaultsDragSlider = -1;
    // Reading the flag also clears it, so a further release without a drag writes nothing.
    if (std::exchange (roll.settingsSavePending, false))
        roll.getEnvironment().saveGlobalOptions();
}
} // namespace vt::roll
