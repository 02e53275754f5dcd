// Opening and closing the scale highlight card and a row's note settings card, and applying
// a row's settings to the roll, the processor and the row's notes.
#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "model/SketchStore.h"
#include "pianoroll/panels/scales/CustomNoteSettingsDialog.h"
#include "pianoroll/panels/scales/ScaleHighlightDialog.h"
#include "pianoroll/tools/ScaleAndRowMenus.h"

#include <algorithm>

namespace
{
/** Closes a card after the press handler that asked for it has returned; nothing when the
    roll has gone or the card was replaced meanwhile. */
template <typename Dialog>
void postClose (PianoRollEditor& roll, std::unique_ptr<Dialog> ScaleDialogsState::*dialog, int ScaleDialogsState::*serial)
{
    juce::Component::SafePointer<PianoRollEditor> safe (&roll);
    juce::MessageManager::callAsync ([safe, dialog, serial, opened = roll.*serial] {
        if (safe == nullptr || (*safe).*serial != opened || ((*safe).*dialog) == nullptr)
            return;
        safe->removeChildComponent (((*safe).*dialog).get());
        ((*safe).*dialog).reset();
        safe->repaint();
    });
}
} // namespace

void PianoRollEditor::showScaleHighlightDialog()
{
    helpOverlayOpen = false;
    if (scaleDialog != nullptr)
    {
        removeChildComponent (scaleDialog.get());
        scaleDialog.reset();
    }
    scaleDialog = std::make_unique<ScaleHighlightDialog>();
    ++scaleDialogSerial;
    auto& d = *scaleDialog;
    d.setOpaque (false);
    d.setInterceptsMouseClicks (true, true);
    d.enabled = scaleHighlightOn;
    d.root = scaleRoot;
    d.scaleIndex = scaleIndex;
    d.predictor = scalePredictor;
    d.lockToScale = scaleLock;
    const auto copyBack = [this] {
        if (scaleDialog == nullptr)
            return;
        scaleHighlightOn = scaleDialog->enabled;
        scaleRoot = scaleDialog->root;
        scaleIndex = scaleDialog->scaleIndex;
        scalePredictor = scaleDialog->predictor;
        scaleLock = scaleDialog->lockToScale;
        repaint();
    };
    d.onChange = copyBack;
    d.onDone = [this, copyBack] {
        copyBack();
        postClose (*this, &ScaleDialogsState::scaleDialog, &ScaleDialogsState::scaleDialogSerial);
    };
    addAndMakeVisible (d);
    d.setBounds (std::max (10, getWidth() - 400), std::max (30, getHeight() - 480), 380, 410);
}

void PianoRollEditor::showCustomNoteSettingsDialog (int pitch, float x, float y)
{
    if (noteSettingsDialog != nullptr)
    {
        removeChildComponent (noteSettingsDialog.get());
        noteSettingsDialog.reset();
    }
    juce::String name;
    bool autoCol = false;
    std::uint32_t colour = 0xff22c55e;
    if (const auto it = customNoteSettings.find (pitch); it != customNoteSettings.end())
    {
        name = it->second.name;
        autoCol = it->second.autoCol;
        colour = it->second.col;
    }
    const float s = globalOptions().uiScaleFactor();
    noteSettingsDialog = std::make_unique<CustomNoteSettingsDialog> (pitch, getNoteName (pitch), name, autoCol, colour, s);
    ++noteSettingsDialogSerial;
    auto& d = *noteSettingsDialog;
    d.onApply = [this, pitch] (const CustomNoteSettingsDialog::Result& result) {
        applyCustomNoteSettings (pitch, result);
        postClose (*this, &ScaleDialogsState::noteSettingsDialog, &ScaleDialogsState::noteSettingsDialogSerial);
    };
    d.onCancel = [this] { postClose (*this, &ScaleDialogsState::noteSettingsDialog, &ScaleDialogsState::noteSettingsDialogSerial); };
    d.onAutoColourToggled = [this, s] (bool on) {
        if (noteSettingsDialog == nullptr)
            return;
        auto b = noteSettingsDialog->getBounds();
        b.setHeight (CustomNoteSettingsDialog::getHeightFor (on, s));
        b.setY (b.getY() < gridTop ? gridTop : std::min (b.getY(), getHeight() - b.getHeight() - 4));
        noteSettingsDialog->setBounds (b);
    };
    const int height = CustomNoteSettingsDialog::getHeightFor (autoCol, s);
    const int y0 = static_cast<int> (y) - height / 2;
    juce::ignoreUnused (x);
    d.setBounds (keyboardWidth + 4, y0 < gridTop ? gridTop : std::min (getHeight() - height - 4, y0), 300, height);
    addAndMakeVisible (d);
    if (d.isShowing())
        d.nameEditor.grabKeyboardFocus();
}

void PianoRollEditor::applyCustomNoteSettings (int pitch, const CustomNoteSettingsDialog::Result& result)
{
    const auto name = vt::roll::menus::cleanRowName (result.name);
    if (! result.clear && (result.autoCol || name.isNotEmpty()))
        customNoteSettings[pitch] = { name, result.autoCol, result.colour };
    else
        customNoteSettings.erase (pitch);
    updateKeyboardWidth();
    // The processor holds the map at once, so a save while the window stays open keeps it.
    if (processor != nullptr)
        processor->customNoteSettings = { customNoteSettings.begin(), customNoteSettings.end() };
    if (result.autoCol && sketchStore != nullptr)
    {
        std::set<int> ids;
        for (const auto& n : notes)
            if (n.nn == pitch)
                ids.insert (n.id);
        sketchStore->pushUndoSnapshot();
        sketchStore->setNoteColours (ids, result.colour, result.colour);
        syncFromStore();
    }
    repaint();
}
