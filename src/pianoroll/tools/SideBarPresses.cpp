#include "pianoroll/tools/PressSections.h"

#include "analysis/AudioScan.h"
#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/commands/RollNoteActions.h"
#include "pianoroll/view/LaunchRepaint.h"

#include <algorithm>
#include <array>

// The side action bar along the grid's right edge (seven actions, two flip buttons and the
// collapse toggle), the computer-keyboard notice and the scan's cancel button. Every button
// is tested at the rectangle its painter recorded last; one that was not drawn is empty and
// takes nothing.

namespace vt::roll
{
namespace
{
bool hits (const juce::Rectangle<float>& r, juce::Point<float> p) noexcept
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f && r.contains (p);
}

/** The launchers of the seven action buttons, top to bottom. */
constexpr std::array<const char*, 7> quickActionLaunchers { "showRampDialog",    "showPitchLfoDialog", "showStrumDialog",
                                                            "showJoinSettingsDialog", "showRhythmDialog",
                                                            "showUnisonDialog",  "showArpDialog" };

/** The LFO button works on one note: the selection's lowest id, after making sure there is a
    selection and that the note has a curve to modulate. */
void pressLfoButton (PianoRollEditor& roll)
{
    if (roll.selectedNoteIds.empty() && roll.activeNoteId >= 0)
        roll.selectedNoteIds.insert (roll.activeNoteId);
    if (roll.selectedNoteIds.empty())
        for (const auto& [noteId, index] : roll.selectedPoints)
            roll.selectedNoteIds.insert (noteId);
    if (roll.selectedNoteIds.empty())
        return;

    const int id = *roll.selectedNoteIds.begin();
    // The launch gives a note of fewer than two points its end points and spans them.
    if (const auto fresh = roll.sketchStore->findNote (id); fresh.has_value() && fresh->PP.size() < 2)
    {
        vt::roll::launchTransform (roll, "showPitchLfoDialog", id, 0, 1);
        return;
    }
    const auto* n = roll.findRollNote (id);
    if (n == nullptr || n->PP.size() < 2)
        return;
    int first = -1, last = -1;
    for (const auto& [noteId, index] : roll.selectedPoints)
        if (noteId == id)
        {
            first = first < 0 ? index : std::min (first, index);
            last = std::max (last, index);
        }
    int selectedCount = 0;
    for (const auto& [noteId, index] : roll.selectedPoints)
        selectedCount += noteId == id ? 1 : 0;
    if (selectedCount < 2)
    {
        first = 0;
        last = static_cast<int> (n->PP.size()) - 1;
    }
    vt::roll::launchTransform (roll, "showPitchLfoDialog", id, first, last);
}
} // namespace

bool pressQuickBarToggle (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! e.isLeft() || ! hits (roll.quickBarButtonBounds[7], e.position))
        return false;
    roll.quickBarCollapsed = ! roll.quickBarCollapsed;
    roll.quickBarToggleHovered = false;
    roll.getEnvironment().storeQuickBarCollapsed (roll.quickBarCollapsed);
    roll.repaint();
    return true;
}

bool pressQuickActionButton (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! e.isLeft())
        return false;
    for (size_t i = 0; i < quickActionLaunchers.size(); ++i)
    {
        if (! hits (roll.quickBarButtonBounds[i], e.position))
            continue;
        // Nothing to act on: the press is taken and nothing changes.
        if (roll.selectedNoteIds.empty() && roll.activeNoteId < 0 && roll.selectedPoints.empty())
            return true;
        // The dialog that opens draws its own area; the roll only what the launch changed.
        const auto before = drawnMarkOf (roll);
        if (i == 1)
            pressLfoButton (roll);
        else
        {
            const int id = roll.activeNoteId >= 0 ? roll.activeNoteId
                                                  : (roll.selectedNoteIds.empty() ? -1 : *roll.selectedNoteIds.begin());
            vt::roll::launchTransform (roll, quickActionLaunchers[i], id);
        }
        repaintIfDrawnChanged (roll, before);
        roll.lastPressDrewItself = true;
        return true;
    }
    return false;
}

bool pressFlipButton (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! e.isLeft())
        return false;
    const bool first = hits (roll.flipButtonBounds[0], e.position);
    if (! first && ! hits (roll.flipButtonBounds[1], e.position))
        return false;
    if (roll.selectedNoteIds.empty() && roll.activeNoteId < 0)
        return true;
    // The first button repeats the flip used last; the second offers the other one. A lit
    // button with only an active note flips that note.
    if (roll.selectedNoteIds.empty())
        roll.selectedNoteIds.insert (roll.activeNoteId);
    const bool vertical = first == roll.lastFlipVertical;
    if (vertical)
        roll.flipSelectedVertically();
    else
        roll.flipSelectedHorizontally();
    roll.lastFlipVertical = vertical;
    roll.repaint();
    return true;
}

bool pressKeyboardMidiButton (PianoRollEditor& roll, const PointerEvent& e)
{
    // The "Computer Keyboard active" notice is the button that leads to its settings. The
    // notice's layer is skipped while hidden, so its last rectangle counts only while shown.
    const bool shown = roll.keyboardMidiActive
                       && ! (roll.shortcutOverlayOpen || roll.designPanelOpen || roll.helpOverlayOpen || roll.preferencesPanelOpen);
    if (! shown || ! hits (roll.keyboardWarningBounds, e.position))
        return false;
    roll.showKeyboardMidiDialog();
    return true;
}

bool pressScanCancelButton (PianoRollEditor& roll, const PointerEvent& e)
{
    if (roll.audioScan == nullptr || ! roll.audioScan->isScanning() || ! hits (roll.scanCancelBounds, e.position))
        return false;
    roll.audioScan->requestCancel();
    roll.repaint();
    return true;
}
} // namespace vt::roll
