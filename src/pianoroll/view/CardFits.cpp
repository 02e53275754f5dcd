/*
 * Answers where a painted card is now, and which card the wheel scrolls. paintedCardFit maps a
 * layer to its card's fit, or to nothing when the card is not shown. topCardAt walks the painted
 * layers with it from the front, and scrollCardAt moves the card found there. The only state
 * written here is cardScroll, one offset per layer: scrollCardAt stores it and fitPaintedCard
 * reads it when a fit is next worked out.
 */
#include "pianoroll/PianoRollEditor.h"

#include "analysis/AudioScan.h"

#include "pianoroll/panels/HelpOverlay.h"
#include "pianoroll/panels/settings/CameraSettingsPanel.h"
#include "pianoroll/panels/settings/MpeDefaultsPanel.h"
#include "pianoroll/panels/settings/MpeRecordingPanel.h"
#include "pianoroll/panels/settings/PlaybackSettingsPanel.h"
#include "pianoroll/panels/settings/PreferencesPanel.h"
#include "pianoroll/panels/settings/TuningSnapPanel.h"
#include "pianoroll/panels/CustomChordEditor.h"
#include "pianoroll/panels/LinkPanelLayout.h"
#include "pianoroll/panels/SaveAsPatternPanel.h"
#include "pianoroll/panels/ScanOverlayPanel.h"
#include "pianoroll/panels/ShortcutOverlay.h"
#include "pianoroll/panels/design/DesignPanel.h"
#include "pianoroll/panels/design/NoteDesignPanel.h"
#include "pianoroll/view/CardOrder.h"
#include "pianoroll/view/CardRoom.h"

#include <algorithm>
#include <cmath>

// The painted cards' place in the room (CardRoom.h): each card's own layout says where it would
// stand and where its finishing row begins; the fit says where it is shown and how far the part
// above the finishing row is scrolled.

vt::roll::CardFit PianoRollEditor::fitPaintedCard (RollLayer card, juce::Rectangle<int> natural, int footTop,
                                                   std::optional<int> bodyEnd) const
{
    // A card with no entry yet stands at scroll 0. A stored offset can be larger than the room now
    // allows, after a resize for instance: fitCard clamps it for the fit, and the map keeps its
    // old value.
    const auto it = cardScroll.find (card);
    return vt::roll::fitCard (natural, footTop, cardRoom(), it != cardScroll.end() ? it->second : 0, bodyEnd);
}

vt::roll::CardFit PianoRollEditor::fitPaintedCard (RollLayer card, juce::Rectangle<float> natural, float footTop,
                                                   std::optional<float> bodyEnd) const
{
    // Both edges round so that nothing is lost. A content end of 300.2 becomes 301, so its last
    // fraction can be scrolled into view; a finishing row at 340.6 begins at 340, so a rectangle
    // starting at 340.6 still counts as part of the row.
    const auto end = bodyEnd.has_value() ? std::optional<int> (static_cast<int> (std::ceil (*bodyEnd))) : std::nullopt;
    return fitPaintedCard (card, natural.getSmallestIntegerContainer(), static_cast<int> (std::floor (footTop)), end);
}

std::optional<vt::roll::CardFit> PianoRollEditor::paintedCardFit (RollLayer card) const
{
    using namespace vt::roll;
    // The fit comes in as a callable so that the layout of a closed card is not run at all.
    const auto when = [] (bool open, auto fit) { return open ? std::optional<CardFit> (fit()) : std::nullopt; };
    switch (card)
    {
        case RollLayer::helpOverlay: return when (helpOverlayOpen, [this] { return fitHelpOverlay (*this); });
        case RollLayer::exportPanel: return when (exportPanelOpen, [this] { return exportPanelFit(); });
        case RollLayer::setPitchEditor: return when (setPitchEditorOpen, [this] { return setPitchEditorFit(); });
        case RollLayer::preferencesPanel: return when (preferencesPanelOpen, [this] { return fitPreferencesPanel (*this); });
        case RollLayer::mpeRecordingPanel: return when (mpeRecordingPanelOpen, [this] { return fitMpeRecordingPanel (*this); });
        case RollLayer::mpeDefaultsPanel: return when (mpeDefaultsPanelOpen, [this] { return fitMpeDefaultsPanel (*this); });
        case RollLayer::cameraSettingsPanel: return when (cameraPanelOpen, [this] { return fitCameraSettingsPanel (*this); });
        case RollLayer::tuningSnapPanel: return when (tuningSnapPanelOpen, [this] { return fitTuningSnapPanel (*this); });
        case RollLayer::playbackSettingsPanel: return when (playbackSettingsPanelOpen, [this] { return fitPlaybackSettingsPanel (*this); });
        // From here to customChordEditor no open flag is tested: what each function returns is
        // passed on as it is.
        case RollLayer::noteDesignPanel: return vt::roll::noteDesignCardFit (*this);
        case RollLayer::designPanel: return vt::roll::designCardFit (*this);
        case RollLayer::saveAsPatternPanel: return vt::roll::saveAsPatternCardFit (*this);
        case RollLayer::shortcutOverlay: return vt::roll::shortcutOverlayCardFit (*this);
        case RollLayer::linkPanel: return vt::roll::linkPanelCardFit (*this);
        case RollLayer::synthSwapCard: return vt::roll::synthSwapCardFit (*this);
        case RollLayer::customChordEditor: return vt::roll::customChordEditorCardFit (*this);
        // The panels that scroll where they are taller than their room.
        case RollLayer::stampPanel: return when (currentTool == Tool::stamp, [this] { return stampPanelLayout().fit; });
        case RollLayer::audioScanCards:
            return when (audioScan != nullptr && audioScan->hasImage(), [this] { return vt::roll::scanPanelLayout (*this).fit; });
        // A layer without a case has no fit, so topCardAt passes over it even where it is painted
        // under the point.
        default: return std::nullopt;
    }
}

std::optional<RollLayer> PianoRollEditor::topCardAt (juce::Point<float> p) const
{
    // Top first: the card drawn over the others takes the wheel; the cards drawn over the
    // child dialogs are drawn after everything else.
    auto layers = vt::roll::layersToPaint (getLayerFlags(), cardOrder);
    const auto overDialogs = vt::roll::cardsOverDialogs (getLayerFlags(), cardOrder);
    layers.insert (layers.end(), overDialogs.begin(), overDialogs.end());
    // Both lists run back to front, so one reverse after joining them is enough: a link panel
    // under the dialogs and a help card over them give {link, help}, then {help, link}.
    std::reverse (layers.begin(), layers.end());
    for (const auto layer : layers)
        if (const auto fit = paintedCardFit (layer); fit.has_value() && fit->shown.toFloat().contains (p))
            return layer;
    return std::nullopt;
}

bool PianoRollEditor::scrollCardAt (juce::Point<float> p, float deltaY)
{
    const auto layer = topCardAt (p);
    const auto fit = layer.has_value() ? paintedCardFit (*layer) : std::nullopt;
    // A card cut into parts takes the wheel even when what lies above its row shows whole.
    if (! fit.has_value() || ! (fit->scrolls() || fit->inParts))
        return false;
    // Starts from the clamped scroll of the fit, not from the stored one, so an outdated large
    // offset does not swallow the first steps back. With scroll 30, maxScroll 60 and a delta of
    // -0.12 the step is 48, and 78 is held at 60.
    const int scroll = std::clamp (fit->scroll + vt::roll::cardWheelStep (deltaY), 0, fit->maxScroll);
    if (scroll != fit->scroll)
    {
        cardScroll[*layer] = scroll;
        // Comes after the new offset is stored, because the fit reads it from cardScroll. The
        // fields are components of their own, so a repaint alone would not move them.
        placeCardFields();
        repaint();
    }
    // True at either end of the scroll too: the card has taken the wheel although nothing moved.
    return true;
}
