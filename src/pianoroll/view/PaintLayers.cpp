/*
 * Decides which layers of the roll are painted, and in what order, from a set of state flags. The
 * numeric order of RollLayer is the painting order, back to front, and the flags filter it, with
 * one pair of layers that can swap places. The same list read backwards gives the open cards from
 * the top down, so painting and card order cannot drift apart. Two further functions sort layers
 * into kinds, and a table gives them names.
 */
#include "pianoroll/view/PaintLayers.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstddef>

namespace vt::roll
{
namespace
{
// A layer without a case here counts as drawn, so a new layer that depends on a flag needs its own
// case or it will be listed every time.
bool isDrawn (RollLayer layer, const RollLayerFlags& f) noexcept
{
    switch (layer)
    {
        case RollLayer::spectrogram: return f.spectrogramValid;
        case RollLayer::imageOverlay: return f.imageOverlayValid;
        // The docked and floating navigators share one shown flag and split on the floating one,
        // so at most one of them is listed, each at its own depth.
        case RollLayer::dockedNavigator: return f.navigatorShown && ! f.navigatorFloating;
        case RollLayer::saveAsPatternPanel: return f.savePatternPanelOpen;
        case RollLayer::customChordEditor: return f.customChordEditorShown;
        case RollLayer::gamepadCursor: return f.gamepadCursorActive;
        case RollLayer::crosshair: return f.crosshairShown;
        case RollLayer::cornerButtons: return ! f.helpOverlayOpen;
        case RollLayer::noteDesignPanel: return f.noteDesignPanelOpen;
        case RollLayer::designPanel: return f.designPanelOpen;
        case RollLayer::exportPanel: return f.exportPanelOpen;
        case RollLayer::disabledVeil: return f.outputDisabled;
        case RollLayer::hintBanner: return f.hintShown;
        case RollLayer::segmentHoldRing: return f.segmentHoldPending;
        case RollLayer::heldSegmentEnds: return f.segmentHighlightOn;
        case RollLayer::keyboardWarning:
            // The warning gives way to any of these four overlays, even while the keyboard is
            // active.
            return f.keyboardMidiActive && ! (f.shortcutOverlayOpen || f.designPanelOpen || f.helpOverlayOpen || f.preferencesPanelOpen);
        case RollLayer::shortcutOverlay: return f.shortcutOverlayOpen;
        case RollLayer::fileDropOverlay: return f.fileDragOver;
        case RollLayer::helpOverlay: return f.helpOverlayOpen;
        case RollLayer::preferencesPanel: return f.preferencesPanelOpen;
        case RollLayer::cameraSettingsPanel: return f.cameraPanelOpen;
        case RollLayer::floatingNavigator: return f.navigatorShown && f.navigatorFloating;
        case RollLayer::linkPanel: return f.linkPanelOpen;
        case RollLayer::synthSwapCard: return f.synthSwapOpen;
        case RollLayer::mergePanel: return f.mergePanelOpen;
        case RollLayer::mpeDefaultsPanel: return f.mpeDefaultsPanelOpen;
        case RollLayer::mpeRecordingPanel: return f.mpeRecordingPanelOpen;
        case RollLayer::tuningSnapPanel: return f.tuningSnapPanelOpen;
        case RollLayer::setPitchEditor: return f.setPitchEditorOpen;
        case RollLayer::playbackSettingsPanel: return f.playbackSettingsPanelOpen;
        default: return true; // drawn every time; the painter may draw nothing
    }
}

// Looked up by the layer's number, so the entries must keep the order of RollLayer. A name left
// out would shift those after it and leave a null pointer at the end.
constexpr std::array<const char*, numRollLayers> names {
    "grid", "linkedInstanceNotes", "spectrogram", "imageOverlay", "ruler", "toolbar", "headerStrip",
    "dockedNavigator", "loopEndMarker", "toolButtons", "cameraPath", "notes", "sideToolbar", "marquee",
    "selectedNotesBox", "selectedPointsBox", "cutLine", "strokePreview", "joinPulse", "chordStampGhost",
    "patternGhost", "stampPanel", "performOverlay", "triggerPlayheads", "playheadRunner", "gamepadCursor",
    "audioScanCards", "crosshair", "keyboard", "expressionPanel", "playbackPanel", "snapStatus", "imageOverlayPanel",
    "cornerButtons", "shortcutButton", "customChordEditor", "saveAsPatternPanel", "noteDesignPanel", "designPanel", "exportPanel",
    "disabledVeil", "hintBanner", "segmentHoldRing", "heldSegmentEnds", "keyboardWarning", "shortcutOverlay",
    "fileDropOverlay", "helpOverlay", "preferencesPanel", "cameraSettingsPanel", "floatingNavigator",
    "linkPanel", "synthSwapCard", "mergePanel", "mpeDefaultsPanel", "mpeRecordingPanel", "tuningSnapPanel",
    "setPitchEditor", "playbackSettingsPanel",
};
} // namespace

std::vector<RollLayer> layersToPaint (const RollLayerFlags& flags)
{
    std::vector<RollLayer> layers;
    layers.reserve (numRollLayers);
    for (int i = 0; i < numRollLayers; ++i)
    {
        // Relies on the layer values running from 0 without gaps.
        const auto layer = static_cast<RollLayer> (i);
        // When the stamp panel goes over the scan cards, the cards lose their usual later place
        // and are added right before the panel instead, so they are still listed just once.
        if (flags.stampPanelOverScan && layer == RollLayer::audioScanCards)
            continue;
        // The moved cards pass through isDrawn as they would in their usual place, so a condition
        // added there applies to both.
        if (flags.stampPanelOverScan && layer == RollLayer::stampPanel && isDrawn (RollLayer::audioScanCards, flags))
            layers.push_back (RollLayer::audioScanCards);
        if (isDrawn (layer, flags))
            layers.push_back (layer);
    }
    return layers;
}

// This is the filter for openCardsTopDown: a panel missing from the cases is still painted but is
// not reported among the open cards.
bool isStackedCard (RollLayer layer) noexcept
{
    switch (layer)
    {
        case RollLayer::customChordEditor:
        case RollLayer::saveAsPatternPanel:
        case RollLayer::noteDesignPanel:
        case RollLayer::designPanel:
        case RollLayer::exportPanel:
        case RollLayer::shortcutOverlay:
        case RollLayer::helpOverlay:
        case RollLayer::preferencesPanel:
        case RollLayer::cameraSettingsPanel:
        case RollLayer::linkPanel:
        case RollLayer::synthSwapCard:
        case RollLayer::mpeDefaultsPanel:
        case RollLayer::mpeRecordingPanel:
        case RollLayer::tuningSnapPanel:
        case RollLayer::setPitchEditor:
        case RollLayer::playbackSettingsPanel: return true;
        default: return false;
    }
}

// Each layer listed here is also a stacked card, but not the reverse: the note design, design,
// help and link panels are cards that leave the roll undimmed. A new card has to be considered for
// both lists.
bool dimsTheRoll (RollLayer layer) noexcept
{
    switch (layer)
    {
        case RollLayer::saveAsPatternPanel:
        case RollLayer::customChordEditor:
        case RollLayer::exportPanel:
        case RollLayer::shortcutOverlay:
        case RollLayer::preferencesPanel:
        case RollLayer::cameraSettingsPanel:
        case RollLayer::synthSwapCard:
        case RollLayer::mpeDefaultsPanel:
        case RollLayer::mpeRecordingPanel:
        case RollLayer::tuningSnapPanel:
        case RollLayer::setPitchEditor:
        case RollLayer::playbackSettingsPanel: return true;
        default: return false;
    }
}

std::vector<RollLayer> openCardsTopDown (const RollLayerFlags& flags)
{
    const auto drawn = layersToPaint (flags);
    std::vector<RollLayer> cards;
    // Walking the painted layers in reverse puts the topmost card first. With the design panel and
    // preferences both open, preferences comes first because it is painted later.
    std::copy_if (drawn.rbegin(), drawn.rend(), std::back_inserter (cards), isStackedCard);
    return cards;
}

const char* layerName (RollLayer layer) noexcept
{
    const auto i = static_cast<int> (layer);
    // A value outside the table gives an empty string rather than null. The names are string
    // literals, so the caller may keep the pointer and must not free it.
    return i >= 0 && i < numRollLayers ? names[static_cast<std::size_t> (i)] : "";
}
} // namespace vt::roll
