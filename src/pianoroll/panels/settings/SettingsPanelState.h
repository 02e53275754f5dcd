#pragma once
#include "generators/Tuning.h"
#include "pianoroll/panels/settings/ScaledWindowSize.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>
#include <vector>

/** What the roll's settings panels keep between events: slider drags (each release ends
    them), the tuning list (built when the Tuning Snap panel opens or is switched on, never
    while painting or dragging), the tuning rows as last painted, and the two text fields of
    Playback Settings, which exist only while that panel is open. */
struct SettingsPanelState
{
    bool trackpadSliderDragging = false;
    bool cameraSmoothingDragging = false;
    bool cameraShakeDragging = false;
    int mpeDefaultsDragSlider = -1; ///< 0 pressure, 1 slide, 2 pan, -1 none
    /** A slider changed a shared preference in memory; the release writes the file. */
    bool settingsSavePending = false;

    std::vector<Tuning> tuningList; ///< built-in tunings first, then the user's
    int builtInTuningCount = 0;
    bool tuningListBuilt = false;
    std::vector<juce::Rectangle<float>> tuningRowBounds;
    /** The notes the last note-move step moved; retuned again when the move ends. */
    std::set<int> tuningSnapMovedIds;

    /** The window's size before the last change of interface scale. */
    vt::roll::ScaleSizeMemory scaleSizeMemory;

    std::unique_ptr<juce::TextEditor> loopStartBarField;
    std::unique_ptr<juce::TextEditor> loopCountField;
};
