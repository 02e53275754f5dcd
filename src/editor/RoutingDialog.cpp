/*
 * Handles input for the MIDI settings panel: presses, wheel, Escape and the prompt for a custom
 * bend range. Pointer positions are mapped through currentFit into the panel's natural place and
 * compared with the rectangles stored by the last paint. A press that changes a setting writes the
 * public field, calls onApply and repaints.
 */
#include "editor/RoutingDialog.h"

#include "editor/EditorEnvironment.h"
#include "editor/RoutingSettings.h"
#include "services/GlobalSettings.h"

RoutingDialog::RoutingDialog() = default;

RoutingDialog::~RoutingDialog()
{
    onApply = nullptr;
    onClose = nullptr;
}

void RoutingDialog::mouseDown (const juce::MouseEvent& e)
{
    pressAt (e.getPosition());
}

// Worked out afresh from the current size, interface scale and scroll, so painting and pointer
// mapping use the same fit. Scrolling alters this fit, not the stored rectangles.
vt::roll::CardFit RoutingDialog::currentFit() const
{
    const auto layout = layoutRoutingPanel (static_cast<float> (getWidth()), static_cast<float> (getHeight()),
                                            GlobalSettings::getInstance().getUiScaleFactor());
    return placement.fit (layout.panel, layout.footTop, getLocalBounds());
}

void RoutingDialog::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (placement.wheel (currentFit(), e.position, wheel.deltaY))
        repaint();
}

void RoutingDialog::pressAt (juce::Point<int> pos)
{
    const auto p = vt::editor::naturalOrNowhere (currentFit(), pos.toFloat());
    const auto hit = [&p] (const juce::Rectangle<float>& r) { return r.contains (p); };
    // onClose destroys this dialog: nothing of it is touched afterwards.
    if (hit (closeRect) || hit (doneRect) || ! hit (panelRect))
    {
        // Calls a local copy, because the member is destroyed along with the dialog while the call
        // is still running.
        if (auto close = onClose)
            close();
        return;
    }
    // Once set, this skips the remaining tests, so one press changes at most one setting.
    bool changed = false;
    for (int i = 0; i < 2 && ! changed; ++i)
        if (hit (toggleRects[(size_t) i]))
        {
            (i == 0 ? midiOutputEnabled : internalAudioEnabled) = ! (i == 0 ? midiOutputEnabled : internalAudioEnabled);
            changed = true;
        }
    for (int i = 0; i < 2 && ! changed; ++i)
        if (hit (modeRects[(size_t) i]))
        {
            midiOutputMode = i;
            changed = true;
        }
    if (! changed)
    {
        const bool mpe = midiOutputMode == 0;
        // Only the row of the current mode is tested; painting leaves the other mode's rectangles
        // empty.
        const auto& presets = mpe ? mpePresetRects : monoPresetRects;
        for (size_t i = 0; i < presets.size() && ! changed; ++i)
            if (hit (presets[i]))
            {
                (mpe ? mpePitchBendRange : monoBendRange) = presetRanges[i];
                changed = true;
            }
        if (! changed && hit (mpe ? mpeCustomRect : monoCustomRect))
        {
            // Nothing has changed yet: the prompt's answer stores the value and calls onApply
            // itself.
            showCustomBendRangePrompt (mpe);
            return;
        }
    }
    if (! changed)
        return;
    // The dialog repaints afterwards, so onApply must leave it alive here.
    if (onApply)
        onApply();
    repaint();
}

bool RoutingDialog::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        if (auto close = onClose)
            close();
        return true;
    }
    return false;
}

void RoutingDialog::showCustomBendRangePrompt (bool forMpe)
{
    if (environment == nullptr)
        return;
    EditorEnvironment::TextPrompt prompt;
    prompt.title = forMpe ? "Custom MPE Bend Range" : "Custom Pitch Wheel Bend Range";
    prompt.message = "Enter pitch bend range in semitones (1-96):";
    prompt.fieldName = "range";
    prompt.fieldLabel = "Semitones";
    prompt.initialText = juce::String (forMpe ? mpePitchBendRange : monoBendRange);
    prompt.returnAndEscapeKeys = true;
    // The window may close the dialog while the prompt is open: the answer is then dropped.
    juce::Component::SafePointer<RoutingDialog> safe (this);
    // forMpe is fixed when the prompt opens, so the answer goes to that range even if the mode
    // changes meanwhile. The pointer is tested again after onApply, which may have removed the
    // dialog.
    environment->promptForText (prompt, this, [safe, forMpe] (int result, const juce::String& text) {
        if (safe == nullptr || result != 1)
            return;
        (forMpe ? safe->mpePitchBendRange : safe->monoBendRange) = vt::editor::parseBendRangeText (text);
        if (safe->onApply)
            safe->onApply();
        if (safe != nullptr)
            safe->repaint();
    });
}

juce::Point<float> RoutingDialog::mouse() const
{
    return vt::editor::naturalOrNowhere (currentFit(), getMouseXYRelative().toFloat());
}
