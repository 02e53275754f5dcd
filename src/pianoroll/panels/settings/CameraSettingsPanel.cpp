#include "pianoroll/panels/settings/CameraSettingsPanel.h"

#include "services/Fonts.h"
#include "pianoroll/PianoRollEditor.h"

#include <algorithm>

// The follow camera's preferences, shared by every instance: whether the note menu offers
// "Follow Note", how smoothly the camera follows and how much it shakes.

namespace vt::roll
{
using namespace settings;

CameraSettingsLayout layoutCameraSettingsPanel (float W, float H)
{
    CameraSettingsLayout l;
    l.card = centredCard (W, H, 360.0f, 340.0f);
    const float x = l.card.getX(), y = l.card.getY(), x0 = x + 28.0f;
    l.title = { x0, y + 22.0f, 304.0f, 24.0f };
    l.close = { x + 316.0f, y + 20.0f, 28.0f, 28.0f };
    l.followRow = { x0, y + 62.0f, 304.0f, 17.0f };
    l.smoothingSlider = { x0 - 8.0f, y + 132.0f - 2.0f, 320.0f, 20.0f };
    l.shakeSlider = { x0 - 8.0f, y + 190.0f - 2.0f, 320.0f, 20.0f };
    l.footer = { x0, y + 226.0f, 304.0f, 14.0f };
    return l;
}

CameraSettingsLayout currentCameraSettingsLayout (const PianoRollEditor& roll)
{
    return layoutCameraSettingsPanel (static_cast<float> (roll.getWidth()), static_cast<float> (roll.getHeight()));
}

CardFit fitCameraSettingsPanel (const PianoRollEditor& roll)
{
    // It scrolls no further than its last line, the footer.
    const auto l = currentCameraSettingsLayout (roll);
    return roll.fitPaintedCard (RollLayer::cameraSettingsPanel, l.card, l.card.getBottom(),
                                std::min (l.card.getBottom(), l.footer.getBottom() + 12.0f));
}

juce::String wholePercentText (float value)
{
    return juce::String (static_cast<int> (std::clamp (value, 0.0f, 1.0f) * 100.0f)) + "%";
}

bool pressCameraSettingsPanel (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.cameraPanelOpen)
        return false;
    const auto l = currentCameraSettingsLayout (roll);
    const auto p = fitCameraSettingsPanel (roll).toNaturalOrOff (e.position);
    auto& env = roll.getEnvironment();
    if (hits (l.close, p))
        roll.cameraPanelOpen = false;
    else if (hits (l.followRow, p))
        env.storeGlobalOption (RollOption::cameraRightClickFollow, roll.globalOptions().rightClickFollow ? 0.0 : 1.0);
    else if (hits (l.smoothingSlider, p))
    {
        roll.cameraSmoothingDragging = true;
        env.storeGlobalOption (RollOption::cameraFollowSmoothing, sliderFraction (l.smoothingSlider, p.x), false);
        roll.settingsSavePending = true;
    }
    else if (hits (l.shakeSlider, p))
    {
        roll.cameraShakeDragging = true;
        env.storeGlobalOption (RollOption::cameraShakeAmount, sliderFraction (l.shakeSlider, p.x), false);
        roll.settingsSavePending = true;
    }
    else if (! hits (l.card, p))
        roll.cameraPanelOpen = false;
    roll.repaint();
    return true;
}
} // namespace vt::roll

namespace
{
void paintCameraCard (juce::Graphics& g, const vt::roll::CameraSettingsLayout& l, const RollGlobalOptions& options)
{
    using namespace vt::roll::settings;
    const auto a = accent();
    const float x0 = l.title.getX(), y = l.card.getY();

    paintFlatCard (g, l.card);
    paintText (g, l.title, getSemiBoldFont (18.0f), juce::Colours::white, "Camera Settings");
    paintCloseGlyph (g, l.close, 18.0f, juce::Colour (0xff64748b));
    paintCheckRow (g, l.followRow, "Right-Click Follow", "Show \"Follow Note\" in right-click context menu.",
                   options.rightClickFollow, a);

    const auto slider = [&] (float headerY, const char* title, float value, Rect hit, const char* left, const char* right) {
        paintText (g, { x0, headerY, 304.0f, 18.0f }, getSemiBoldFont (12.0f), juce::Colour (0xffb0bec5), title);
        paintText (g, { x0 + 224.0f, headerY + 4.0f, 80.0f, 14.0f }, getSemiBoldFont (10.0f), juce::Colours::white,
                   vt::roll::wholePercentText (value), juce::Justification::centredRight);
        const float t = hit.getY() + 2.0f, v = std::clamp (value, 0.0f, 1.0f);
        g.setColour (juce::Colour (0xff1e293b));
        g.fillRoundedRectangle (x0, t + 5.0f, 304.0f, 6.0f, 3.0f);
        g.setColour (a.withAlpha (static_cast<juce::uint8> (0x99)));
        g.fillRoundedRectangle (x0, t + 5.0f, v * 304.0f, 6.0f, 3.0f);
        g.setColour (a);
        g.fillEllipse (x0 + v * 304.0f - 8.0f, t, 16.0f, 16.0f);
        g.setColour (juce::Colours::white);
        g.fillEllipse (x0 + v * 304.0f - 3.0f, t + 5.0f, 6.0f, 6.0f);
        paintText (g, { x0, t + 18.0f, 50.0f, 12.0f }, getRegularFont (9.0f), juce::Colour (0xff94a3b8), left);
        paintText (g, { x0 + 254.0f, t + 18.0f, 50.0f, 12.0f }, getRegularFont (9.0f), juce::Colour (0xff94a3b8), right,
                   juce::Justification::centredRight);
    };
    slider (y + 110.0f, "Follow Smoothness", options.cameraFollowSmoothing, l.smoothingSlider, "Instant", "Smooth");
    slider (y + 168.0f, "Camera Shake", options.cameraShakeAmount, l.shakeSlider, "Off", "Heavy");
    paintText (g, l.footer, getRegularFont (10.0f), juce::Colour (0xff64748b), "Settings are saved across all sessions.");
}
} // namespace

void PianoRollEditor::paintCameraSettingsPanel (juce::Graphics& g)
{
    if (! cameraPanelOpen)
        return;
    const auto l = vt::roll::currentCameraSettingsLayout (*this);
    const auto options = globalOptions();
    vt::roll::settings::paintFittedCard (g, settingsVeils (RollLayer::cameraSettingsPanel), vt::roll::fitCameraSettingsPanel (*this),
                                         getEnvironment().mousePosition (*this),
                                         [&] (juce::Graphics& cg, juce::Point<float>) { paintCameraCard (cg, l, options); });
}
