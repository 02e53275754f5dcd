// The Point tool's Join Points menu: with several pitch points selected, a right press away
// from any point and LFO band offers to join the notes at those points.
#include "pianoroll/PianoRollEditor.h"

bool PianoRollEditor::offerJoinPoints (float x, float y)
{
    if (currentTool != Tool::point || selectedPoints.size() < 2)
        return false;
    if (lfoSegmentAt (x, y).first >= 0 || pitchPointAt (x, y).first >= 0)
        return false;
    using C = vt::roll::CommandId;
    const auto key = commandTable.keyText (C::joinPoints);
    juce::PopupMenu menu;
    menu.addItem (1, key.isEmpty() ? juce::String ("Join Points") : "Join Points (" + key + ")");
    vt::roll::applyCommandStates (menu, { { 1, C::joinPoints } }, commandTable, *this);
    requestMenu (RollMenuKind::joinPoints);
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    environment->showMenu (*this, menu, { x, y }, [safe] (int id) {
        if (safe != nullptr)
            safe->onJoinPointsMenuResult (id);
    });
    return true;
}

void PianoRollEditor::onJoinPointsMenuResult (int itemId)
{
    if (itemId == 1)
        commandTable.run (vt::roll::CommandId::joinPoints, *this);
}
