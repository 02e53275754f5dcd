#pragma once
#include <vector>

/** The canvas's layers, first (bottom) to last (top). Later layers cover earlier ones. */
enum class RollLayer
{
    grid,
    linkedInstanceNotes,
    spectrogram,
    imageOverlay,
    ruler,
    toolbar,
    headerStrip,
    dockedNavigator,
    loopEndMarker,
    toolButtons,
    cameraPath,
    notes,
    sideToolbar,
    marquee,
    selectedNotesBox,
    selectedPointsBox,
    cutLine,
    strokePreview,
    joinPulse,
    chordStampGhost,
    patternGhost,
    stampPanel,
    performOverlay,
    triggerPlayheads,
    playheadRunner,
    gamepadCursor,
    audioScanCards,
    crosshair,
    keyboard,
    expressionPanel,
    playbackPanel, ///< over the expression panel's bar: its presses come first
    snapStatus,
    imageOverlayPanel,
    cornerButtons,
    shortcutButton,
    customChordEditor, ///< with its veil, over the corner buttons and all drawn before them
    saveAsPatternPanel,
    noteDesignPanel,
    designPanel,
    exportPanel,
    disabledVeil,
    hintBanner,
    segmentHoldRing,
    heldSegmentEnds,
    keyboardWarning,
    shortcutOverlay,
    fileDropOverlay,
    helpOverlay,
    preferencesPanel,
    cameraSettingsPanel,
    floatingNavigator,
    linkPanel,
    synthSwapCard,
    mergePanel,
    mpeDefaultsPanel,
    mpeRecordingPanel,
    tuningSnapPanel,
    setPitchEditor,
    playbackSettingsPanel,
    /** Not a layer the roll paints: stands for the roll's child dialogs in the order of the
        cards (see CardOrder.h). */
    childDialogs,
};

constexpr int numRollLayers = static_cast<int> (RollLayer::playbackSettingsPanel) + 1;

/** What decides whether the conditional layers are drawn. */
struct RollLayerFlags
{
    bool spectrogramValid = false;
    bool imageOverlayValid = false; ///< shown and the image is valid
    bool navigatorShown = true, navigatorFloating = false;
    bool savePatternPanelOpen = false;
    bool customChordEditorShown = false;
    bool gamepadCursorActive = false; ///< the controller is on and its cursor active
    bool crosshairShown = false;
    bool helpOverlayOpen = false;
    bool noteDesignPanelOpen = false, designPanelOpen = false, exportPanelOpen = false;
    bool outputDisabled = false;
    bool hintShown = false; ///< visible with an alpha above 0
    bool segmentHoldPending = false, segmentHighlightOn = false;
    bool keyboardMidiActive = false;
    bool shortcutOverlayOpen = false, preferencesPanelOpen = false;
    bool fileDragOver = false;
    bool cameraPanelOpen = false, linkPanelOpen = false, synthSwapOpen = false, mergePanelOpen = false;
    bool mpeDefaultsPanelOpen = false, mpeRecordingPanelOpen = false, tuningSnapPanelOpen = false;
    bool setPitchEditorOpen = false, playbackSettingsPanelOpen = false;
    /** The Stamp panel stands over the scan panel: the scan's layer is drawn just before the
        Stamp panel's instead of in its own slot. */
    bool stampPanelOverScan = false;
    bool operator== (const RollLayerFlags&) const = default;
};

namespace vt::roll
{
/** The layers one paint draws, in order, each card in its own slot (see CardOrder.h for the
    order the musician opened them in). */
std::vector<RollLayer> layersToPaint (const RollLayerFlags&);
/** The layer's name as used in traces ("grid", "notes", ...). */
const char* layerName (RollLayer) noexcept;
/** True for the in-canvas cards that stack over the canvas and each other (the custom chord
    editor, Save as Pattern, Note Design, Design, export, the shortcut reference, help, the
    settings panels, Link, the synth swap card, the Set Pitch editor). */
bool isStackedCard (RollLayer) noexcept;
/** True for the cards that dim all of the roll behind them while open and take every press on
    it (a press off the card closes it): they stand over everything drawn under them. */
bool dimsTheRoll (RollLayer) noexcept;
/** The open stacked cards in their slots' order, the last slot first. */
std::vector<RollLayer> openCardsTopDown (const RollLayerFlags&);
} // namespace vt::roll
