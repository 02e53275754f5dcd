#include "pianoroll/PianoRollEditor.h"

#include "analysis/AudioScan.h"
#include "core/InstanceRegistry.h"
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/panels/ScanOverlayPanel.h"
#include "pianoroll/view/AudioScanCards.h"
#include "pianoroll/view/DialogRoom.h"
#include "pianoroll/view/JoinPulse.h"
#include "pianoroll/view/PanelsApart.h"
#include "pianoroll/panels/KeyboardMidiDialog.h"
#include "pianoroll/transforms/PreviewSettle.h"

namespace
{
constexpr std::int64_t holdMs = 250;

/** A spectrogram scan or its conversion to notes is running on its worker. */
bool scanIsRunning (const PianoRollEditor& roll) noexcept
{
    return (roll.audioScan != nullptr && roll.audioScan->isScanning())
           || (roll.noteScanWorker != nullptr && roll.noteScanWorker->isBusy());
}
} // namespace

void PianoRollEditor::timerCallback()
{
    const float s = globalOptions().uiScaleFactor();
    if (const int bar = static_cast<int> (std::max (1.0f, 1.0f + 0.4f * (s - 1.0f)) * 34.0f); bar != exprPanelCollapsedHeight)
    {
        // The bottom bar follows the interface scale: the room above it changes with it.
        exprPanelCollapsedHeight = bar;
        placeCardFields();
        vt::roll::placeDialogsInRoom (*this);
    }

    syncFromStore();
    previewOutbox.flush();
    serveLinkMirroring();
    serveLinkStatusFade();
    serveHelpAnimation();
    serveLongPress();
    checkLongPressMenus();
    serveSegmentHold();
    serveActiveNoteHold();

    serveSpaceHold();
    serveSpaceRelease();
    serveArpeggioStep();
    serveGhostPreview();
    serveStrayPreviewNotes();
    serveLeavingStamp();
    serveCountIn();

    if (servePerformRecording())
    {
        repaint();
        return;
    }

    serveHeldSynthKeys();
    serveAudioScan();
    vt::roll::serveScanOverlay (*this);
    vt::roll::serveJoinPulse (*this);

    if (heldInputMask[0] != 0 || heldInputMask[1] != 0 || performRecording || hasPendingWork())
        return;
    stopTimer();
    repaint();
}

bool PianoRollEditor::hasPendingWork() const
{
    // A Space hold and a long press wait on the clock alone, so they keep the timer running
    // until they fire or end; so do releases the preview queue could not take yet.
    return ghostPreviewArmed || chordPreviewActive || ghostPreviewSounding || countInActive || arpRunning
           || spaceHoldPending || (segmentHoldPending && holdNoteId >= 0) || (activeHoldArmed && activeHoldPressTime > 0)
           || (longPressArmed && longPressNoteId >= 0) || noteQuickPressArmed || pointQuickPressArmed || linkStatusAlpha > 0.0f || previewOutbox.hasPending()
           || vt::roll::scanOverlayNeedsTicks (*this) || vt::roll::joinIsPending (*this) || scanIsRunning (*this);
}

void PianoRollEditor::exchangeLinkedNotes()
{
    if (processor == nullptr)
        return;
    // Changes of borrowed notes, on either side, are exchanged once per change (no step in
    // either history while nothing changed). A dialog's preview is not an edit yet: what it
    // leaves when it closes goes, once.
    if (processor->notesLinkSource != nullptr && ! isAnyPanelOpen() && ! vt::transforms::anyPreview (*this))
        processor->syncNotesToLinkedInstance();
    processor->spreadLinkedNotes (false);
    // The other instances' notes are drawn here too: a change on their side (a borrower taking
    // in what this one undid, say) shows at once, not only when this instance changes next.
    const auto others = InstanceRegistry::getInstance().othersNotesRevision (processor);
    const bool othersMoved = others != othersNotesSeen;
    othersNotesSeen = others;
    if (syncFromStore() || othersMoved)
        repaint();
}

void PianoRollEditor::serveLinkMirroring()
{
    exchangeLinkedNotes();
    if (processor == nullptr || isAnyPanelOpen())
        return;

    if (++instanceWatchTicks >= 8)
    {
        instanceWatchTicks = 0;
        // Painting reads this count; it never takes the registry's lock itself.
        const int others = InstanceRegistry::getInstance().countOtherInstances (processor);
        const bool changed = others != otherInstanceCount;
        otherInstanceCount = others;
        if (changed || others > 0 || linkPanelOpen)
            repaint();
    }
}

void PianoRollEditor::serveLinkStatusFade()
{
    if (linkStatusAlpha <= 0.0f)
        return;
    linkStatusAlpha -= 0.025f;
    if (linkStatusAlpha <= 0.0f)
    {
        linkStatusAlpha = 0.0f;
        linkStatusText.clear();
    }
    repaint();
}

void PianoRollEditor::serveHelpAnimation()
{
    if (! helpOverlayOpen || ! isShowing())
        return;
    helpOverlayPhase += 0.018f;
    if (helpOverlayPhase >= 1.0f)
        helpOverlayPhase -= 1.0f;
    repaint();
}

void PianoRollEditor::serveLongPress()
{
    if (! longPressArmed || longPressNoteId < 0 || environment->nowMs() - longPressTime < holdMs)
        return;
    longPressArmed = false;
    contextMenuNoteId = longPressNoteId;
    longPressNoteId = -1;
    rightPressOpenedMenu = true;
    juce::Component::SafePointer<PianoRollEditor> self (this);
    juce::MessageManager::callAsync ([self] {
        if (self != nullptr)
            self->showNoteContextMenu();
    });
}

void PianoRollEditor::serveSegmentHold()
{
    if (! segmentHoldPending || holdNoteId < 0 || environment->nowMs() - holdPressTime < holdMs)
        return;
    segmentHoldPending = false;
    segmentHighlightOn = false;
    selectedPoints.clear();
    for (const auto& n : notes)
        if (n.id == holdNoteId)
        {
            for (int i = 0; i < static_cast<int> (n.PP.size()); ++i)
                selectedPoints.insert ({ n.id, i });
            dragOriginPitch = n.nn;
            dragOriginStart = n.start;
            break;
        }
    dragOriginX = holdPressX;
    dragOriginY = holdPressY;
    noteBoxMode = true;
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    repaint();
}

void PianoRollEditor::serveActiveNoteHold()
{
    if (! activeHoldArmed || activeNoteId < 0 || activeHoldPressTime <= 0
        || environment->nowMs() - activeHoldPressTime < holdMs)
        return;
    activeHoldPressTime = 0;
    selectedPoints.clear();
    for (const auto& n : notes)
        if (n.id == activeNoteId)
        {
            for (int i = 0; i < static_cast<int> (n.PP.size()); ++i)
                selectedPoints.insert ({ n.id, i });
            break;
        }
    repaint();
}

void PianoRollEditor::serveHeldSynthKeys()
{
    if (processor == nullptr || ! processor->useBuiltInSynth.load())
        return;
    std::array<std::uint64_t, 2> mask {};
    for (int k = 0; k < 128; ++k)
        if (processor->builtInSynth.isKeyHeld (k))
            mask[static_cast<size_t> (k / 64)] |= std::uint64_t { 1 } << (k % 64);
    if (mask == heldInputMask)
        return;
    heldInputMask = mask;
    repaint (0, gridTop, keyboardWidth + 4, getHeight() - gridTop);
}

void PianoRollEditor::serveSoundingKeys()
{
    const auto sounding = buildSoundingKeys();
    if (sounding == shownSoundingKeys)
        return;
    shownSoundingKeys = sounding;
    repaint (0, gridTop, keyboardWidth + 4, getHeight() - gridTop);
}

void PianoRollEditor::serveAudioScan()
{
    // While a scan runs, its progress card is painted again every tick; the tick that finds it
    // ended paints the whole roll once more, for the spectrogram (or the failure card) and the
    // scan panel's buttons.
    const bool running = scanIsRunning (*this);
    if (running && audioScan != nullptr && audioScan->isScanning())
        repaint (vt::roll::scanProgressArea (getGridBounds().getCentre()));
    else if (scanWasRunning && ! running)
        repaint();
    scanWasRunning = running;
}

void PianoRollEditor::servePanelShares()
{
    if (keyboardMidiDialog == nullptr || ! keyboardMidiDialog->isVisible())
        return;
    const auto room = vt::roll::sharePanelRoom (*this).keyboardRoom;
    if (room == servedKeyboardRoom)
        return;
    servedKeyboardRoom = room;
    vt::roll::placeDialogsInRoom (*this);
    repaint();
}
