#pragma once
#include "pianoroll/panels/HelpOverlayState.h"
#include "pianoroll/tools/PointerEvent.h"
#include "pianoroll/view/CardRoom.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>

class PianoRollEditor;

namespace vt::roll
{
/** The selected help tab, shared by every roll in the process (read it clamped, 0..6). */
int& helpTabIndex() noexcept;
inline int currentHelpTab() noexcept { return juce::jlimit (0, 6, helpTabIndex()); }

inline constexpr std::array<const char*, 7> helpTabLabels { "Notes", "Curves", "Select", "Navigate", "Synth", "More", "Trackpad" };

/** What the tips name that the user can change: keys, the select modifier, the right-click
    mode and the output's bend range. */
struct HelpTipInputs
{
    std::function<juce::String (int action)> keyLabel; ///< the upper-case primary key, "" without one
    juce::String selectModifier = "Ctrl";             ///< the modifier of "Highlight Select"
    juce::String helpKeyText = "?";                   ///< the Help action's keys ("V/M" style)
    int rightClickMode = 0;
    int bendRange = 48;
};

/** What the roll's tips name now: its key labels, the shared settings and the processor's MPE
    bend range (48 without a processor). The lookup refers to the roll: use it while it lives. */
HelpTipInputs helpTipInputs (const PianoRollEditor&);

/** The tips of a tab (at most eight), in order. */
juce::StringArray helpTips (int tab, const HelpTipInputs&);

/** Every rectangle of the help card. The card's bottom-right corner is the help button's. */
struct HelpOverlayLayout
{
    float s = 1.0f;
    juce::Rectangle<float> card, title, close, tabStrip;
    std::array<juce::Rectangle<float>, 7> tabs {};
    std::vector<juce::Rectangle<float>> tips; ///< one text row per tip (bullet at its left)
    juce::Rectangle<float> curveStrip;        ///< empty unless the Curves tab is shown
    float footerY = 0.0f;
    juce::Rectangle<float> checkbox, checkboxLabel, startupPress, dark, light;
    std::array<juce::Rectangle<float>, 3> scale {};
};

/** The card is as tall on every tab; the tab and its tip count place the tips and the strip. */
HelpOverlayLayout layoutHelpOverlay (juce::Rectangle<float> helpButton, float componentWidth, float uiScale, int tab, int tipCount);

/** Where the shown tab's content ends (its last row of tips, or the Curves tab's strip), with
    the margin the Curves tab leaves above the footer: the part above the footer scrolls no
    further than this, so each tab scrolls as far as its own content. */
float helpTabBodyEnd (const HelpOverlayLayout&) noexcept;

/** The card in the roll now: on the "?" corner button (hidden while the card is open), or where
    that button would be when the grid is too short to hold it. */
HelpOverlayLayout currentHelpLayout (const PianoRollEditor&);
/** Where the open card stands in the roll's room now; its footer (Startup, Dark/Light, the
    scale) is its finishing row. */
CardFit fitHelpOverlay (const PianoRollEditor&);

/** The rows and spans of the curve demo's items inside the strip. */
juce::Rectangle<float> helpCurveItemBounds (juce::Rectangle<float> strip, const HelpCurveItem&);
/** The item under a point (first match), or -1. */
int helpCurveItemAt (juce::Rectangle<float> strip, const std::vector<HelpCurveItem>&, juce::Point<float>);

/** One segment of a segmented control: the first cuts its bottom-left corner and rounds its
    top-left, the last cuts its top-right and rounds its bottom-right, others are plain. */
juce::Path makeSegmentPath (juce::Rectangle<float>, float radius, float cut, bool isFirst, bool isLast);

/** Presses on the open help card (close, tabs, Startup, Dark/Light, the scale buttons), where
    its fit shows them; presses outside the card are not claimed. */
bool pressHelpOverlay (PianoRollEditor&, const PointerEvent&);
/** A double click on the Curves demo strip (where the card's fit shows it): on an item it adds
    a point there. True when the click lay inside the strip (it ends there even when no item is
    hit). */
bool doubleClickHelpCurves (PianoRollEditor&, juce::Point<float>);
} // namespace vt::roll
