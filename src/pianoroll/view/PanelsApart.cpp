#include "pianoroll/view/PanelsApart.h"

#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/KeyboardMidiDialog.h"
#include "pianoroll/view/DialogRoom.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt::roll
{
namespace
{
/** The rectangle moved into the room: its top-left corner first where it is larger. */
juce::Rectangle<float> intoRoom (juce::Rectangle<float> r, juce::Rectangle<float> room) noexcept
{
    const float x = std::max (room.getX(), std::min (r.getX(), room.getRight() - r.getWidth()));
    const float y = std::max (room.getY(), std::min (r.getY(), room.getBottom() - r.getHeight()));
    return r.withPosition (x, y);
}

bool clearOf (juce::Rectangle<float> r, const std::vector<juce::Rectangle<float>>& taken, float gap) noexcept
{
    for (const auto& t : taken)
        if (! t.isEmpty() && t.expanded (gap - 0.001f).intersects (r))
            return false;
    return true;
}
} // namespace

juce::Rectangle<float> placeClearOf (juce::Rectangle<float> wanted, const std::vector<juce::Rectangle<float>>& taken,
                                     juce::Rectangle<float> room, float gap) noexcept
{
    const auto home = intoRoom (wanted, room);
    if (clearOf (home, taken, gap) || wanted.isEmpty())
        return home;
    // Every x and y at which the panel's edge meets a panel in the way (at the gap) or the room.
    std::vector<float> xs { home.getX(), room.getX(), room.getRight() - wanted.getWidth() };
    std::vector<float> ys { home.getY(), room.getY(), room.getBottom() - wanted.getHeight() };
    for (const auto& t : taken)
    {
        if (t.isEmpty())
            continue;
        xs.insert (xs.end(), { t.getX() - gap - wanted.getWidth(), t.getRight() + gap });
        ys.insert (ys.end(), { t.getY() - gap - wanted.getHeight(), t.getBottom() + gap });
    }
    auto best = home;
    float bestDistance = std::numeric_limits<float>::max();
    for (const float x : xs)
        for (const float y : ys)
        {
            const auto at = wanted.withPosition (x, y);
            if (! room.contains (at) || ! clearOf (at, taken, gap))
                continue;
            const float d = std::hypot (x - home.getX(), y - home.getY());
            if (d < bestDistance)
            {
                bestDistance = d;
                best = at;
            }
        }
    return best;
}

juce::Rectangle<float> openStampPanelArea (const PianoRollEditor& roll)
{
    return roll.currentTool == RollTool::stamp ? roll.stampPanelLayout().panel : juce::Rectangle<float>();
}

juce::Rectangle<float> openKeyboardPanelArea (const PianoRollEditor& roll)
{
    auto* dialog = roll.keyboardMidiDialog.get();
    if (dialog == nullptr || ! dialog->isVisible())
        return {};
    const auto& shown = standIn (*dialog);
    return shown.getParentComponent() == &roll && shown.isVisible() ? shown.getBounds().toFloat() : juce::Rectangle<float>();
}

juce::Point<int> keyboardPanelCorner (const PianoRollEditor& roll, int rollWidth, int rollHeight)
{
    // Taller (or wider) than the room, it is shown in a frame as tall (or wide) as the room.
    const auto room = roll.cardRoom().toFloat();
    const juce::Rectangle<float> wanted (static_cast<float> (std::max (10, rollWidth - 400)), static_cast<float> (std::max (30, rollHeight - 490)),
                                         std::min (380.0f, room.getWidth()), std::min (420.0f, room.getHeight()));
    const auto corners = roll.currentSideBarLayout();
    const auto placed = placeClearOf (wanted, { openStampPanelArea (roll), corners.help, corners.link }, room, 8.0f);
    // Left where it was wanted when nothing moved it, so the room keeps it as before.
    return placed == intoRoom (wanted, room) ? wanted.getPosition().roundToInt() : placed.getPosition().roundToInt();
}
} // namespace vt::roll
