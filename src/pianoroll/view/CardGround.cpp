// What the cards and panels over the canvas stand on. Their bodies are a faint glass: over the
// grid a little of it shows through them. Anything else painted under one (a note's label, the
// ruler's numbers, another panel's chips, the Stamp tool's chord label) would show through it
// as a ghost behind its own texts, so each stands on the plain ground: the background and the
// grid as they are painted with nothing on them.
#include "pianoroll/PianoRollEditor.h"

#include "analysis/AudioScan.h"
#include "pianoroll/panels/ImageOverlayPanel.h"
#include "pianoroll/panels/ScanOverlayPanel.h"
#include "pianoroll/view/GroundAsItIs.h"
#include "pianoroll/view/RollVeils.h"

namespace
{
/** The ground's corners, as round as the least rounded panel's: past a rounder card's corner
    it shows the plain grid for a pixel or two. */
constexpr float groundCorner = 3.0f;
} // namespace

std::vector<juce::Rectangle<int>> PianoRollEditor::groundsOf (RollLayer layer) const
{
    std::vector<juce::Rectangle<int>> out;
    const auto add = [&out] (juce::Rectangle<float> r) {
        if (! r.isEmpty())
            out.push_back (r.getSmallestIntegerContainer());
    };
    if (const auto fit = paintedCardFit (layer); fit.has_value())
        add (fit->shown.toFloat());
    switch (layer)
    {
        case RollLayer::stampPanel:
            if (currentTool == Tool::stamp)
                add (stampPanelLayout().panel);
            break;
        case RollLayer::audioScanCards:
            if (audioScan != nullptr && audioScan->hasImage())
                add (vt::roll::scanPanelLayout (*this).shown);
            add (scanNoticeCard());
            break;
        case RollLayer::imageOverlayPanel:
            if (imageOverlayShown && imageOverlay.isValid())
                add (vt::roll::imagePanelLayout (*this).panel);
            break;
        case RollLayer::playbackPanel:
            // Folded, it lies in the bottom row; open, it rises over the grid and its notes.
            if (playbackPanelExpanded)
                add (shownPlaybackPanelBounds().toFloat());
            break;
        case RollLayer::keyboardWarning: add (keyboardWarningArea()); break;
        case RollLayer::floatingNavigator:
            if (navigatorShown && navigatorFloating)
                add (floatingNavigatorBounds());
            break;
        default: break;
    }
    return out;
}

void PianoRollEditor::groundUnder (juce::Graphics& g, RollLayer layer)
{
    const auto paint = [&] {
        for (const auto& area : groundsOf (layer))
            paintPlainGround (g, area);
    };
    // A card that dims the roll (the settings cards) stands on the ground as it is: the frame
    // it opens in paints the whole roll under its veil, and tiles of the ground's picture for
    // its area, many times that area, would be made in that frame first. Its later frames
    // (its hover, the playhead's strip) paint the grid only inside what they ask for.
    if (vt::roll::veilColour (layer).isTransparent())
        paint();
    else
        vt::roll::asItIs (*this, getPixelsPerBeat(), getRowHeight(), paint);
}

std::vector<juce::RectangleList<int>> PianoRollEditor::groundsOverEach (const std::vector<RollLayer>& layers) const
{
    std::vector<juce::RectangleList<int>> over (layers.size());
    if (! currentBackgroundColour().isOpaque())
        return over;
    juce::RectangleList<int> after;
    for (size_t i = layers.size(); i-- > 0;)
    {
        over[i] = after;
        for (const auto& area : groundsOf (layers[i]))
        {
            // All of it but the corners' squares, which the rounding leaves partly open.
            constexpr int corner = static_cast<int> (groundCorner);
            after.add (area.reduced (corner, 0));
            after.add (area.reduced (0, corner));
        }
    }
    return over;
}

void PianoRollEditor::paintPlainGround (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (area.isEmpty() || ! g.clipRegionIntersects (area))
        return;
    const juce::Graphics::ScopedSaveState save (g);
    juce::Path shape;
    shape.addRoundedRectangle (area.toFloat(), groundCorner);
    g.reduceClipRegion (shape);
    {
        // The grid fills its own area.
        const juce::Graphics::ScopedSaveState outside (g);
        g.excludeClipRegion (gridLayerArea());
        g.fillAll (currentBackgroundColour());
    }
    paintGridPicture (g, groundTiles, false, area);
}

bool PianoRollEditor::paintOpeningGround (juce::Graphics& g)
{
    const auto area = openingFrameArea;
    if (area.isEmpty() || layerHook || ! area.contains (g.getClipBounds()))
        return false;
    {
        const juce::Graphics::ScopedSaveState outside (g);
        g.excludeClipRegion (gridLayerArea());
        g.fillAll (currentBackgroundColour());
    }
    vt::roll::asItIs (*this, getPixelsPerBeat(), getRowHeight(), [&] { paintGridPicture (g, groundTiles, false, area); });
    return true;
}
