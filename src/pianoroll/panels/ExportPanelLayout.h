#pragma once
#include "pianoroll/view/CardZoom.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vt::roll
{
/** Every rectangle of the Export panel, in the roll's pixels. The painter draws in them and
    the press and hover handlers test them, so a control is exactly where it is drawn. */
struct ExportPanelLayout
{
    juce::Rectangle<float> panel, header, close;
    std::array<juce::Rectangle<float>, 3> tabs; ///< MIDI, Audio, Sketch
    juce::Rectangle<float> standardRow, mpeRow;
    juce::Rectangle<float> bendValue, bendMinus, bendPlus;
    std::array<juce::Rectangle<float>, 3> switches; ///< pressure, slide (CC74), pan (CC10)
    juce::Rectangle<float> dragArea;
    juce::Rectangle<float> audioWarning;        ///< the amber box of the Audio tab without an instrument
    std::array<juce::Rectangle<float>, 2> audioNote; ///< its closing line, with and without an instrument
    juce::Rectangle<float> sketchNote;          ///< the last line of the Sketch tab
    juce::Rectangle<float> cancel, action; ///< the left and right buttons
    CardZoom zoom; ///< the rectangles are grown by the interface scale; the painter draws at 100 %

    /** A rectangle given relative to the panel's top-left corner. */
    juce::Rectangle<float> at (float x, float y, float w, float h) const noexcept
    {
        return { panel.getX() + x, panel.getY() + y, w, h };
    }
};

constexpr int exportPanelWidth = 460, exportPanelHeight = 430;

/** The panel, grown by the interface scale (1 .. 1.5), centred in a roll of this size (integer
    halves, as the roll's pixels are). */
juce::Rectangle<int> exportPanelBounds (int rollWidth, int rollHeight, float scale = 1.0f) noexcept;
/** Every rectangle grown by the interface scale, in the roll's pixels. */
ExportPanelLayout layoutExportPanel (int rollWidth, int rollHeight, float scale = 1.0f) noexcept;
/** The same rectangles at 100 %, about the same corner: what the painter draws through the zoom. */
ExportPanelLayout unscaledExportPanel (const ExportPanelLayout&) noexcept;

/** Where a tab's own content ends, with the gap the MIDI tab's drag area leaves above the
    finishing row: the part above that row scrolls no further than this, so each tab scrolls as
    far as its own content (the MIDI tab to the finishing row). */
float exportTabBodyEnd (const ExportPanelLayout&, int tab, bool audioAvailable) noexcept;

/** The MIDI format an export writes: the chosen one (0 Standard, 1 MPE), or for -1 the one the
    output mode plays (MPE for mode 0, Standard otherwise); Standard without a processor. */
int resolveExportMidiFormat (int chosenFormat, int outputMode, bool hasProcessor) noexcept;

constexpr int minExportBendRange = 1, maxExportBendRange = 96;
} // namespace vt::roll
