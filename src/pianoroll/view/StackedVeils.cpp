// Settings cards opened one over another each dim the whole roll. Laid one fill per card, the
// roll's million pixels are blended once per card; laid as one fill as dark as the stack, they
// are blended once, and each card above veils only what stands under it on the roll.
#include "pianoroll/PianoRollEditor.h"

#include "pianoroll/view/CardOrder.h"
#include "pianoroll/view/RollVeils.h"

#include <algorithm>

namespace
{
bool isSettingsCard (RollLayer layer) noexcept
{
    switch (layer)
    {
        case RollLayer::preferencesPanel:
        case RollLayer::cameraSettingsPanel:
        case RollLayer::mpeDefaultsPanel:
        case RollLayer::mpeRecordingPanel:
        case RollLayer::tuningSnapPanel:
        case RollLayer::playbackSettingsPanel: return true;
        default: return false;
    }
}
} // namespace

std::vector<vt::roll::VeilFill> PianoRollEditor::settingsVeils (RollLayer own) const
{
    const std::vector<vt::roll::VeilFill> alone { { vt::roll::veilColour (own), juce::RectangleList<int> (getLocalBounds()) } };
    const auto flags = getLayerFlags();
    // Only cards drawn with nothing between them can share a veil: a card over the child
    // dialogs, or any other layer drawn between two of them, must be dimmed by the ones above.
    if (! vt::roll::cardsOverDialogs (flags, cardOrder).empty())
        return alone;
    const auto layers = vt::roll::layersToPaint (flags, cardOrder);
    const auto isStacked = [this] (RollLayer l) { return vt::roll::dimsTheRoll (l) && paintedCardFit (l).has_value(); };
    const auto first = std::find_if (layers.begin(), layers.end(), isStacked);
    const auto ownAt = std::find (layers.begin(), layers.end(), own);
    if (ownAt == layers.end() || first == layers.end())
        return alone;
    auto end = first;
    while (end != layers.end() && isSettingsCard (*end) && isStacked (*end))
        ++end;
    if (std::any_of (end, layers.end(), isStacked) || ownAt < first || ownAt >= end)
        return alone;
    // Its own card stands on its veil alone (the veils above it dim the card with it), and
    // each card above veils the cards under it.
    vt::roll::VeilFill under { vt::roll::veilColour (own), {} };
    for (auto layer = first; layer != std::next (ownAt); ++layer)
        for (const auto& ground : groundsOf (*layer))
            under.area.add (ground);
    under.area.clipTo (getLocalBounds());
    if (ownAt != first)
        return { under };
    // The lowest veils the roll around them as all of them would in turn.
    std::vector<juce::Colour> veils;
    std::transform (first, end, std::back_inserter (veils), vt::roll::veilColour);
    vt::roll::VeilFill around { vt::roll::combinedVeil (veils), juce::RectangleList<int> (getLocalBounds()) };
    around.area.subtract (under.area);
    return { around, under };
}
