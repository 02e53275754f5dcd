#pragma once
#include "core/ProcessorRecords.h"
#include "pianoroll/panels/ScaleTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The scale highlight settings and a keyboard row's settings as popups: builders tests
    inspect, and pure functions that apply a chosen id. */
namespace vt::roll::menus
{
enum ScaleMenuId
{
    scaleToggleHighlight = 1,
    scaleToggleLock = 2,
    scaleTogglePredictor = 3,
    scaleRootBase = 100,  ///< + pitch class 0..11
    scaleIndexBase = 200, ///< + scale index 0..11
};

struct ScaleMenuState
{
    ScaleSettings scale;
    bool predictor = false;
};
juce::PopupMenu buildScaleMenu (const ScaleMenuState&);
/** The state after choosing id; choosing a root or a scale also switches the highlight on. */
ScaleMenuState applyScaleMenuResult (ScaleMenuState, int id);

enum RowMenuId
{
    rowRename = 1,
    rowAutoColour = 2,
    rowReset = 3,
};
/** Title "Row <note name>", then rename, automatic colour for new notes, and reset. */
juce::PopupMenu buildRowMenu (const juce::String& noteName, const std::optional<CustomNoteSetting>& current);
/** A typed row name, trimmed and cut to 32 characters; empty means the default name. */
juce::String cleanRowName (const juce::String& typed);
} // namespace vt::roll::menus
