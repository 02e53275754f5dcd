#pragma once
#include "pianoroll/view/CardRoom.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
#include <vector>

/** The Stamp tool's floating panel: where every control lies, shared by its painter, its
    press handler and its hover, so a chip answers exactly where it is drawn. */
namespace vt::roll
{
struct StampPanelInput
{
    int rollWidth = 0, gridTop = 0;
    juce::Rectangle<int> room;  ///< where the panel may stand: the roll's room (see CardRoom.h)
    juce::Point<float> offset;  ///< the musician's drag away from the panel's home
    std::vector<juce::Rectangle<float>> keepClear; ///< the corner buttons its home keeps clear of
    int scroll = 0;             ///< how far the page is scrolled (clamped)
    float scale = 1.0f; ///< the interface scale, 1.0 .. 1.5
    int page = 0;       ///< 0 chords, 1 patterns
    /** Where the Patterns page's content ends below the top of its browser area, when it ends
        before the page does: the page scrolls no further than that. */
    std::optional<float> patternsContentEnd;
    int family = 2, chordIndex = 0, inversion = 0;
    std::vector<juce::String> chordNames; ///< the current family's chords
    int chordSize = 1;                    ///< notes in the current chord
    bool arpOn = false, bassOn = false, bassInArp = false;
    int arpRate = 3, arpRhythm = 0, arpDirection = 0;

    bool operator== (const StampPanelInput&) const = default;
};

enum class ChipFont
{
    regular,
    semiBold
};
/** Width of a text in the interface font of a weight and height. */
using TextWidth = std::function<float (const juce::String&, ChipFont, float height)>;

struct StampChip
{
    juce::Rectangle<float> box;
    juce::String text;
    int value = 0;
    bool selected = false;
};

/** Every rectangle is where it is shown: on a page taller than the room the panel fills the
    room's height, and what it holds is moved up by the scroll and shows inside `panel`. */
struct StampPanelLayout
{
    juce::Rectangle<float> panel;
    juce::Point<float> home; ///< where the panel's corner stands before any drag
    CardFit fit;             ///< the page's place in the room and its scroll (CardRoom.h)
    float rowGap = 6.0f; ///< p: 10 s above a scale of 1.2, else 6 s
    juce::Rectangle<float> chordsTab, patternsTab;
    juce::Rectangle<float> browser; ///< the Patterns page's area
    float familyHeading = 0, chordHeading = 0, inversionHeading = 0, separator = 0;
    std::vector<StampChip> families, chords, inversions, rates, rhythms, directions;
    juce::Rectangle<float> create, arp, bass, bassInArp, gateSlider, gateValue; ///< empty when not shown
    float scale = 1.0f; ///< the interface scale the texts are drawn at
};

inline constexpr float stampPanelWidth = 380.0f;

/** Where the Stamp panel and its chord editor may stand: the roll's room (CardRoom.h) right of
    the keyboard strip, which is drawn over them. */
inline juce::Rectangle<int> stampPanelRoom (juce::Rectangle<int> rollRoom, int keyboardWidth) noexcept
{
    return rollRoom.withTrimmedLeft (juce::jlimit (0, rollRoom.getWidth(), keyboardWidth - rollRoom.getX()));
}

/** The panel's height on the Chords page as measured before painting (every chip in the
    regular face on 344-pixel lines). */
float measureStampChordsHeight (const StampPanelInput&, const TextWidth&);
/** The panel at its home moved by the offset, then kept in the room (its top-left corner
    first when the room is smaller than the panel); a page taller than the room scrolls.
    The home moves left where the panel shown there would cover one of `keepClear`. */
StampPanelLayout layoutStampPanel (const StampPanelInput&, const TextWidth&);
/** The interface fonts' widths (unscaled faces); the layout asks them at its scaled heights. */
TextWidth interfaceTextWidth();
} // namespace vt::roll
