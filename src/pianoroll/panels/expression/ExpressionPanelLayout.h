#pragma once
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace vt::roll::expr
{
/** What the expression panel's rectangles depend on. */
struct PanelLayoutInputs
{
    float width = 0.0f, height = 0.0f; ///< the roll
    float keyboardWidth = 0.0f;
    float panelTop = 0.0f;             ///< bottom of the grid
    float collapsedHeight = 34.0f;     ///< the header row
    float valueHeight = 150.0f;        ///< the value area of the expanded panel
    bool expanded = false;
    float scale = 1.0f;                ///< interface scale 1..1.5
    float titleWidth = 60.0f;          ///< "Expression" in the title font
    int laneCount = 0;                 ///< CC lanes of the sketch
    int laneMode = 0;                  ///< 0 velocity, 1..3 curves, 4 CC lane
};

/** Every rectangle of the panel, shared by the painter, the presses, the drags and hover.
    Rectangles of controls the panel does not show are empty. */
struct PanelLayout
{
    static constexpr std::array<int, 4> laneTabModes { 0, 3, 2, 1 };
    static constexpr int maxCcTabs = 8;

    bool expanded = false;
    juce::Rectangle<float> header, title, arrow;
    std::array<juce::Rectangle<float>, 4> laneTabs;
    std::vector<juce::Rectangle<float>> ccTabs; ///< the first eight lanes
    juce::Rectangle<float> addTab;
    juce::Rectangle<float> strike, release;     ///< velocity lane
    juce::Rectangle<float> rec, snap, lock, simp;
    juce::Rectangle<float> ruler, value;
    float headerRight = 0.0f; ///< where the row's items end

    /** Within 5 px of the expanded panel's top edge. */
    bool onResizeEdge (juce::Point<float> p) const noexcept;
    bool inHeader (juce::Point<float> p) const noexcept;
    bool inRuler (juce::Point<float> p) const noexcept;
};

PanelLayout panelLayout (const PanelLayoutInputs&);

/** True when p lies in r, its right and bottom edges included (the panel's controls). */
bool hits (juce::Rectangle<float> r, juce::Point<float> p) noexcept;
} // namespace vt::roll::expr
