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

/** The controls of the settings card drawn on top, where its own layout puts them; false when
    the top card is not a settings panel or no card is open. */
bool openPanelControls (const PianoRollEditor& roll, RollLayer top, std::vector<Rect>& out)
{
    const auto add = [&out] (const auto& rects) { out.insert (out.end(), rects.begin(), rects.end()); };
    switch (top)
    {
        case RollLayer::playbackSettingsPanel:
        {
            const auto l = currentPlaybackSettingsLayout (roll);
            add (std::vector<Rect> { l.close, l.cancel, l.apply });
            return true;
        }
        case RollLayer::tuningSnapPanel:
        {
            const auto l = currentTuningSnapLayout (roll);
            add (std::vector<Rect> { l.enable, l.close });
            for (const auto& r : l.rows)
                if (r.getBottom() > l.list.getY() && r.getY() < l.list.getBottom())
                    out.push_back (r.getIntersection (l.list));
            return true;
        }
        case RollLayer::mpeDefaultsPanel:
        {
            const auto l = currentMpeDefaultsLayout (roll);
            add (std::vector<Rect> { l.autoButton, l.manualButton, l.close });
            if (roll.exprDefaultsManual == 1)
                add (l.sliders);
            return true;
        }
        case RollLayer::mpeRecordingPanel:
        {
            const auto l = currentMpeRecordingLayout (roll);
            add (std::vector<Rect> { l.close, l.done, l.mpeRow, l.highSample });
            add (l.bend);
            add (l.expression);
            add (l.preset);
            return true;
        }
        case RollLayer::preferencesPanel:
        {
            const auto l = currentPreferencesLayout (roll);
            add (std::vector<Rect> { l.close, l.trackpadSlider });
            add (l.options);
            add (l.scaleButtons);
            add (l.checkRows);
            add (l.assignWidth);
            return true;
        }
        case RollLayer::cameraSettingsPanel:
        {
            const auto l = currentCameraSettingsLayout (roll);
            add (std::vector<Rect> { l.close, l.followRow, l.smoothingSlider, l.shakeSlider });
            return true;
        }
        default: return false;
    }
}
} // namespace

bool hoverSettingsPanels (PianoRollEditor& roll, const PointerEvent& e)
{
    const auto cards = roll.cardsTopDown();
    std::vector<Rect> controls;
    if (cards.empty() || ! openPanelControls (roll, cards.front(), controls))
        return false;
    // The controls are where the card's layout puts them; the pointer is taken back there from
    // where the card's fit shows it.
    const auto fit = roll.paintedCardFit (cards.front());
    const auto p = fit.has_value() ? fit->toNaturalOrOff (e.position) : e.position;
    std::vector<int> over;
    for (size_t i = 0; i < controls.size(); ++i)
        if (settings::hits (controls[i], p))
            over.push_back (static_cast<int> (i));
    roll.setMouseCursor (! over.empty() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // The card's hover looks follow the controls under the pointer: only a move onto or off one
    // changes them, and only the card is drawn again for it (the roll under its veil stays).
    const int card = static_cast<int> (cards.front());
    const bool changed = over != roll.settingsHoverControls || (card != roll.settingsHoverCard && ! over.empty());
    roll.settingsHoverCard = card;
    roll.settingsHoverControls = std::move (over);
    if (changed)
    {
        if (fit.has_value())
            roll.repaint (fit->shown);
        else
            roll.repaint();
    }
    return true;
}
} // namespace vt::roll
