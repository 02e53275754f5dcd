#include "pianoroll/view/PanelsApart.h"

#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/ImageOverlayPanel.h"
#include "pianoroll/panels/KeyboardMidiDialog.h"
#include "pianoroll/panels/StampPanelLayout.h"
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
    return clearPlaceFor (wanted, taken, room, gap).value_or (intoRoom (wanted, room));
}

std::optional<juce::Rectangle<float>> clearPlaceFor (juce::Rectangle<float> wanted, const std::vector<juce::Rectangle<float>>& taken,
                                                     juce::Rectangle<float> room, float gap) noexcept
{
    const auto home = intoRoom (wanted, room);
    if ((clearOf (home, taken, gap) && room.contains (home)) || wanted.isEmpty())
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
    std::optional<juce::Rectangle<float>> best;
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

namespace
{
/** Where the computer-keyboard panel wants to stand on a roll of a size, as tall as its room
    allows: its size, and its distance from the roll's far corner, grow with the interface scale. */
juce::Rectangle<float> keyboardPanelWanted (int rollWidth, int rollHeight, juce::Rectangle<float> room, float scale) noexcept
{
    const auto scaled = [scale] (int n) { return vt::keys::scaledPanelLength (n, scale); };
    return { static_cast<float> (std::max (10, rollWidth - scaled (400))), static_cast<float> (std::max (30, rollHeight - scaled (490))),
             std::min (static_cast<float> (scaled (vt::keys::panelWidth)), room.getWidth()),
             std::min (static_cast<float> (scaled (vt::keys::panelHeight)), room.getHeight()) };
}

/** The least height of the computer-keyboard panel under the Stamp panel: its title row and the
    switch row, and, with `keys`, a row of the keys scrolling between them (the title and the
    switch then stay in view while the keys scroll). */
int keyboardPanelLeast (float scale, bool keys) noexcept
{
    return vt::keys::scaledPanelLength (vt::keys::panelDragBand, scale)
         + (keys ? vt::keys::scaledPanelLength (vt::keys::panelLeastScrolledKeys, scale) : 0)
         + vt::keys::scaledPanelLength (vt::keys::panelHeight, scale) - vt::keys::scaledPanelLength (vt::keys::panelFinishingRowTop, scale);
}

/** The least the Stamp panel keeps above the computer-keyboard panel: its page tabs, and the gap. */
int stampPanelLeast (float scale) noexcept
{
    return juce::roundToInt (48.0f * scale) + 8;
}

float panelScale (const PianoRollEditor& roll)
{
    const auto* dialog = roll.keyboardMidiDialog.get();
    return dialog != nullptr ? dialog->getScale() : roll.globalOptions().uiScaleFactor();
}
} // namespace

float foldedImagePanelHeight (float scale) noexcept
{
    return 20.0f * std::max (scale, 1.0f);
}

PanelShares sharePanelRoom (const PianoRollEditor& roll)
{
    PanelShares s;
    const auto room = roll.cardRoom();
    const int keys = roll.keyboardWidth;
    const bool stampOpen = roll.currentTool == RollTool::stamp;
    const auto* dialog = roll.keyboardMidiDialog.get();
    const bool keyboardOpen = dialog != nullptr && dialog->isVisible();
    const bool imageOpen = roll.imageOverlayShown && roll.imageOverlay.isValid();
    const auto corners = roll.currentSideBarLayout();
    if (stampOpen && keyboardOpen)
    {
        const std::vector<juce::Rectangle<float>> taken { roll.stampPanelLayoutIn (stampPanelRoom (room, keys)).panel, corners.help, corners.link };
        s.keyboardUnderStamp = ! clearPlaceFor (keyboardPanelWanted (roll.getWidth(), roll.getHeight(), room.toFloat(), panelScale (roll)), taken, room.toFloat(), 8.0f)
                                     .has_value();
    }
    // The Stamp panel above, the computer-keyboard panel in the lower part when it stands under it.
    const auto share = [&] (juce::Rectangle<int> free) {
        s.keyboardRoom = free;
        s.stampRoom = stampPanelRoom (free, keys);
        if (! s.keyboardUnderStamp)
            return;
        const float scale = panelScale (roll);
        // A row of keys joins the least where the Stamp panel keeps its page tabs above.
        const int least = std::clamp (free.getHeight() - stampPanelLeast (scale), keyboardPanelLeast (scale, false),
                                      keyboardPanelLeast (scale, true));
        const int h = std::clamp (free.getHeight() / 2, std::min (least, free.getHeight()),
                                  vt::keys::scaledPanelLength (vt::keys::panelHeight, scale));
        s.keyboardRoom = free.withTop (free.getBottom() - h);
        s.stampRoom = stampPanelRoom (free.withBottom (std::max (free.getY(), s.keyboardRoom.getY() - 8)), keys);
    };
    share (room);
    if (! imageOpen)
        return s;
    std::vector<juce::Rectangle<float>> others;
    if (stampOpen)
        others.push_back (roll.stampPanelLayoutIn (s.stampRoom).panel);
    if (keyboardOpen)
    {
        const auto shown = openKeyboardPanelArea (roll);
        others.push_back (shown.isEmpty() ? s.keyboardRoom.toFloat() : shown);
    }
    const auto grid = roll.getGridBounds();
    const float scale = roll.globalOptions().uiScaleFactor();
    const auto full = layoutImagePanel (static_cast<float> (roll.getWidth()), grid, roll.scanPanelBounds, { corners.help, corners.link }, scale, others);
    auto taken = others;
    taken.insert (taken.end(), { corners.help, corners.link, roll.scanPanelBounds });
    s.imageFolded = ! grid.contains (full.panel) || ! clearOf (full.panel, taken, 8.0f);
    if (! s.imageFolded)
        return s;
    const float h = foldedImagePanelHeight (scale);
    s.imageStrip = grid.withTop (grid.getBottom() - h);
    share (room.withBottom (std::max (room.getY(), static_cast<int> (std::floor (s.imageStrip.getY())) - 8)));
    return s;
}

juce::Point<int> keyboardPanelCorner (const PianoRollEditor& roll, int rollWidth, int rollHeight)
{
    // Taller (or wider) than the room, it is shown in a frame as tall (or wide) as the room.
    const auto room = sharePanelRoom (roll).keyboardRoom.toFloat();
    const auto wanted = keyboardPanelWanted (rollWidth, rollHeight, room, panelScale (roll));
    const auto corners = roll.currentSideBarLayout();
    const auto placed = placeClearOf (wanted, { openStampPanelArea (roll), corners.help, corners.link }, room, 8.0f);
    // Left where it was wanted when nothing moved it, so the room keeps it as before.
    return placed == intoRoom (wanted, room) ? wanted.getPosition().roundToInt() : placed.getPosition().roundToInt();
}
} // namespace vt::roll
