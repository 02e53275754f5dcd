#pragma once
#include "pianoroll/commands/patterns/Pattern.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** The pattern browser on the Stamp panel's Patterns page and the Save as Pattern panel. */
struct PatternPanelState
{
    juce::String patternSearchText;
    juce::String patternTagFilter; ///< empty: "All"
    std::unique_ptr<juce::TextEditor> patternSearchEditor;
    juce::Rectangle<float> openFolderButtonBounds, rescanButtonBounds;
    /** The last search's results and what they were found for (text, tag, library generation). */
    std::vector<int> patternResults;
    juce::String patternResultsText, patternResultsTag;
    int patternResultsGeneration = -1;

    Pattern pendingPattern;
    juce::String pendingPatternName;
    std::vector<juce::String> pendingPatternTags;
    std::unique_ptr<juce::TextEditor> patternNameEditor;
};

/** The overlay that creates or edits one of the user's chords. */
struct CustomChordEditorState
{
    bool chordEditorOpen = false;
    int chordEditorIndex = -1; ///< the chord being edited; -1 a new one
    juce::String chordEditorName;
    std::vector<int> chordEditorIntervals { 0 };
    bool chordEditorAllowInversions = true;
    juce::Rectangle<float> chordEditorBounds;
    juce::Point<float> chordEditorOffset;
    bool chordEditorDragging = false;
    juce::Point<float> chordEditorLastMouse;
};
