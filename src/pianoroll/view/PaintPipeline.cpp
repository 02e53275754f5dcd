/*
 * Draws one frame of the piano roll as a stack of layers. paint first brings the store state, card
 * order, timeline length and camera up to date, then asks layersToPaint which layers the current
 * flags call for and draws them bottom to top. paintLayer turns each layer into a member function
 * through a table indexed by the enum's value. The steps share the editor's own fields, so their
 * order matters: the card order feeds the layer list, and the zoom and camera must be settled
 * before the layers are drawn.
 */
#include "pianoroll/PianoRollEditor.h"

#include "analysis/AudioScan.h"
#include "services/SkinManager.h"
#include "pianoroll/view/CameraFollow.h"
#include "pianoroll/view/CardOrder.h"

#include <optional>

void PianoRollEditor::paint (juce::Graphics& g)
{
    // Layers may reuse pictures of what they drew only inside a whole paint.
    layerCachesEnabled = true;
    notesInGridTiles = false;
    // Runs on each way out, the early return below included, so neither flag stays set after the
    // paint.
    const juce::ScopeGuard endOfPaint { [this] {
        layerCachesEnabled = false;
        notesInGridTiles = false;
    } };
    // When this returns true the frame is finished: nothing is synced and no layer is drawn.
    if (paintOpeningGround (g))
        return;
    syncFromStore();
    updateCardOrder();
    // Comes before the camera step because it may change zoomX and timelineBeats.
    keepTimelineInStep();
    {
        // The grid fills its own area with the background (or copies a picture holding it),
        // so the rest is filled here; a test hook that may replace the grid gets it all.
        const juce::Graphics::ScopedSaveState save (g);
        if (! layerHook)
            g.excludeClipRegion (gridLayerArea());
        g.fillAll (currentBackgroundColour());
    }
    // Runs once, ahead of the layer loop, so the layers of one frame are drawn after the camera
    // has moved.
    applyCameraForPaint();
    clearSkippableChromeRects();
    prepareNoteLayer();

    const auto layers = vt::roll::layersToPaint (getLayerFlags(), cardOrder);
    // Of a card under others nothing is drawn where a card over it stands on its ground: a card
    // opened over others (and the veil of each) costs only what shows of them. (The layers under
    // the cards keep the whole clip: their pictures are reused only in a whole paint.)
    const auto hidden = layerHook ? std::vector<juce::RectangleList<int>> (layers.size()) : groundsOverEach (layers);
    // hidden is read with the same index as layers, so it needs one entry per layer; with a hook
    // set, the entries are empty and no card is clipped.
    for (size_t i = 0; i < layers.size(); ++i)
    {
        const auto layer = layers[i];
        // A hook that returns true has taken over the layer, and its usual painting is skipped;
        // false lets it go on as normal.
        if (layerHook && layerHook (g, layer))
            continue;
        // Optional so that the graphics state is saved only for a covered card. It is destroyed at
        // the end of each pass, which restores the clip before the next layer.
        std::optional<juce::Graphics::ScopedSaveState> leftOut;
        if (vt::roll::isStackedCard (layer) && ! hidden[i].isEmpty())
        {
            leftOut.emplace (g);
            for (const auto& area : hidden[i])
                g.excludeClipRegion (area);
        }
        // Drawn before the layer itself and under the same reduced clip.
        groundUnder (g, layer);
        paintLayer (g, layer);
    }
    // JUCE paints child components after their parent's paint, so what is drawn here lies over the
    // layers above and beneath the dialogs.
    groundUnderDialogs (g);
}

// Takes the newly computed length into timelineBeats, adjusting the zoom when the timeline grows
// with auto-expand off.
void PianoRollEditor::keepTimelineInStep()
{
    timelineLengthThisPaint = computeTimelineLength();
    // During a note drag only timelineLengthThisPaint is refreshed. timelineBeats waits for the
    // first paint after the drag, so the timeline does not rescale under the pointer.
    if (isMovingNote || isResizingNote)
        return;
    const int n = timelineLengthThisPaint;
    // Growing from 16 to 32 beats at a zoomX of 1.5 gives 3.0. The old > 0 test below prevents a
    // division by zero, and a shrinking timeline leaves the zoom alone.
    const int old = timelineBeats;
    // With auto-expand off a longer timeline keeps the visible span (the view does not zoom out).
    if (! globalOptions().autoExpandTimeline && old > 0 && n > old)
        zoomX = zoomX * static_cast<float> (n) / static_cast<float> (old);
    timelineBeats = n;
}

// Gathers the playback, path and option values into one CameraInputs and hands it to applyCamera
// together with the editor.
void PianoRollEditor::applyCameraForPaint()
{
    const auto options = globalOptions();
    vt::roll::CameraInputs in;
    in.playing = isPlaying.load();
    in.playheadBeat = playheadBeat.load();
    in.cameraPath = &cameraPath;
    if (followMode == 3 && followNoteId >= 0)
        for (const auto& n : notes)
            if (n.id == followNoteId)
            {
                // Points into notes, so it holds only while that container is unchanged; in lives
                // no longer than this call. If the id is not found, followedNote keeps its
                // default.
                in.followedNote = &n;
                break;
            }
    in.smoothing = options.cameraFollowSmoothing;
    in.shakeAmount = options.cameraShakeAmount;
    in.shakeSeconds = environment->nowSeconds();
    vt::roll::applyCamera (*this, in);
}

juce::Colour PianoRollEditor::currentBackgroundColour() const
{
    // Read from the skin on each call, so a change of skin shows at the next paint.
    return juce::Colour (SkinManager::getInstance().getCurrentSkin().bg);
}

// Takes a snapshot of the editor's state for layersToPaint. Several flags join two conditions, so
// that a layer is not asked for when what it needs is absent.
RollLayerFlags PianoRollEditor::getLayerFlags() const
{
    RollLayerFlags f;
    f.spectrogramValid = audioScan != nullptr && audioScan->hasImage();
    f.imageOverlayValid = imageOverlayShown && imageOverlay.isValid();
    f.navigatorShown = navigatorShown;
    f.navigatorFloating = navigatorFloating;
    f.savePatternPanelOpen = savePatternPanelOpen;
    f.customChordEditorShown = customChordEditorShown();
    f.gamepadCursorActive = gamepadActive && gamepadCursor.active;
    f.crosshairShown = crosshairShown;
    f.helpOverlayOpen = helpOverlayOpen;
    f.noteDesignPanelOpen = noteDesignPanelOpen;
    f.designPanelOpen = designPanelOpen;
    f.exportPanelOpen = exportPanelOpen;
    // Without a flag to read, the output counts as enabled and no veil is drawn.
    f.outputDisabled = outputDisabledFlag != nullptr && outputDisabledFlag->load();
    f.hintShown = hintVisible && hintAlpha > 0.0f;
    // A negative holdNoteId means no note is held, which turns off both segment flags.
    f.segmentHoldPending = segmentHoldPending && holdNoteId >= 0;
    f.segmentHighlightOn = segmentHighlightOn && holdNoteId >= 0;
    f.keyboardMidiActive = keyboardMidiActive;
    f.shortcutOverlayOpen = shortcutOverlayOpen;
    f.preferencesPanelOpen = preferencesPanelOpen;
    f.fileDragOver = fileDragOver;
    f.cameraPanelOpen = cameraPanelOpen;
    f.linkPanelOpen = linkPanelOpen;
    f.synthSwapOpen = synthSwapOpen;
    f.mergePanelOpen = mergePanelOpen;
    f.mpeDefaultsPanelOpen = mpeDefaultsPanelOpen;
    f.mpeRecordingPanelOpen = mpeRecordingPanelOpen;
    f.tuningSnapPanelOpen = tuningSnapPanelOpen;
    f.setPitchEditorOpen = setPitchEditorOpen;
    f.playbackSettingsPanelOpen = playbackSettingsPanelOpen;
    // The Stamp panel stands only while its tool is chosen, so the remembered setting must not
    // move the scan layer under another tool.
    f.stampPanelOverScan = stampPanelOverScan && currentTool == Tool::stamp;
    return f;
}

void PianoRollEditor::paintLayer (juce::Graphics& g, RollLayer layer)
{
    using Painter = void (PianoRollEditor::*) (juce::Graphics&);
    // The order must match RollLayer entry for entry, since the enum value is the index. A new
    // layer needs its painter at the same position: one left out shifts those after it and leaves
    // a null pointer in the last slot.
    static constexpr std::array<Painter, numRollLayers> painters {
        &PianoRollEditor::paintGrid,
        &PianoRollEditor::paintLinkedInstanceNotes,
        &PianoRollEditor::paintSpectrogram,
        &PianoRollEditor::paintImageOverlay,
        &PianoRollEditor::paintRuler,
        &PianoRollEditor::paintToolbar,
        &PianoRollEditor::paintMarkerBand,
        &PianoRollEditor::paintNavigatorStrip,
        &PianoRollEditor::paintLoopEndMarker,
        &PianoRollEditor::paintToolButtons,
        &PianoRollEditor::paintCameraPath,
        &PianoRollEditor::paintNoteLayer,
        &PianoRollEditor::paintSideActionBar,
        &PianoRollEditor::paintMarquee,
        &PianoRollEditor::paintNotesSelectionBox,
        &PianoRollEditor::paintPointsSelectionBox,
        &PianoRollEditor::paintCutLine,
        &PianoRollEditor::paintStrokePreview,
        &PianoRollEditor::paintJoinPulse,
        &PianoRollEditor::paintChordStampGhost,
        &PianoRollEditor::paintPatternGhost,
        &PianoRollEditor::paintStampPanel,
        &PianoRollEditor::paintPerformOverlay,
        &PianoRollEditor::paintTriggerPlayheads,
        &PianoRollEditor::paintPlayheadRunner,
        &PianoRollEditor::paintGamepadCursor,
        &PianoRollEditor::paintAudioScanCards,
        &PianoRollEditor::paintCrosshair,
        &PianoRollEditor::paintKeyboard,
        &PianoRollEditor::paintExpressionPanel,
        &PianoRollEditor::paintPlaybackPanel,
        &PianoRollEditor::paintStatusChips,
        &PianoRollEditor::paintImageOverlayPanel,
        &PianoRollEditor::paintCornerButtons,
        &PianoRollEditor::paintShortcutButton,
        &PianoRollEditor::paintCustomChordEditor,
        &PianoRollEditor::paintSaveAsPatternPanel,
        &PianoRollEditor::paintNoteDesignPanel,
        &PianoRollEditor::paintDesignPanel,
        &PianoRollEditor::paintExportPanel,
        &PianoRollEditor::paintDisabledVeil,
        &PianoRollEditor::paintHintBanner,
        &PianoRollEditor::paintSegmentHoldRing,
        &PianoRollEditor::paintHeldSegmentEnds,
        &PianoRollEditor::paintKeyboardWarning,
        &PianoRollEditor::paintShortcutOverlay,
        &PianoRollEditor::paintFileDropOverlay,
        &PianoRollEditor::paintHelpOverlay,
        &PianoRollEditor::paintPreferencesPanel,
        &PianoRollEditor::paintCameraSettingsPanel,
        &PianoRollEditor::paintFloatingNavigator,
        &PianoRollEditor::paintLinkPanel,
        &PianoRollEditor::paintSynthSwapCard,
        &PianoRollEditor::paintMergeDragPreview,
        &PianoRollEditor::paintMpeDefaultsPanel,
        &PianoRollEditor::paintMpeRecordingPanel,
        &PianoRollEditor::paintTuningSnapPanel,
        &PianoRollEditor::paintSetPitchEditor,
        &PianoRollEditor::paintPlaybackSettingsPanel,
    };
    const auto i = static_cast<size_t> (layer);
    // childDialogs has the value numRollLayers, one past the table's end, so it falls out here and
    // paints nothing.
    if (i < painters.size())
        (this->*painters[i]) (g);
}
