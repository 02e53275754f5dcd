#pragma once
#include "model/PitchPoint.h"
#include "pianoroll/tools/PointerEvent.h"
#include "pianoroll/view/CardRoom.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <vector>

class PianoRollEditor;
struct NoteData;

namespace vt::roll
{
/** What the Note Design panel's layout depends on besides the roll's size. */
struct NoteDesignLayoutInput
{
    float rollWidth = 0.0f, rollHeight = 0.0f;
    float scale = 1.0f;
    float scroll = 0.0f;
    /** The height of the roll's room for cards (0: not known). A panel taller than it shows
        all of its tab content and scrolls as a whole instead (CardRoom.h). */
    float roomHeight = 0.0f;
    int tab = 0;
    bool gradient = false;
    // Color tab
    int numSavedDesigns = 0;
    bool designEntryOpen = false;
    // Style tab
    bool customPointColour = false; ///< the point colour's swatches show (the content ends under them)
    // Expression tab
    int mode = 0; ///< the design note's expression colour mode
    int numPresets = 0;
    std::vector<float> stopPositions; ///< the displayed stops
    bool gradientEntryOpen = false;
    int numSavedGradients = 0;
};

/** Every rectangle of the Note Design panel with the tab area's scroll applied. Painter,
    press, drag and hover read this one layout. */
struct NoteDesignLayout
{
    using Rect = juce::Rectangle<float>;
    float s = 1.0f, x0 = 0.0f, W = 0.0f;
    Rect panel, title, defaultToggle, subtitle, tabBar;
    std::array<Rect, 3> tabs;
    Rect square, hueBar, preview, colourText, solid, gradient, top, bottom;
    float q = 0.0f, ys = 0.0f;
    bool swatchesShown = false;
    std::array<Rect, 6> quickSwatches;
    Rect tabArea; ///< the clipped, scrolling area
    Rect cancel, apply;
    float footTop = 0.0f;       ///< where the button row begins, with the gap above it
    float t = 0.0f;             ///< the tab content's top (scrolled)
    float contentHeight = 0.0f; ///< from ys to the end of the content (unscrolled)

    // Color tab
    std::array<Rect, 6> presets;
    Rect savedLabel, saveButton, nameEntry, nameOk, emptyList;
    std::vector<Rect> designRows, designDeletes;

    // Style tab
    Rect lineLabel, lineTrack, lineBand, thicknessToggle, pointLabel, pointAuto, pointCustom;
    float styleSeparator = 0.0f;
    std::array<Rect, 8> pointSwatches;

    // Expression tab
    Rect exprLabel, exprOff, exprOn;
    std::array<Rect, 6> modeButtons;
    Rect mappingLabel, relative, global, ccRow, presetsLabel;
    std::vector<Rect> presetTiles;
    Rect reset, gradientBar, hint, savedGradientsLabel, gradientSave, gradientEntry, gradientOk;
    float g1 = 0.0f;
    std::vector<Rect> stopHits;
    std::vector<Rect> gradientRows, gradientDeletes;
};

NoteDesignLayout layoutNoteDesignPanel (const NoteDesignLayoutInput&);
/** The panel rectangle for a roll size (integer arithmetic, as painted). */
juce::Rectangle<int> getDesignPanelBounds (int rollWidth, int rollHeight, float scale);

/** The expression colour mode of each mode button ("Vel", "Pitch", "Press", "Slide", "Pan", "CC"). */
inline constexpr std::array<int, 6> expressionModes { 1, 3, 4, 5, 6, 7 };
/** The eight point colour swatches. */
inline constexpr std::array<std::uint32_t, 8> pointSwatchColours { 0xfffbbf24, 0xffef4444, 0xff22c55e, 0xff60a5fa,
                                                                   0xffa78bfa, 0xff67e8f9, 0xfff472b6, 0xfff1f5f9 };
/** The Color tab's named pairs (colour A, colour B). */
struct ColourPair
{
    std::uint32_t a, b;
    const char* name;
};
inline constexpr std::array<ColourPair, 6> namedColourPairs { { { 0xff4ade80, 0xff16a34a, "Green" },
                                                                { 0xff60a5fa, 0xff1d4ed8, "Blue" },
                                                                { 0xffa78bfa, 0xff7c3aed, "Purple" },
                                                                { 0xfffbbf24, 0xffd97706, "Amber" },
                                                                { 0xfff87171, 0xffdc2626, "Red" },
                                                                { 0xff67e8f9, 0xff0891b2, "Cyan" } } };

/** The stops a note shows: its own, else those of its preset (when the index names one). */
std::vector<GradientStop> displayedStops (const NoteData*, const PianoRollEditor&);
/** The colour of a gradient at position p (white with fewer than two stops). */
std::uint32_t gradientColourAt (const std::vector<GradientStop>&, float p);

NoteDesignLayout noteDesignLayoutFor (const PianoRollEditor&);
/** Where the panel of that layout stands in the roll's room: the buttons are its finishing row. */
CardFit noteDesignFit (const PianoRollEditor&, const NoteDesignLayout&);
/** The open panel's fit; nothing while it is closed. */
std::optional<CardFit> noteDesignCardFit (const PianoRollEditor&);

/** Every press while the panel is open ends here (the Design panel, when open, comes first). */
bool pressNoteDesignPanel (PianoRollEditor&, const PointerEvent&);
bool dragNoteDesignPanel (PianoRollEditor&, const PointerEvent&);
bool releaseNoteDesignPanel (PianoRollEditor&);
/** Pointer moves over the open design panels stay there (nothing under them hovers); the
    Note Design buttons repaint for their hover look. True when the move was taken. */
bool hoverDesignPanels (PianoRollEditor&, const PointerEvent&);
/** Typing into the design or gradient name entry while one is open (every key is taken). */
bool noteDesignPanelKey (PianoRollEditor&, const juce::KeyPress&);
/** Writes the picker's colour to its target: the selected gradient stop, else colour A or B. */
void applyPickedColour (PianoRollEditor&);
/** "Apply": the working colours to the design note and the selection, and to every other
    default-design note (one store change, no undo step); then closes. */
void applyNoteDesign (PianoRollEditor&);
void closeNoteDesign (PianoRollEditor&);

// The Style and Expression tabs (NoteDesignTabs.cpp). Presses come at the point on the panel as
// its layout places it (`p`); the CC lane menu opens at the press as it came (`e`).
bool pressStyleTab (PianoRollEditor&, const NoteDesignLayout&, juce::Point<float> p);
bool pressExpressionTab (PianoRollEditor&, const NoteDesignLayout&, const PointerEvent& e, juce::Point<float> p);
void paintStyleTab (juce::Graphics&, PianoRollEditor&, const NoteDesignLayout&);
void paintExpressionTab (juce::Graphics&, PianoRollEditor&, const NoteDesignLayout&);
/** Saves the displayed stops under the gradient entry's name ("Gradient N" when empty). */
void saveGradientFromEntry (PianoRollEditor&);
/** Copies the saved designs and gradients into the processor (when there is one). */
void mirrorSavedDesigns (PianoRollEditor&);
} // namespace vt::roll
