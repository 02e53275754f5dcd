#include "pianoroll/PianoRollEditor.h"

#include "pianoroll/panels/design/DesignPanel.h"
#include "pianoroll/panels/design/NoteDesignPanel.h"
#include "pianoroll/panels/settings/CameraSettingsPanel.h"
#include "pianoroll/panels/settings/MpeDefaultsPanel.h"
#include "pianoroll/panels/settings/MpeRecordingPanel.h"
#include "pianoroll/panels/settings/PlaybackSettingsPanel.h"
#include "pianoroll/panels/settings/SettingsPanelHover.h"
#include "pianoroll/panels/settings/PreferencesPanel.h"
#include "pianoroll/panels/settings/SettingsSliderDrags.h"
#include "pianoroll/panels/settings/TuningSnapPanel.h"
#include "pianoroll/panels/HelpOverlay.h"
#include "pianoroll/panels/ImageOverlayPanel.h"
#include "pianoroll/panels/ScanOverlayPanel.h"
#include "pianoroll/tools/AudioTrace.h"
#include "pianoroll/panels/ShortcutOverlay.h"
#include "pianoroll/tools/BrushTool.h"
#include "pianoroll/tools/PressSections.h"
#include "pianoroll/tools/WheelZoom.h"
#include "pianoroll/view/DialogRoom.h"
#include "pianoroll/view/SmoothWheel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

// The framework's mouse events become PointerEvents, and each press, drag and release is
// offered to an ordered list of sections. A section claims an event by returning true; the
// event then ends there. Sections whose tools or panels have not been built yet stay in the
// list, empty, so the order is fixed before they arrive.

void PianoRollEditor::mouseMove (const juce::MouseEvent& e) { onMove (PointerEvent::from (e)); }
void PianoRollEditor::visibilityChanged()
{
    if (isVisible())
        pressGuard.shown (juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime().toMilliseconds());
}

void PianoRollEditor::mouseDown (const juce::MouseEvent& e)
{
    if (pressGuard.press (e.eventTime.toMilliseconds()))
        onPress (PointerEvent::from (e));
}

// The events of a press the roll refused come here too (the framework sends a gesture's events to
// where it began); a panel's events passed on to the roll are not the refused gesture's.
void PianoRollEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (! (pressGuard.refusingGesture() && e.originalComponent == this))
        onDrag (PointerEvent::from (e));
}

void PianoRollEditor::mouseUp (const juce::MouseEvent& e)
{
    if (! (pressGuard.refusingGesture() && e.originalComponent == this))
        onRelease (PointerEvent::from (e));
}

void PianoRollEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (pressGuard.refusingGesture() && e.originalComponent == this)
        return;
    if (vt::roll::doubleClickHelpCurves (*this, e.position) || handleLinkPanelDoubleClick (e.position))
        return;
    onDoubleClick (PointerEvent::from (e));
}

void PianoRollEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    // A dialog hands up the wheel it does not use (the framework's default); over a dialog the
    // roll under it stays where it is.
    if (vt::roll::liesInRoomDialog (*this, e.originalComponent))
        return;
    applyWheel (PointerEvent::from (e), w.deltaX, w.deltaY, w.isSmooth);
}

void PianoRollEditor::mouseMagnify (const juce::MouseEvent& e, float scaleFactor)
{
    applyPinch (PointerEvent::from (e), scaleFactor);
}

namespace
{
using Roll = PianoRollEditor;
using Section = bool (*) (Roll&, const PointerEvent&);

bool unclaimed (Roll&, const PointerEvent&) { return false; }

/** The open cards answer top first: a press lands on the card drawn over the others. */
bool stackedCards (Roll& roll, const PointerEvent& e)
{
    const auto pressCard = [&roll, &e] (RollLayer card)
    {
        // The floating navigator is drawn over the cards in the slots under its own, and takes
        // the presses on itself there.
        const auto uncovered = [&roll, &e, card] { return ! roll.coveredAt (card, e.position); };
        switch (card)
        {
            case RollLayer::customChordEditor: return uncovered() && roll.pressStampOverlay (e);
            case RollLayer::saveAsPatternPanel: return uncovered() && roll.pressSaveAsPatternPanel (e);
            case RollLayer::noteDesignPanel: return uncovered() && vt::roll::pressNoteDesignPanel (roll, e);
            case RollLayer::designPanel: return uncovered() && vt::roll::pressDesignPanel (roll, e);
            case RollLayer::exportPanel: return roll.pressExportPanel (e);
            case RollLayer::shortcutOverlay: return vt::roll::pressShortcutOverlay (roll, e);
            case RollLayer::helpOverlay: return vt::roll::pressHelpOverlay (roll, e);
            case RollLayer::preferencesPanel: return vt::roll::pressPreferencesPanel (roll, e);
            case RollLayer::cameraSettingsPanel: return vt::roll::pressCameraSettingsPanel (roll, e);
            case RollLayer::linkPanel: return roll.handleLinkPanelPress (e.position);
            case RollLayer::synthSwapCard: return roll.handleSynthSwapPress (e.position);
            case RollLayer::mpeDefaultsPanel: return vt::roll::pressMpeDefaultsPanel (roll, e);
            case RollLayer::mpeRecordingPanel: return vt::roll::pressMpeRecordingPanel (roll, e);
            case RollLayer::tuningSnapPanel: return vt::roll::pressTuningSnapPanel (roll, e);
            case RollLayer::setPitchEditor: return roll.setPitchEditorPress (e);
            case RollLayer::playbackSettingsPanel: return vt::roll::pressPlaybackSettingsPanel (roll, e);
            default: return false;
        }
    };
    for (const auto card : roll.cardsTopDown())
        if (pressCard (card))
        {
            roll.bringCardToFront (card);
            return true;
        }
    return false;
}
bool stampOverlay (Roll& roll, const PointerEvent& e) { return roll.pressStampOverlay (e); }

bool noteBookkeeping (Roll& roll, const PointerEvent& e)
{
    const int id = roll.noteIdAt (e.position.x, e.position.y, true, false);
    roll.pressOnUnselectedNote = id >= 0 && ! roll.isNoteSelected (id);
    // A Stamp click places chords as long as the active note.
    if (const auto* active = roll.activeNoteId >= 0 ? roll.findRollNote (roll.activeNoteId) : nullptr)
        roll.stampLengthBeats = active->len;
    return false;
}

/** The floating navigator is drawn over the panels; the docked strip under them. */
bool floatingNavigator (Roll& roll, const PointerEvent& e) { return roll.navigatorFloating && roll.handleNavigatorClick (e); }
bool dockedNavigator (Roll& roll, const PointerEvent& e)
{
    // The docked strip lies in the cards' room: a card drawn over it takes the presses there.
    if (roll.navigatorFloating || roll.topCardAt (e.position).has_value())
        return false;
    return roll.handleNavigatorClick (e);
}

/** The Stamp tool's panel as last painted. It is drawn over the grid, the side action bar and
    the docked navigator, so it answers before them; the second press of a double click on it
    changes nothing. */
bool stampPanel (Roll& roll, const PointerEvent& e)
{
    if (roll.currentTool != RollTool::stamp || roll.stampPanelBounds.isEmpty() || ! roll.stampPanelBounds.contains (e.position))
        return false;
    // Pressed, it comes in front of the scan panel.
    roll.stampPanelOverScan = true;
    if (e.clickCount > 1)
        return true;
    roll.stampMouseX = e.position.x;
    roll.stampMouseY = e.position.y;
    return roll.pressStampPanel (e);
}
bool toolbarBand (Roll& roll, const PointerEvent& e) { return roll.pressToolbarBand (e); }
bool playbackPanel (Roll& roll, const PointerEvent& e) { return roll.pressPlaybackPanel (e); }
bool expressionPanel (Roll& roll, const PointerEvent& e) { return roll.pressExpressionPanel (e); }
bool middleButton (Roll& roll, const PointerEvent& e) { return roll.pressMiddleButton (e); }
bool ghostPainting (Roll& roll, const PointerEvent& e) { return roll.pressGhostPaint (e); }
bool toolButtons (Roll& roll, const PointerEvent& e) { return roll.pressToolButton (e); }
bool rulerBand (Roll& roll, const PointerEvent& e) { return roll.pressRuler (e); }

bool keyboardStrip (Roll& roll, const PointerEvent& e) { return roll.pressKeyboardStrip (e); }

bool outsideGrid (Roll& roll, const PointerEvent& e)
{
    // A press in the tool strip's gaps, or left of the grid, ends here.
    return e.position.x < static_cast<float> (roll.keyboardWidth) || e.position.y < static_cast<float> (roll.gridTop);
}

bool noteGrid (Roll& roll, const PointerEvent& e)
{
    // The second press of a double click belongs to the double click.
    if (e.clickCount > 1)
        return true;
    if (roll.currentTool == RollTool::stamp)
    {
        roll.stampMouseX = e.position.x;
        roll.stampMouseY = e.position.y;
    }
    if (e.isRight())
        roll.rightPress (e);
    // Middle presses on points and segments shape the curve with every tool.
    else if (e.isMiddle() && roll.curveMiddlePress (e))
        return true;
    else if (roll.currentTool == RollTool::select && e.isLeft())
        roll.selectPress (e);
    else if (roll.currentTool == RollTool::cut && e.isLeft())
        roll.cutPress (e);
    else if (roll.currentTool == RollTool::perform && e.isLeft())
        roll.performPress (e);
    else if (roll.currentTool == RollTool::stamp && e.isLeft())
        roll.stampPress (e);
    else if (roll.currentTool == RollTool::brush && e.isLeft())
        vt::roll::brushPress (roll, e);
    else if (roll.currentTool == RollTool::point && e.isLeft())
        roll.pointToolPress (e);
    else if (roll.currentTool == RollTool::pencil && (e.isLeft() || e.isMiddle()))
        if (! (e.isLeft() && roll.curvePress (e)))
            roll.pencilPress (e);
    return true;
}

/** The press order: what is drawn over the rest answers first. The first section that claims
    the press ends it. */
constexpr auto pressSections = std::to_array<Section> ({
    stackedCards,       // custom chord editor, Save as Pattern, Note Design, Design, export, shortcut reference,
                        // help card, settings panels, Link, synth swap prompt, Set Pitch: drawn over everything below
    unclaimed,          // Save as Pattern: with the stacked cards
    floatingNavigator,  //
    stampOverlay,       // menu of the Stamp panel (the custom chord editor is with the stacked cards)
    unclaimed,          // synth swap prompt: with the stacked cards
    unclaimed,          // Link panel: with the stacked cards
    noteBookkeeping,    // never claims
    unclaimed,          // export: with the stacked cards
    unclaimed,          // Design: with the stacked cards
    vt::roll::pressKeyboardMidiButton,
    unclaimed,          // Note Design: with the stacked cards
    unclaimed,          // shortcut reference: with the stacked cards
    // The corner buttons: under everything above, which they leave the presses to where it lies
    // over them; over everything below.
    vt::roll::pressShortcutOverlayButton,
    vt::roll::pressHelpButton,
    vt::roll::pressLinkButton,
    vt::roll::pressImagePanel,
    playbackPanel,      // over the scan panel and its progress card, under the image panel
    vt::roll::pressScanCancelButton,
    vt::roll::pressScanPanel,
    expressionPanel,    //
    keyboardStrip,      //
    stampPanel,         // under the panels, buttons and bars above; over the side bar, strip and grid below
    vt::roll::pressQuickBarToggle,
    vt::roll::pressQuickActionButton,
    vt::roll::pressFlipButton,
    dockedNavigator,    //
    toolbarBand,        //
    middleButton,       // view pan (points and segments come first with their gestures)
    ghostPainting,      // right double press
    toolButtons,        //
    rulerBand,          // loop marker, cues, time range
    outsideGrid,        // the tool strip's gaps, left of the grid
    noteGrid,           //
});
} // namespace

void PianoRollEditor::onPress (const PointerEvent& e)
{
    updateCardOrder();
    if (! hasKeyboardFocus (false) && isShowing())
        grabKeyboardFocus();
    // Every press may begin something timed (holds, long presses); the timer serves them.
    wakeTimer();
    lastPressReachedCanvas = false;
    lastPressDrewItself = false;
    clearStaleDragStates();
    clearStaleChromeDrags();
    clearCurveDragStates();
    for (const auto section : pressSections)
        if (section (*this, e))
        {
            // A double click acts where its press went on to the ruler or the grid.
            lastPressReachedCanvas = section == rulerBand || section == outsideGrid || section == noteGrid;
            break;
        }
    if (! lastPressDrewItself)
        repaint();
}

void PianoRollEditor::onDrag (const PointerEvent& e)
{
    if (handleNavigatorDrag (e))
        return;
    if (dragMerge (e.position) || dragExportPanel (e) || dragStampPanel (e))
        return;
    // Navigator and merge drags, export drag-out, the Tuning Snap and Set Pitch editors'
    // stop, the preference and camera sliders, Design, audio-scan and image overlay drags,
    // the Note Design, MPE defaults and Stamp panels, ruler and expression panel drags, the
    // keyboard preview, view pan, ghost painting and erase sweep come before the Pencil
    // with their own panels and tools; so do point drags, point boxes, the Select
    // marquee, group move and note box, and the slice, brush, trace and stamp strokes after it.
    if (tuningSnapPanelOpen || setPitchEditorOpen)
        return;
    if (vt::roll::dragDesignPanel (*this, e) || vt::roll::dragNoteDesignPanel (*this, e))
        return;
    if (vt::roll::dragSettingsSliders (*this, e) || vt::roll::dragOverlayPanels (*this, e) || dragExpressionPanel (e))
        return;
    if (dragRuler (e) || dragKeyboardPanOrGhost (e) || rightDrag (e))
        return;
    if (curveDragBeforePencil (e) || pencilDrag (e) || curveDragAfterPencil (e) || selectDrag (e) || cutDrag (e)
        || vt::roll::dragAudioTrace (*this, e) || vt::roll::brushDrag (*this, e))
        return;
    // Only a drag that began on the canvas scrolls it near its edges: one that began on a card,
    // a panel or a bar is theirs, whether they do something with it or not.
    if (lastPressReachedCanvas)
        autoScrollNearEdges (e.position.x, e.position.y);
}

void PianoRollEditor::onRelease (const PointerEvent& e)
{
    vt::roll::releaseSettingsSliders (*this);
    releaseStampPanel();
    vt::roll::releaseOverlayPanels (*this);
    // Both panels hear the release, whichever held the drag.
    const bool designReleased = vt::roll::releaseDesignPanel (*this);
    const bool noteDesignReleased = vt::roll::releaseNoteDesignPanel (*this);
    if (designReleased || noteDesignReleased)
    {
        repaint();
        return;
    }
    if (releaseNavigator())
        return;
    if (releaseMerge (e.position) || releaseExportPanel())
        return;
    if (releaseKeyboardPanOrGhost() || releaseRulerMarkers())
    {
        repaint();
        return;
    }
    // The navigator, the panels and the expression panel release first when they arrive;
    // the Pencil's release ends the audition before anything else it does.
    if (releaseExpressionPanel (e))
    {
        repaint();
        return;
    }
    pencilRelease (e);
    if (! rightRelease (e))
        curveRelease (e);
    selectRelease (e);
    cutRelease();
    performRelease();
    stampRelease (e);
    vt::roll::releaseAudioTrace (*this);
    vt::roll::brushRelease (*this);
    // The ruler's time range, points, handles, boxes and the other tools release after it.
    releaseTimeRange();
    if (! std::exchange (lastPressDrewItself, false))
        repaint();
}

void PianoRollEditor::onMove (const PointerEvent& e)
{
    updateCardOrder();
    // The shortcut reference in front dims all of the roll and takes every press: nothing under
    // it lights.
    if (const auto cards = cardsTopDown(); ! cards.empty() && cards.front() == RollLayer::shortcutOverlay)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }
    if (vt::roll::hoverSettingsPanels (*this, e) || hoverExportPanel (e) || vt::roll::hoverDesignPanels (*this, e))
        return;
    if (hoverCursor (e))
        return;
    if (hoverSideBar (e))
        return;
    if (hoverToolbar (e))
        return;
    // The Stamp panel's buttons light wherever it lies, over the grid or over the bars under it,
    // but not where a button or card is drawn over them.
    if (currentTool == Tool::stamp && (getGridBounds().contains (e.position) || stampPanelBounds.contains (e.position)))
    {
        const auto p = stampPanelBounds.contains (e.position) ? hoverPointOn (RollLayer::stampPanel, e.position) : e.position;
        stampMouseX = p.x;
        stampMouseY = p.y;
    }
    updateHover (e.position.x, e.position.y);
    // A corner button drawn on top shows the hand a press there answers to (what lies under
    // it sees the pointer off itself, as the button covers it).
    if (vt::roll::cornerButtonAt (*this, e.position))
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        chromeCursorShown = true;
    }
}

void PianoRollEditor::applyWheel (const PointerEvent& e, float dx, float dy, bool isSmooth)
{
    if (! std::isfinite (dx) || ! std::isfinite (dy) || (std::abs (dx) < 0.001f && std::abs (dy) < 0.001f))
        return;
    if (wheelPatternList (e.position, dy) || scrollCardAt (e.position, dy) || applyPanelWheel (e, dy))
        return;
    // Over a card or panel that did not use it the wheel ends there; the Stamp panel steps the
    // chord with it, as the grid does.
    const auto panel = panelUnderWheel (e.position);
    if (panel.has_value() && *panel != RollLayer::stampPanel)
        return;
    // A card that takes every press while open (over its veil) holds the roll still under it.
    const auto cards = cardsTopDown();
    if (std::any_of (cards.begin(), cards.end(), [this, &e] (RollLayer c) {
            return c != RollLayer::stampPanel && cardBounds (c).contains (e.position);
        }))
        return;
    const auto& m = e.modifiers;
    // The plain wheel over a side action bar taller than the grid scrolls the bar; with a
    // modifier it keeps its meaning for the roll.
    if (! panel.has_value() && ! m.isAnyModifierKeyDown() && wheelSideBar (e, dy, isSmooth))
        return;
    if (stampWheel (e, dx, dy) || panel.has_value())
        return;
    if (m.isCtrlDown() || m.isAltDown())
    {
        const float a = vt::roll::wheelZoomAmount (dx, dy);
        if (std::abs (a) < 0.001f)
            return;
        if (m.isCtrlDown())
        {
            timelineBeats = computeTimelineLength();
            const auto z = vt::roll::zoomHorizontally (getGeometry(), e.position.x, 1.0f + 0.3f * a);
            zoomX = z.zoomX;
            scrollX = z.scrollX;
        }
        else
        {
            const auto z = vt::roll::zoomVertically (getGeometry(), e.position.y, 1.0f + 0.3f * a);
            zoomY = z.zoomY;
            scrollY = z.scrollY;
        }
    }
    else
    {
        const auto g = getGeometry();
        if (m.isShiftDown())
            scrollX = g.clampScrollX (scrollX - g.visibleBeats() * 0.08f * dy);
        else
        {
            const float speed = globalOptions().trackpadScrollSpeed;
            if (std::abs (dx) > 0.001f)
                scrollX = g.clampScrollX (scrollX - g.visibleBeats() * 0.06f * vt::roll::scaleSmoothWheelDelta (dx, isSmooth, speed));
            if (std::abs (dy) > 0.001f)
                scrollY = g.clampScrollY (scrollY - g.visibleRows() * (std::abs (dx) > 0.001f ? 0.12f : 0.1f)
                                                        * vt::roll::scaleSmoothWheelDelta (dy, isSmooth, speed));
        }
    }
    repaint();
}

void PianoRollEditor::applyPinch (const PointerEvent& e, float scaleFactor)
{
    const auto h = vt::roll::zoomHorizontally (getGeometry(), e.position.x, scaleFactor);
    zoomX = h.zoomX;
    scrollX = h.scrollX;
    const auto v = vt::roll::zoomVertically (getGeometry(), e.position.y, scaleFactor);
    zoomY = v.zoomY;
    scrollY = v.scrollY;
    repaint();
}
