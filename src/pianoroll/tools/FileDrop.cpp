#include "pianoroll/PianoRollEditor.h"

// Files dropped on the roll are opened by the sketch-file import; the roll shows nothing
// for a drag until that import exists.

bool PianoRollEditor::isInterestedInFileDrag (const juce::StringArray&) { return false; }
void PianoRollEditor::fileDragEnter (const juce::StringArray&, int, int) {}
void PianoRollEditor::fileDragMove (const juce::StringArray&, int, int) {}
void PianoRollEditor::fileDragExit (const juce::StringArray&) {}
void PianoRollEditor::filesDropped (const juce::StringArray&, int, int) {}
