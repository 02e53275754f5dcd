#include "pianoroll/PianoRollEditor.h"

// Layers drawn by features of their own (navigator, marker band, tool overlays, panels,
// banners, ...). Each is called in its place by the paint pipeline and draws nothing until
// its feature lands; it then moves into a file named for what it draws.

void PianoRollEditor::paintJoinPulse (juce::Graphics&) {}
