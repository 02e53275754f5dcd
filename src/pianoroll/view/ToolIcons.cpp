#include "pianoroll/PianoRollEditor.h"

#include "services/ShortcutRegistry.h"
#include "services/SkinManager.h"
#include "pianoroll/view/ToolArtwork.h"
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
        default: return 0;
    }
    return ShortcutRegistry::getInstance().getBinding (action).key;
}
} // namespace

void PianoRollEditor::createToolIcons()
{
    static const char* const icons[] = { "tool-pencil.svg", "tool-point.svg", "tool-select.svg", "tool-cut.svg",
                                         "tool-brush.svg", "tool-stamp.svg", "tool-perform.svg" };
    for (size_t i = 0; i < toolIcons.size(); ++i)
        toolIcons[i] = art::loadDrawable (icons[i]);

    toolHintIcons[0] = art::render ("cursor-pencil.svg", 64, 64);
    toolHintIcons[1] = art::render ("cursor-point.svg", 64, 64);
    toolHintIcons[2] = art::render ("tool-select.svg", 64, 64);
    toolHintIcons[3] = art::render ("cursor-cut.svg", 64, 64);
    toolHintIcons[4] = art::render ("cursor-brush.svg", 64, 64);
    toolHintIcons[5] = art::render ("tool-stamp.svg", 49, 55);
    toolHintIcons[6] = {};
    toolHintIcons[7] = art::cameraIcon (juce::Colour (SkinManager::getInstance().getCurrentSkin().header));

    toolCursors[0] = art::cursor ("cursor-pencil.svg", 3, 3);
    toolCursors[1] = art::cursor ("cursor-point.svg", 4, 4);
    toolCursors[2] = art::cursor ("cursor-select.svg", 3, 0);
    toolCursors[3] = art::cursor ("cursor-cut.svg", 2, 4);
    toolCursors[4] = art::cursor ("cursor-brush.svg", 10, 8);
    toolCursors[5] = art::cursor ("cursor-stamp.svg", 3, 0);
    toolCursors[6] = toolCursors[4];
    toolCursors[7] = art::cursor ("cursor-camera-point.svg", 9, 2);
    toolCursors[8] = art::cursor ("cursor-hover.svg", 9, 2);
    toolCursors[9] = art::moveCursor();
    toolCursors[10] = art::cursor ("cursor-grab.svg", 12, 12);
    toolCursors[11] = juce::MouseCursor::NormalCursor;
    setMouseCursor (toolCursors[0]);
}

juce::MouseCursor PianoRollEditor::getToolCursor() const
{
    const auto t = static_cast<int> (currentTool);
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
