/*
 * Converts between a card's natural place and where it is shown. fitCard works out one CardFit
 * with a shift and a clip for each of the two parts, and the mapping, painting and scroll bar code
 * read that same fit, so what is drawn and what is pressed agree. The top edge of a rectangle,
 * compared with footTop, decides which part it moves with. Nothing is kept between calls: the
 * scroll comes in as an argument and leaves clamped in the fit.
 */
#include "pianoroll/view/CardRoom.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
juce::Rectangle<int> cardRoom (int W, int H, int toolbarHeight, int bottomBarHeight) noexcept
{
    // Height 300 with bars of 40 and 30 gives a room from 40 to 270. At height 50 the bottom would
    // be 20, above the top, so it is held at 40 and the room is empty.
    const int top = std::clamp (toolbarHeight, 0, std::max (0, H));
    const int bottom = std::max (top, H - std::max (0, bottomBarHeight));
    return { 0, top, std::max (0, W), bottom - top };
}

namespace
{
/** The start of a span of `size` in [lo, lo + room): as given when it fits, else moved in. */
int keepSpan (int start, int size, int lo, int room) noexcept
{
    // This also keeps the clamp below valid, as a larger size would put its upper limit under
    // `lo`. With a room of 100 from 0, a span of 30 starting at 90 moves to 70.
    if (size >= room)
        return lo;
    return std::clamp (start, lo, lo + room - size);
}
} // namespace

juce::Rectangle<int> keepInRoom (juce::Rectangle<int> b, juce::Rectangle<int> room) noexcept
{
    return b.withPosition (keepSpan (b.getX(), b.getWidth(), room.getX(), room.getWidth()),
                           keepSpan (b.getY(), b.getHeight(), room.getY(), room.getHeight()));
}

juce::Rectangle<float> keepInRoom (juce::Rectangle<float> b, juce::Rectangle<int> room) noexcept
{
    // The whole-pixel container is fitted and the card moves by the same whole amount, which keeps
    // its fraction. At x 95.5, width 10, in a room 100 wide, the container 95 to 106 moves by -6
    // and the card lands at 89.5.
    const auto moved = keepInRoom (b.getSmallestIntegerContainer(), room);
    const auto smallest = b.getSmallestIntegerContainer();
    return b.translated (static_cast<float> (moved.getX() - smallest.getX()), static_cast<float> (moved.getY() - smallest.getY()));
}

float stepLeftClearOf (juce::Rectangle<float> shown, const std::vector<juce::Rectangle<float>>& keep, float gap) noexcept
{
    // Moving left past one rectangle may bring the panel onto another further left.
    auto at = shown;
    // Runs until a full pass moves nothing. With a gap of 0 or more each move goes left and clears
    // that rectangle for good, so the loop ends. A panel from 100 to 200 that meets a button at
    // 190 with gap 8 moves to 82, and the result is -18.
    for (bool moved = true; moved;)
    {
        moved = false;
        for (const auto& k : keep)
            if (! k.isEmpty() && k.intersects (at))
            {
                at.setX (k.getX() - gap - at.getWidth());
                moved = true;
            }
    }
    return at.getX() - shown.getX();
}

CardFit fitCard (juce::Rectangle<int> natural, int footTop, juce::Rectangle<int> room, int scroll, std::optional<int> bodyEnd) noexcept
{
    CardFit f;
    const int w = natural.getWidth(), h = natural.getHeight();
    const int x = keepSpan (natural.getX(), w, room.getX(), room.getWidth());
    f.shiftX = x - natural.getX();
    // A footTop past the bottom becomes the bottom, which leaves the finishing row empty.
    f.footTop = std::clamp (footTop, natural.getY(), natural.getBottom());
    if (h <= room.getHeight())
    {
        const int y = keepSpan (natural.getY(), h, room.getY(), room.getHeight());
        f.shown = { x, y, w, h };
        // Both parts share one shift here, and the `scroll` passed in is ignored: f.scroll and
        // f.maxScroll stay 0.
        f.bodyShift = f.footShift = y - natural.getY();
        f.bodyClip = f.shown.withBottom (f.footTop + f.bodyShift);
        f.footClip = f.shown.withTop (f.footTop + f.footShift);
        return f;
    }
    // Taller than the room: the finishing row keeps the room's bottom (or all of the room, when
    // even it is taller), and what lies above it scrolls in what is left.
    const int footHeight = std::min (natural.getBottom() - f.footTop, room.getHeight());
    f.shown = { x, room.getY(), w, room.getHeight() };
    f.footClip = { x, room.getBottom() - footHeight, w, footHeight };
    f.bodyClip = { x, room.getY(), w, room.getHeight() - footHeight };
    f.inParts = true;
    const int contentEnd = std::clamp (bodyEnd.value_or (f.footTop), natural.getY(), f.footTop);
    // Take a card at y 50, height 500, footTop 510, in a room at y 40, height 300. The row is 40
    // high and the body clip 260, so 460 of content scrolls by up to 200. At 200 both shifts are
    // -210 and the parts join up again. With bodyEnd 450 the limit is 140.
    f.maxScroll = std::max (0, (contentEnd - natural.getY()) - f.bodyClip.getHeight());
    f.scroll = std::clamp (scroll, 0, f.maxScroll);
    f.bodyShift = room.getY() - natural.getY() - f.scroll;
    f.footShift = f.footClip.getY() - f.footTop;
    return f;
}

juce::Rectangle<float> CardFit::toShown (juce::Rectangle<float> r) const noexcept
{
    // A rectangle that starts above footTop and reaches past it moves whole with the body.
    const bool foot = r.getY() >= static_cast<float> (footTop);
    return r.translated (static_cast<float> (shiftX), static_cast<float> (foot ? footShift : bodyShift));
}

juce::Rectangle<int> CardFit::toShown (juce::Rectangle<int> r) const noexcept
{
    return r.translated (shiftX, r.getY() >= footTop ? footShift : bodyShift);
}

std::optional<juce::Point<float>> CardFit::toNatural (juce::Point<float> p) const noexcept
{
    const auto in = [p] (juce::Rectangle<int> r) { return r.toFloat().contains (p); };
    // Undoes toShown: the clip holding the point tells which shift to take off. With a footShift
    // of -210, a point at y 320 in the row is natural y 530.
    if (in (footClip))
        return p - juce::Point<float> (static_cast<float> (shiftX), static_cast<float> (footShift));
    if (in (bodyClip))
        return p - juce::Point<float> (static_cast<float> (shiftX), static_cast<float> (bodyShift));
    return std::nullopt;
}

juce::Point<float> CardFit::toNaturalOrOff (juce::Point<float> p) const noexcept
{
    return toNatural (p).value_or (juce::Point<float> (-1.0e6f, -1.0e6f));
}

bool CardFit::isVisible (juce::Rectangle<float> natural) const noexcept
{
    const auto shownRect = toShown (natural);
    const bool foot = natural.getY() >= static_cast<float> (footTop);
    // Touching the clip in part is enough here, unlike in showsWhole.
    return (foot ? footClip : bodyClip).toFloat().intersects (shownRect);
}

bool CardFit::showsWhole (juce::Rectangle<int> natural) const noexcept
{
    const bool foot = natural.getY() >= footTop;
    return (foot ? footClip : bodyClip).contains (toShown (natural));
}

std::optional<juce::Rectangle<int>> CardFit::fieldBounds (juce::Rectangle<float> natural) const noexcept
{
    const auto whole = natural.toNearestInt();
    if (whole.isEmpty() || ! showsWhole (whole))
        return std::nullopt;
    return toShown (whole);
}

void paintFitted (juce::Graphics& g, const CardFit& f, const std::function<void (juce::Graphics&)>& paintNatural)
{
    const auto pass = [&] (juce::Rectangle<int> clip, int shiftY) {
        if (clip.isEmpty())
            return;
        // The clip is in roll coordinates, so it has to be set before the transform; after it, the
        // same numbers would be read as natural ones. The saved state keeps one part's clip and
        // shift out of the next.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (clip);
        g.addTransform (juce::AffineTransform::translation (static_cast<float> (f.shiftX), static_cast<float> (shiftY)));
        paintNatural (g);
    };
    // A card too tall for the room whose content ends before its row never gets equal shifts, so
    // it is painted in two passes even at the end of its scroll.
    if (f.bodyShift == f.footShift)
    {
        // One pass: the card fits, or it is scrolled to its end, where both parts move alike.
        // One that stands where its layout puts it is drawn exactly so (its outline's outer
        // half pixel too); one moved into the room is kept inside it.
        {
            const juce::Graphics::ScopedSaveState saved (g);
            if (f.shiftX != 0 || f.bodyShift != 0 || f.scrolls())
                g.reduceClipRegion (f.shown);
            g.addTransform (juce::AffineTransform::translation (static_cast<float> (f.shiftX), static_cast<float> (f.bodyShift)));
            paintNatural (g);
        }
        paintScrollIndicator (g, f); // still shown at the end of the scroll
        return;
    }
    pass (f.bodyClip, f.bodyShift);
    pass (f.footClip, f.footShift);
    paintScrollIndicator (g, f);
}

juce::Rectangle<float> scrollIndicatorBounds (const CardFit& f) noexcept
{
    // The scrolls() test also guards the division by maxScroll below.
    if (! f.scrolls() || f.bodyClip.getHeight() < 12)
        return {};
    const auto track = f.bodyClip.toFloat().reduced (0.0f, 4.0f);
    const float contentHeight = static_cast<float> (f.bodyClip.getHeight() + f.maxScroll);
    // The bar's share of the track is the visible share of the content. A body clip of 260 with
    // maxScroll 200 has a track of 252 and a bar of about 142; at scroll 100 it stands about 55
    // down, half of the 110 left.
    const float length = std::max (16.0f, track.getHeight() * static_cast<float> (f.bodyClip.getHeight()) / contentHeight);
    const float travel = track.getHeight() - length;
    const float y = track.getY() + travel * static_cast<float> (f.scroll) / static_cast<float> (f.maxScroll);
    return { track.getRight() - 7.0f, y, 3.0f, length };
}

void paintScrollIndicator (juce::Graphics& g, const CardFit& f)
{
    const auto bar = scrollIndicatorBounds (f);
    if (bar.isEmpty())
        return;
    g.setColour (juce::Colours::white.withAlpha (0.28f));
    g.fillRoundedRectangle (bar, 1.5f);
}

// The sign turns round: a positive delta lowers the scroll, so 0.12 gives -48. A delta smaller
// than 0.00125 either way rounds to 0 and moves nothing.
int cardWheelStep (float deltaY) noexcept
{
    // A notch of a wheel is about 0.12 here; three text lines a notch, as lists scroll.
    return -static_cast<int> (std::lround (static_cast<double> (deltaY) * 400.0));
}
} // namespace vt::roll
