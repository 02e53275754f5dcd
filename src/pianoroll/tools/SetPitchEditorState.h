#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>
#include <utility>

/** The Set Pitch editor: its targets, input mode, reference, the rectangles it painted and
    its three entry fields (children of the roll while it is open). */
struct SetPitchEditorState
{
    std::set<std::pair<int, int>> setPitchTargetPoints;
    std::set<int> setPitchTargetNotes;
    int setPitchInputMode = 0; ///< 0 "Note + Cents", 1 "Frequency"
    double setPitchReferenceHz = 440.0;
    double setPitchCurrentPitch = 60.0;
    juce::String setPitchError; ///< why the last entry was refused (shown until the next try)
    juce::Rectangle<float> setPitchPanelBounds, setPitchCloseBounds, setPitchApplyBounds, setPitchCancelBounds,
        setPitchNoteModeBounds, setPitchFrequencyModeBounds;
    std::unique_ptr<juce::TextEditor> setPitchNoteField, setPitchFrequencyField, setPitchReferenceField;
};
