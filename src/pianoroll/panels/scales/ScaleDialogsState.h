#pragma once
#include <memory>

class ScaleHighlightDialog;
class CustomNoteSettingsDialog;

/** The roll's two small cards for scales and rows; at most one of each, replaced on reopening. */
struct ScaleDialogsState
{
    std::unique_ptr<ScaleHighlightDialog> scaleDialog;
    std::unique_ptr<CustomNoteSettingsDialog> noteSettingsDialog;
    /** Counts the cards opened, so a close posted by a card that was since replaced does nothing. */
    int scaleDialogSerial = 0, noteSettingsDialogSerial = 0;
};
