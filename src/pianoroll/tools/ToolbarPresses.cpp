/*
 * Routes presses on the toolbar and the playback panel to their actions and runs the snap and grid
 * popups. Each press function returns true when the press was its own, and false to leave it to
 * others. The band gives up the tool strip, which pressToolButton handles. Popups go through
 * showPopup, and the chosen id reaches a handler that changes the editor's state and repaints.
 * Both mode controls meet in setPlaybackModeFromControl, which keeps the editor, an open trigger
 * dialog and the processor in step.
 */
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/view/DialogRoom.h"
#include "pianoroll/panels/trigger/MidiTriggerDialog.h"
#include "pianoroll/tools/PromptWindow.h"
#include "services/PopupClosing.h"

#include "core/VeltrancioAudioProcessor.h"
#include "model/SketchStore.h"
#include "services/ShortcutRegistry.h"
#include "pianoroll/tools/ToolbarMenus.h"
#include "pianoroll/view/ChromeLayout.h"

#include <algorithm>

// Presses on the toolbar band, its tool buttons and the bottom playback panel. Every
// rectangle tested here comes from the layout function the painter draws with.

namespace menus = vt::roll::menus;

namespace
{
/** The tool strip, edges included: a press on a button's right or bottom edge still hits it. */
int toolButtonAt (const PianoRollEditor& roll, juce::Point<float> p)
{
    const auto rects = vt::roll::toolButtonRects (static_cast<float> (roll.getWidth()), static_cast<float> (roll.toolbarHeight),
                                                  roll.globalOptions().uiScaleFactor());
    for (size_t k = 0; k < rects.size(); ++k)
    {
        const auto& r = rects[k];
        // Written out because Rectangle::contains leaves out the right and bottom edges. Where two
        // buttons share an edge, the lower index wins.
        if (p.x >= r.getX() && p.x <= r.getRight() && p.y >= r.getY() && p.y <= r.getBottom())
            return static_cast<int> (k);
    }
    return -1;
}

/** The whole strip, gaps included: the band leaves it to the tool buttons. */
bool inToolStrip (const PianoRollEditor& roll, juce::Point<float> p)
{
    const auto rects = vt::roll::toolButtonRects (static_cast<float> (roll.getWidth()), static_cast<float> (roll.toolbarHeight),
                                                  roll.globalOptions().uiScaleFactor());
    // The strip runs from the first button's left edge to 6 pixels before the component's right
    // edge. hoverToolbar uses the same sums, so change both together or hover and press will
    // disagree.
    const auto& first = rects.front();
    return p.x >= first.getX() && p.x <= static_cast<float> (roll.getWidth()) - 6.0f && p.y >= first.getY() && p.y <= first.getBottom();
}
} // namespace

void PianoRollEditor::requestEngineReset()
{
    // The audio thread acts on the request at the start of its next block; nothing here
    // touches the engine's play state.
    if (processor != nullptr)
        processor->outputEngine.requestPlaybackReset();
}

void PianoRollEditor::setPlaybackModeFromControl (int mode)
{
    // Any value other than 1 counts as 0, so the two modes are the only ones stored here.
    mode = mode == 1 ? 1 : 0;
    playbackMode = mode;
    // An open trigger dialog hands its flag back with every change and at close: it follows.
    if (triggerDialog != nullptr)
        triggerDialog->triggerEnabled = mode == 1;
    // The exchange returns the previous mode, so a reset is requested only on a real change.
    // Pressing the mode that is already on writes the flags again and asks for no reset.
    if (processor != nullptr)
    {
        processor->triggerEnabled.exchange (mode == 1);
        // Both mode controls write both flags, so the editor and the audio thread agree.
        if (processor->playbackMode.exchange (mode) != mode)
            requestEngineReset();
    }
    repaint();
}

bool PianoRollEditor::pressToolbarBand (const PointerEvent& e)
{
    const auto p = e.position;
    // The strip is refused here so that the press stays free for pressToolButton.
    if (p.y < 0.0f || p.y >= static_cast<float> (toolbarHeight) || inToolStrip (*this, p))
        return false;
    const auto l = currentToolbarLayout();
    // Without an output flag the toggle does nothing, but the press still falls through to the
    // other tests and is taken at the end.
    if (outputEnabledFlag != nullptr && l.midiToggle.contains (p))
    {
        const bool on = outputEnabledFlag->load();
        outputEnabledFlag->exchange (! on);
        requestEngineReset();
        repaint();
    }
    else if (l.spaceToggle.contains (p))
    {
        // Without a host the switch stays off (and the sketch's stored choice stays as it was).
        if (hostTransportRoute() != vt::roll::HostTransportRoute::none)
            spaceBarDAW = ! spaceBarDAW;
        repaint();
    }
    else if (l.autoSegment.contains (p))
        setPlaybackModeFromControl (0);
    else if (l.triggerSegment.contains (p))
        setPlaybackModeFromControl (1);
    else if (l.gear.contains (p))
    {
        // The gear opens what belongs to the current mode: the playback settings in mode 0, the
        // trigger dialog in mode 1.
        if (playbackMode == 0)
            openPlaybackSettings();
        else
        {
            toggleMidiTriggerDialog();
        }
    }
    else if (l.snap.contains (p))
        showSnapMenu (l.snap);
    else if (l.scale.contains (p))
    {
        showScaleHighlightDialog();
    }
    else if (l.grid.contains (p))
        showGridMenu (l.grid);
    // A press on an empty spot of the band is taken too, so it does not reach whatever handles
    // presses next.
    return true;
}

bool PianoRollEditor::pressToolButton (const PointerEvent& e)
{
    // Only the lower edge needs a test here; toolButtonAt checks the rest.
    if (e.position.y >= static_cast<float> (toolbarHeight))
        return false;
    const int k = toolButtonAt (*this, e.position);
    if (k < 0)
        return false;
    // The button index is used directly as the Tool value and as the index into toolCursors, so
    // the enum, the button rectangles and the cursors must share one order. The tool is set first
    // because the calls below work with the new one.
    currentTool = static_cast<Tool> (k);
    finishPerformTakeOnToolChange();
    vt::roll::placeDialogsInRoom (*this); // the Stamp panel comes or goes
    setMouseCursor (toolCursors[static_cast<size_t> (k)]);
    repaint();
    return true;
}

bool PianoRollEditor::pressPlaybackPanel (const PointerEvent& e)
{
    // A panel that is not on screen must not swallow presses meant for what lies there.
    if (! playbackPanelDrawn)
        return false;
    const auto panel = getPlaybackPanelBounds();
    // The panel's bounds are in whole pixels, so the position is cut to integers for them; the
    // mode buttons below are tested with the exact position.
    const juce::Point<int> p (static_cast<int> (e.position.x), static_cast<int> (e.position.y));
    if (! panel.contains (p))
        return false;
    // The header answers in both states, since it is the only way here to open a collapsed panel.
    if (vt::roll::playbackPanelHeader (panel).contains (p))
    {
        playbackPanelExpanded = ! playbackPanelExpanded;
        repaint();
        return true;
    }
    // The rest of the panel is its own too, whether a button lies there or not.
    if (! playbackPanelExpanded)
        return true;
    // A button's index is its mode: 0 for the first, 1 for the second.
    const auto buttons = vt::roll::playbackPanelModeButtons (panel);
    for (int mode = 0; mode < 2; ++mode)
        if (buttons[static_cast<size_t> (mode)].contains (e.position))
        {
            setPlaybackModeFromControl (mode);
            return true;
        }
    return true;
}

void PianoRollEditor::showPopup (const juce::PopupMenu& menu, juce::Rectangle<float> button, int minimumWidth, std::function<void (int)> done)
{
    // The menu hangs from the button's bottom left corner, in screen coordinates.
    const auto anchor = localPointToGlobal (juce::Point<int> (static_cast<int> (button.getX()), static_cast<int> (button.getBottom())));
    // A presenter, when set, replaces the real menu and receives the callback. The return is
    // needed because done has been moved away.
    if (menuPresenter)
    {
        menuPresenter (menu, anchor, minimumWidth, std::move (done));
        return;
    }
    // The choice arrives later, when the editor may already be deleted; the SafePointer turns null
    // in that case.
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    vt::ui::showMenuRepaintingBehind (menu, juce::PopupMenu::Options()
                            .withTargetComponent (this)
                            .withTargetScreenArea ({ anchor.x, anchor.y, 1, 1 })
                            .withMinimumWidth (minimumWidth),
                        [safe, done = std::move (done)] (int id) {
                            // The callbacks passed in below capture a bare this, so this check
                            // must stay ahead of done.
                            if (safe == nullptr)
                                return;
                            // The menu had the keyboard: the roll takes it back.
                            if (safe->isShowing())
                                safe->grabKeyboardFocus();
                            // Called after the focus grab; in the other order the roll would take
                            // the keyboard back from a dialog that done had just opened. A
                            // dismissed menu gives id 0, which both handlers ignore.
                            done (id);
                        });
}

void PianoRollEditor::showSnapMenu (juce::Rectangle<float> button)
{
    // The values are matched by position, so they must keep the field order of SnapMenuInputs:
    // time, pitch, tuning.
    const auto menu = menus::buildSnapMenu ({ timeSnapOn, pitchSnapOn, tuningSnapOn });
    showPopup (menu, button, 180, [this] (int id) { handleSnapMenuResult (id); });
}

void PianoRollEditor::showGridMenu (juce::Rectangle<float> button)
{
    // Copies the state as it is when the menu opens. The handler later receives only the id and
    // changes the editor's live values, not this copy.
    menus::GridMenuInputs in;
    in.anySelected = ! selectedNoteIds.empty();
    // One ghosted note is enough to enable the item that unghosts them all.
    in.anyGhosted = std::any_of (notes.begin(), notes.end(), [] (const NoteData& n) { return n.ghosted; });
    in.mpeDefaultsManual = exprDefaultsManual != 0;
    in.computerKeyboardOn = keyboardMidiOn;
    in.hidePoints = hidePoints;
    in.tripletGrid = tripletGrid;
    in.pitchDivision = pitchDivision;
    // Action 13 is "Tune" in the shortcut table.
    in.tuneKeyLabel = helpKeyLabel ? helpKeyLabel (13) : commandTable.keyText (vt::roll::CommandId::tune);
    showPopup (menus::buildGridMenu (in), button, 150, [this] (int id) { handleGridMenuResult (id); });
}

void PianoRollEditor::handleSnapMenuResult (int id)
{
    toggleSnapOption (id);
}

// Time and pitch snapping flip right here, while tuning is handed to toggleTuningSnapPanel.
// Unknown ids, including 0 from a dismissed menu, return before the repaint.
void PianoRollEditor::toggleSnapOption (int id)
{
    switch (id)
    {
        case menus::snapTime: timeSnapOn = ! timeSnapOn; break;
        case menus::snapPitch: pitchSnapOn = ! pitchSnapOn; break;
        case menus::snapTuning: toggleTuningSnapPanel(); break;
        default: return;
    }
    repaint();
}

// Cases that break share the repaint at the end; those that return have changed nothing yet.
void PianoRollEditor::handleGridMenuResult (int id)
{
    switch (id)
    {
        case menus::gridQuad: tripletGrid = false; break;
        case menus::gridTriplet: tripletGrid = true; break;
        case menus::gridComputerKeyboard:
            // A callback set from outside takes the place of the built-in dialog.
            if (showComputerKeyboardDialog)
                showComputerKeyboardDialog();
            else
                showKeyboardMidiDialog();
            break;
        case menus::gridUnghostAll: unghostAllNotes(); break;
        case menus::gridMpeDefaults: mpeDefaultsPanelOpen = true; break;
        case menus::gridHidePoints: hidePoints = ! hidePoints; break;
        case menus::gridTunePoints: commandTable.run (vt::roll::CommandId::tuneDialog, *this); break;
        // The division changes only once a number has been entered, and the prompt's callback does
        // its own repaint.
        case menus::gridDivisionCustom: askCustomPitchDivision(); return;
        default:
            // The fixed divisions end up here: id 41 gives 19. A result of 0 marks an id that is
            // no division, so pitchDivision never becomes 0 through this menu.
            if (const int d = menus::divisionForItem (id); d > 0)
                pitchDivision = d;
            else
                return;
    }
    repaint();
}

void PianoRollEditor::unghostAllNotes()
{
    // The ids are gathered first, so the walk over notes is finished before the store changes.
    std::vector<int> ghosted;
    for (const auto& n : notes)
        if (n.ghosted)
            ghosted.push_back (n.id);
    // Returns before the snapshot, so undo gains no step when there is nothing to unghost.
    if (ghosted.empty())
        return;
    // One snapshot before the loop makes the whole change a single undo step, however many notes
    // it touches.
    sketchStore->pushUndoSnapshot();
    for (const int id : ghosted)
        sketchStore->setGhosted (id, false);
    syncFromStore();
}

void PianoRollEditor::askCustomPitchDivision()
{
    // The answer may come after the editor has been deleted, so the callback holds a SafePointer
    // instead of this.
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    auto done = [safe] (const juce::String& text) {
        if (safe == nullptr)
            return;
        // Anything but a whole number 2..128 leaves the division as it was.
        if (const int d = menus::parseCustomDivision (text); d > 0)
        {
            safe->pitchDivision = d;
            safe->repaint();
        }
    };
    // The prompt starts with the current division, so confirming it unchanged keeps a value within
    // 2..128 as it is.
    promptForText ("Custom Pitch Division", "Enter the number of equal divisions per octave:", juce::String (pitchDivision), std::move (done));
}

void PianoRollEditor::promptForText (const juce::String& title, const juce::String& message, const juce::String& initial,
                                     std::function<void (const juce::String&)> done)
{
    // Packs the plain strings into the spec the prompt takes, so callers such as
    // askCustomPitchDivision need not know that type. The answer comes back through done, not as a
    // return value.
    vt::roll::PromptSpec spec;
    spec.title = title;
    spec.message = message;
    spec.initial = initial;
    vt::roll::promptForValue (*this, spec, std::move (done));
}
