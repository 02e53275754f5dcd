// Opening and closing the scale highlight card and a row's note settings card, and applying
// a row's settings to the roll, the processor and the row's notes.
#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "model/SketchStore.h"
#include "pianoroll/panels/scales/CustomNoteSettingsDialog.h"
#include "pianoroll/panels/scales/ScaleHighlightDialog.h"
#include "pianoroll/tools/ScaleAndRowMenus.h"
#include "pianoroll/view/DialogRoom.h"

#include <algorithm>
#include <memory>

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
        vt::roll::takeOffRoll (*((*safe).*dialog));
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
        vt::roll::takeOffRoll (*scaleDialog);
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
    d.setInterfaceScale (globalOptions().uiScaleFactor());
    // Near the roll's bottom right corner, at its grown size.
    vt::roll::showInRoom (*this, d, [&d] (int W, int H) {
        return juce::Point<int> (std::max (10, W - d.getWidth() - 20), std::max (30, H - d.getHeight() - 70));
    });
}

void PianoRollEditor::showCustomNoteSettingsDialog (int pitch, float x, float y)
{
    if (noteSettingsDialog != nullptr)
    {
        vt::roll::takeOffRoll (*noteSettingsDialog);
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
    // Beside the keyboard strip, centred on the row, below the grid's top and above the
    // roll's bottom (then brought into the room).
    const int height = CustomNoteSettingsDialog::getHeightFor (autoCol, s);
    const auto wantedTop = std::make_shared<int> (static_cast<int> (y) - height / 2);
    juce::ignoreUnused (x);
    const int left = keyboardWidth + 4, top = gridTop;
    d.setSize (CustomNoteSettingsDialog::getWidthFor (s), height);
    vt::roll::showInRoom (*this, d, [left, top, wantedTop, &d] (int, int H) {
        return juce::Point<int> (left, *wantedTop < top ? top : std::min (H - d.getHeight() - 4, *wantedTop));
    });
    // The card grows or shrinks with its palette from where it stands: growing moves it up
    // only as far as it must, shrinking keeps its top.
    d.onAutoColourToggled = [this, s, wantedTop] (bool on) {
        if (noteSettingsDialog == nullptr)
            return;
        *wantedTop = vt::roll::standIn (*noteSettingsDialog).getY();
        noteSettingsDialog->setSize (noteSettingsDialog->getWidth(), CustomNoteSettingsDialog::getHeightFor (on, s));
    };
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
    {
        processor->customNoteSettings = { customNoteSettings.begin(), customNoteSettings.end() };
        processor->keptSettingChanged();
    }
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
