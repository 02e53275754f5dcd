// The pulsing highlight of the notes the open "Join Settings" dialog would join.
#include "pianoroll/view/JoinPulse.h"

#include "services/SkinManager.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/view/SelectionBounds.h"

#include <cmath>

namespace
{
constexpr float boxMargin = 3.0f, outlineWidth = 2.0f, corner = 4.0f;
} // namespace

namespace vt::roll
{
bool joinIsPending (const PianoRollEditor& roll)
{
    const auto* dialog = roll.joinSettingsDialog.get();
    return dialog != nullptr && dialog->isVisible() && dialog->hasSelection && roll.selectedNoteIds.size() >= 2;
}

std::vector<juce::Rectangle<float>> joinCandidateBoxes (const PianoRollEditor& roll)
{
    std::vector<juce::Rectangle<float>> boxes;
    if (! joinIsPending (roll))
        return boxes;
    const auto geo = roll.getGeometry();
    const auto visible = roll.visibleGridArea();
    const float half = 0.5f * geo.rowHeight();
    for (const auto& n : roll.notes)
    {
        if (roll.selectedNoteIds.count (n.id) == 0)
            continue;
        const auto b = noteBounds (n);
        const auto box = juce::Rectangle<float>::leftTopRightBottom (geo.beatToX (b.minBeat), geo.continuousPitchToY (b.maxPitch) - half,
                                                                      geo.beatToX (b.maxBeat), geo.continuousPitchToY (b.minPitch) + half)
                             .expanded (boxMargin);
        if (box.intersects (visible))
            boxes.push_back (box);
    }
    return boxes;
}

float joinPulseLevel (std::int64_t nowMs) noexcept
{
    return 0.5f + 0.5f * static_cast<float> (std::sin (static_cast<double> (nowMs) * 0.006));
}

void serveJoinPulse (PianoRollEditor& roll)
{
    const auto boxes = joinCandidateBoxes (roll);
    if (boxes.empty())
        return;
    auto area = boxes.front();
    for (const auto& b : boxes)
        area = area.getUnion (b);
    roll.repaint (area.expanded (outlineWidth).getSmallestIntegerContainer());
}
} // namespace vt::roll

void PianoRollEditor::paintJoinPulse (juce::Graphics& g)
{
    const auto boxes = vt::roll::joinCandidateBoxes (*this);
    if (boxes.empty())
        return;
    const float pulse = vt::roll::joinPulseLevel (environment->nowMs());
    const juce::Colour accent (SkinManager::getInstance().getAccentColour());
    juce::Graphics::ScopedSaveState keep (g);
    g.reduceClipRegion (visibleGridArea().getSmallestIntegerContainer());
    for (const auto& box : boxes)
    {
        g.setColour (accent.withAlpha (0.06f + 0.18f * pulse));
        g.fillRoundedRectangle (box, corner);
        g.setColour (accent.withAlpha (0.3f + 0.65f * pulse));
        g.drawRoundedRectangle (box, corner, outlineWidth);
    }
}
