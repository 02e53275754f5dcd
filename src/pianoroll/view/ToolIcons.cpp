/*
 * Gives a roll its tool icons, hint icons and cursors, and answers which cursor and hint belong to
 * the current tool. createToolIcons copies the shared set into the roll's own arrays and must run
 * before the other two methods can return artwork. getToolHintText gathers the roll's state, lets
 * toolHint choose text and icon, and turns that choice into a pointer into the roll's array.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/ShortcutRegistry.h"
#include "services/SkinManager.h"
#include "pianoroll/view/ToolArtwork.h"
#include "pianoroll/view/ToolArtworkSet.h"
#include "pianoroll/view/ToolHints.h"

namespace art = vt::roll::artwork;

namespace
{
/** The primary key of the tool's shortcut action in the shared shortcut table. */
juce::juce_wchar registryToolKey (RollTool tool)
{
    int action = -1;
    switch (tool)
    {
        case RollTool::pencil: action = ShortcutAction::toolPencil; break;
        case RollTool::point: action = ShortcutAction::toolPoint; break;
        case RollTool::select: action = ShortcutAction::toolSelect; break;
        case RollTool::cut: action = ShortcutAction::toolCut; break;
        case RollTool::brush: action = ShortcutAction::toolBrush; break;
        case RollTool::stamp: action = ShortcutAction::toolStamp; break;
        // Tools without an action leave here, so the initial -1 never reaches the registry.
        default: return 0;
    }
    return ShortcutRegistry::getInstance().getBinding (action).key;
}
} // namespace

void PianoRollEditor::createToolIcons()
{
    // Shared with every other roll: parsing and rendering the artwork is most of what a new roll costs.
    const auto& set = art::toolSet();
    toolIcons = set.buttons;
    toolHintIcons = set.hints;
    // Replaces the slot in this roll's copy only; the shared set stays as it was, and other rolls
    // can have another lens colour.
    toolHintIcons[7] = art::cameraIcon (juce::Colour (SkinManager::getInstance().getCurrentSkin().header));
    toolCursors = set.cursors;
    setMouseCursor (toolCursors[0]);
}

juce::MouseCursor PianoRollEditor::getToolCursor() const
{
    const auto t = static_cast<int> (currentTool);
    // Camera has no slot under its own enum value, so it is answered before the array is indexed.
    if (currentTool == Tool::camera)
        return juce::MouseCursor::CrosshairCursor;
    return t >= 1 && t <= 6 ? toolCursors[static_cast<size_t> (t)] : toolCursors[0];
}

void PianoRollEditor::getToolHintText (juce::String& text, const juce::Image*& icon) const
{
    vt::roll::ToolHintInputs in;
    in.tool = currentTool;
    in.canvasHoverHint = canvasHoverHint;
    in.toolHoverHint = toolHoverHint;
    // A lookup installed on the roll takes precedence over the shared shortcut table.
    in.toolKey = toolKeyLookup ? toolKeyLookup (currentTool) : registryToolKey (currentTool);
    in.rightClickMode = globalOptions().rightClickMode;
    in.chordFamily = chordFamily;
    in.chordName = getCurrentChordName();
    in.performRecording = performRecording;
    in.performTarget = performTarget;
    in.performValue = performValue;
    const auto hint = vt::roll::toolHint (in);
    text = hint.text;
    using vt::roll::HintIcon;
    // The pointer refers to the roll's own array, so it must not be kept beyond the roll's life.
    // Slot 6 is skipped because Perform has no hint icon.
    switch (hint.icon)
    {
        case HintIcon::none: icon = nullptr; break;
        case HintIcon::pencil: icon = &toolHintIcons[0]; break;
        case HintIcon::point: icon = &toolHintIcons[1]; break;
        case HintIcon::select: icon = &toolHintIcons[2]; break;
        case HintIcon::cut: icon = &toolHintIcons[3]; break;
        case HintIcon::brush: icon = &toolHintIcons[4]; break;
        case HintIcon::stamp: icon = &toolHintIcons[5]; break;
        case HintIcon::camera: icon = &toolHintIcons[7]; break;
    }
}
