#pragma once
#include "pianoroll/view/CardRoom.h"
#include "pianoroll/view/CardZoom.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

class PianoRollEditor;

namespace vt::roll
{
/** One other instance's row of the Link panel. */
struct LinkRowLayout
{
    juce::Rectangle<float> row, eye, dot, name, noteCount, midi, synth, preview;
    juce::Rectangle<float> hideArea; ///< press: hide or show the instance's notes (eye, dot and name)
};

/** Every rectangle of the Link panel; the painter draws in them and the press handler tests
    them, so a control is exactly where it is drawn. */
struct LinkPanelLayout
{
    juce::Rectangle<float> panel, title, close;
    juce::Rectangle<float> ownRow, ownEye; ///< ownEye is empty unless this instance borrows notes
    juce::Rectangle<float> ownDot, ownName, ownNoteCount, ownPencil;
    juce::Rectangle<float> aloneText;            ///< only with no other instance
    juce::Rectangle<float> message, messageText; ///< the warning under the panel
    std::vector<LinkRowLayout> rows;
    CardZoom zoom; ///< the rectangles are grown by the interface scale; the painter draws at 100 %
};

constexpr float linkPanelWidth = 300.0f;

/** The panel at an interface scale (1 .. 1.5): every rectangle grown by it, in the roll's pixels. */
LinkPanelLayout layoutLinkPanel (float rollWidth, float gridTop, int otherInstances, bool borrowingNotes, float scale = 1.0f);
/** The same rectangles at 100 %, about the same corner: what the painter draws through the zoom. */
LinkPanelLayout unscaledLinkPanel (const LinkPanelLayout&);

/** The synth swap card, centred in the roll. */
struct SynthSwapCardLayout
{
    juce::Rectangle<float> card, stripe, title, divider, line1, line2, warning, warningText, restoreHint;
    juce::Rectangle<float> cancel, confirm;
    CardZoom zoom;
};

SynthSwapCardLayout layoutSynthSwapCard (float rollWidth, float rollHeight, bool restore, float scale = 1.0f);
SynthSwapCardLayout unscaledSynthSwapCard (const SynthSwapCardLayout&);

// Where the cards stand in the roll's room (CardRoom.h); nothing while a card is closed.
/** The Link panel with the warning line under it; it has no finishing row (its close button is
    in its title row), so all of it scrolls when it is taller than the room. */
CardFit linkPanelFit (const PianoRollEditor&, const LinkPanelLayout&);
std::optional<CardFit> linkPanelCardFit (const PianoRollEditor&);
/** The synth swap card: Cancel and the confirming button are its finishing row. */
CardFit synthSwapFit (const PianoRollEditor&, const SynthSwapCardLayout&);
std::optional<CardFit> synthSwapCardFit (const PianoRollEditor&);
} // namespace vt::roll
