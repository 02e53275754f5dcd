// The rebindable single-key actions of the shortcut registry, as the roll's command rows run them.
#include "services/ShortcutRegistry.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/commands/ZoomToFit.h"

#include <algorithm>
#include <cmath>

namespace
{
struct ToolAction
{
    int action;
    RollTool tool;
};

// The tool each tool action selects.
constexpr ToolAction toolActions[] = {
    { ShortcutAction::toolPoint, RollTool::point },   { ShortcutAction::toolPencil, RollTool::pencil },
    { ShortcutAction::toolSelect, RollTool::select }, { ShortcutAction::toolCut, RollTool::cut },
    { ShortcutAction::toolBrush, RollTool::brush },   { ShortcutAction::toolStamp, RollTool::stamp },
    { ShortcutAction::toolPerform, RollTool::perform },
};
} // namespace

bool PianoRollEditor::runShortcutAction (int actionId)
{
    for (const auto& t : toolActions)
        if (t.action == actionId)
        {
            if (t.tool == Tool::pencil)
                previousTool = currentTool;
            currentTool = t.tool;
            hoverHintText = {}; // what the last tool said under the pointer no longer holds
            stampGhostHidden = false; // nor what the Stamp tool hid its ghost for
            finishPerformTakeOnToolChange();
            setMouseCursor (getToolCursor());
            repaint();
            return true;
        }

    switch (actionId)
    {
        case ShortcutAction::toggleHelp:
            shortcutOverlayOpen = ! shortcutOverlayOpen;
            shortcutSearchText.clear();
            shortcutScroll = 0.0f;
            break;
        case ShortcutAction::cycleFollow:
            if (followMode != 0)
            {
                followMode = 0;
                followNoteId = -1;
            }
            else
                followMode = 1;
            break;
        case ShortcutAction::zoomToFit:
            zoomToFit();
            break;
        case ShortcutAction::toggleOscilloscope:
            toggleVisualizer();
            focusVisualizerOnSelection();
            return true;
        case ShortcutAction::toggleReveal:
            revealOn = ! revealOn;
            break;
        default:
            return false; // an action this roll does not run from a key
    }
    repaint();
    return true;
}

void PianoRollEditor::focusVisualizerOnSelection()
{
    if (! isVisualizerShown() || selectedNoteIds.empty())
        return;
    const int id = *selectedNoteIds.begin();
    if (const auto* n = findRollNote (id))
    {
        visualizer->setFocusNoteId (id);
        visualizer->setNoteFrequency (440.0 * std::pow (2.0, (n->nn - 69) / 12.0));
    }
}

void PianoRollEditor::zoomToFit()
{
    std::vector<const NoteData*> chosen;
    for (const auto& n : notes)
        if (selectedNoteIds.empty() || selectedNoteIds.count (n.id) != 0)
            chosen.push_back (&n);
    const auto fitted = vt::roll::fitViewToNotes (chosen, timelineBeats);
    if (! fitted)
        return;
    zoomX = fitted->zoomX;
    zoomY = fitted->zoomY;
    scrollX = fitted->scrollX;
    // The rows shown depend on the new zoom: keep the grid filled at it.
    scrollY = std::clamp (fitted->scrollY, 0.0f, std::max (0.0f, 128.0f - getVisibleRowCount()));
}
